/*
 * Draws a grid of named thumbnails from the manifest's pictures and writes it as one PNG. The
 * entries are filtered first, because their number fixes the rows and so the size of the sheet.
 * Each picture is then decoded from dataDir and shrunk straight into its cell, while its name goes
 * to a separate coverage layer that is painted over the whole sheet at the end.
 */
#include <algorithm>

#include "tools/assetgen/draw.h"
#include "tools/assetgen/font.h"
#include "tools/assetgen/generator.h"
#include "tools/assetgen/image_writers.h"

namespace assetgen {

void writeContactSheet(const std::filesystem::path& dataDir, const std::filesystem::path& out,
                       const std::vector<std::string>& only, int kThumb, int columns) {
    std::vector<const Entry*> pictures;
    for (const Entry& e : manifest()) {
        if (e.kind == Kind::Scene) continue;
        // An empty `only` lets everything through; otherwise the whole name must match, extension
        // included.
        if (!only.empty() && std::find(only.begin(), only.end(), e.name) == only.end()) continue;
        pictures.push_back(&e);
    }
    // The lower bound of one keeps the divisions below from dividing by zero when no picture was
    // chosen.
    const int kColumns = std::max(1, std::min(columns, int(pictures.size())));
    constexpr int kLabel = 14, kPad = 4;
    const int cellW = kThumb + kPad, cellH = kThumb + kLabel + kPad;
    // Rounds up so that a part-filled last row counts: 10 pictures in 4 columns give 13 / 4 = 3
    // rows.
    const int rows = int((pictures.size() + kColumns - 1) / kColumns);
    Image sheet(kColumns * cellW + kPad, rows * cellH + kPad, Rgb(0.18f, 0.18f, 0.2f));
    Layer labels(sheet.width(), sheet.height());
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const Entry& e = *pictures[i];
        const int cx = kPad + int(i % kColumns) * cellW, cy = kPad + int(i / kColumns) * cellH;
        const Bytes b = decodeJpeg(readFile(dataDir / e.name));
        // The longer side becomes kThumb and the shape is kept: 400 x 200 at kThumb 100 has scale
        // 0.25 and fills 100 x 50.
        const float scale = float(kThumb) / float(std::max(b.width, b.height));
        const int tw = std::max(1, int(float(b.width) * scale)),
                  th = std::max(1, int(float(b.height) * scale));
        for (int y = 0; y < th; ++y)
            for (int x = 0; x < tw; ++x) {
                // Box filter over the source pixels that fall into this one.
                const int sx0 = int(float(x) / scale), sy0 = int(float(y) / scale);
                // When a small picture is enlarged the span can round to nothing, so at least one
                // source pixel is taken.
                const int sx1 = std::max(sx0 + 1, int(float(x + 1) / scale));
                const int sy1 = std::max(sy0 + 1, int(float(y + 1) / scale));
                Rgb s;
                int n = 0;
                for (int sy = sy0; sy < std::min(sy1, b.height); ++sy)
                    for (int sx = sx0; sx < std::min(sx1, b.width); ++sx, ++n) {
                        const std::size_t o =
                            (std::size_t(sy) * std::size_t(b.width) + std::size_t(sx)) * 3;
                        s += Rgb(b.data[o], b.data[o + 1], b.data[o + 2]) * (1.0f / 255.0f);
                    }
                sheet.at(cx + x, cy + y) = s * (1.0f / float(std::max(n, 1)));
            }
        std::string label = e.name.substr(0, e.name.size() - 4);
        drawTextFit(labels, FontId::Sans, 10.0f, label, float(cx + kThumb / 2),
                    float(cy + kThumb + 11), float(kThumb));
    }
    paintLayer(sheet, labels, Rgb(0.95f, 0.95f, 0.8f));
    writeIfChanged(out, encodePng(toBytes(sheet, false)));
}

}  // namespace assetgen
