// The bitmap font's letters and the code interlude's glyph symbols.
#include <cmath>
#include <string>

#include "tools/assetgen/glyph_map.h"
#include "tools/assetgen/painters/common.h"
#include "tools/assetgen/painters/painters.h"

namespace assetgen {

namespace {

// Matrix symbols are drawn at four times their size and averaged down,
// which gives the soft edges of an additive font.
constexpr int kSuper = 4;

// The captions show a glyph's square cell 4:3 on screen (38.4 x 28.8 pixels
// at 640 x 480), so letters are painted at 75 % of their width: drawn three
// times their size on an isotropic layer four cells wide for every three
// tall, then averaged over 4 x 3 boxes into the 64 x 64 cell.
constexpr int kRows = 3, kColumns = 4;
constexpr float kCellAspect = float(kRows) / float(kColumns);  // painted width / shown width

// Sizes in pixels of the 64-pixel cell: capitals about 0.68 of the cell.
// Descenders are set shorter (as in a caption cut) so the tall capitals fit
// with them.
constexpr float kEm = 66.0f;
constexpr float kBaseline = 50.0f;
constexpr float kDescenderScale = 0.62f;
// The bold cut, so stems stay 4 texels or more after the squeeze.
constexpr FontId kLetterFont = FontId::SerifBold;

// The captions space their cells evenly, so the letters are set nearly
// monospaced: each one's ink is drawn towards a common width, the wide ones
// condensed (their stems thickened back to the font's weight) and the narrow
// ones widened a little. Small letters are set narrow, for the tight poem
// lines (an advance of 26.7 texels); capitals wide, for the captions set in
// capitals with an advance of about 53 (the title, the city's scroll lines).
struct InkWidth {
    float target;    // texels of the cell
    float condense;  // share of the excess taken off a wider letter
    float widen;     // share of the lack added to a narrower one
};
constexpr InkWidth kSmallWidth = {20.0f, 0.85f, 0.35f};
constexpr InkWidth kCapitalWidth = {36.0f, 0.3f, 0.55f};
// A widened letter grows by at most this factor (an 'I' stays a stem).
constexpr float kMostWidening = 1.3f;
// The font's stem, in texels of the cell: a condensed letter gets back what
// its stems lost.
constexpr float kStem = 6.0f;

float shownWidth(char c, float natural) {
    const bool small = c >= 'a' && c <= 'z';
    const bool capital = c >= 'A' && c <= 'Z';
    if (!small && !capital) return natural;
    const InkWidth& k = small ? kSmallWidth : kCapitalWidth;
    if (natural > k.target) return natural - k.condense * (natural - k.target);
    return std::min(natural + k.widen * (k.target - natural), natural * kMostWidening);
}

// The letter drawn three times its size on an isotropic layer (four cells
// wide for every three tall), then resampled across to its shown width.
Layer letterLayer(char c) {
    Layer l(64 * kColumns, 96 * kRows);
    const std::string text(1, c);
    const float em = kEm * kRows;
    const TextMetrics m = measureText(kLetterFont, em, text);
    const float inkCentre = 0.5f * (m.inkLeft + m.inkRight);
    const float centre = float(l.width()) * 0.5f;
    drawText(l, kLetterFont, em, text, centre - inkCentre, kBaseline * kRows);
    // Widths in texels of the cell (kColumns layer pixels each).
    const float natural = (m.inkRight - m.inkLeft) / float(kColumns);
    const float shown = shownWidth(c, natural);
    if (natural <= 0.0f || shown == natural) return l;
    // Condensing keeps the stems: scale by sx, then thicken by what a stem lost.
    float sx = shown / natural, thicken = 0.0f;
    if (shown < natural) {
        sx = (shown - kStem) / (natural - kStem);
        thicken = (1.0f - sx) * kStem * 0.5f * float(kColumns);
    }
    Layer out(l.width(), l.height());
    const int reach = int(std::ceil(thicken));
    for (int y = 0; y < l.height(); ++y)
        for (int x = 0; x < l.width(); ++x) {
            float v = 0.0f;
            for (int d = -reach; d <= reach; ++d) {
                const float px = float(x + d) + 0.5f;
                const float weight = clamp01(thicken + 1.0f - std::fabs(float(d)));
                v = std::max(v, weight * l.sample(centre + (px - centre) / sx, float(y) + 0.5f));
            }
            out.at(x, y) = v;
        }
    return out;
}

// Coverage of one cell pixel: 4 columns of the layer by 3 rows, the rows
// below the baseline drawn from a taller band of the layer.
float cellCoverage(const Layer& big, int x, int y) {
    constexpr int kSub = 6;  // row samples a pixel
    float s = 0.0f;
    for (int j = 0; j < kSub; ++j) {
        float row = (float(y) + (float(j) + 0.5f) / float(kSub)) * float(kRows);
        const float base = kBaseline * float(kRows);
        if (row > base) row = base + (row - base) / kDescenderScale;
        for (int i = 0; i < kColumns; ++i)
            s += big.sample(float(x * kColumns + i) + 0.5f, row);
    }
    return s / float(kSub * kColumns);
}

}  // namespace

FontId glyphFont() {
    return kLetterFont;
}

float glyphWidthScale() {
    return kCellAspect;
}

Image paintGlyph(const Entry& e) {
    Image img(64, 64);
    const char c = glyphCharacter(e.index);
    if (c == 0) return img;  // the blank glyph stays black
    const Layer big = letterLayer(c);
    Image ink(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            ink.at(x, y) = Rgb(cellCoverage(big, x, y));
    Image soft = ink;
    soft.blur(1.0f);
    Image halo = ink;
    halo.blur(3.0f);
    img.add(ink, 0.8f);
    img.add(soft, 0.3f);
    img.add(halo, 0.16f);
    img.clamp();
    // Drawn additively: the cell's edge adds nothing.
    fadeEdgesToBlack(img, 0.0f, 2.0f);
    for (auto& p : img.pixels())
        if (p.r < 0.012f) p = Rgb();
    return img;
}

Image paintMatrixGlyph(const Entry& e) {
    // A symbol of three to five strokes on a 3 x 4 grid of anchor points.
    const int s = 64 * kSuper;
    Layer l(s, s);
    Rng rng(hashName(e.name) + 101);
    auto anchor = [&](int gx, int gy) {
        return V2{float(s) * (0.28f + 0.22f * float(gx)), float(s) * (0.16f + 0.225f * float(gy))};
    };
    const float r = 3.2f * kSuper;
    // A spine stroke first, so each symbol has a clear body.
    const int spineX = rng.below(3);
    l.taper(anchor(spineX, 0), anchor(spineX, 3), r, r);
    const int strokes = 2 + rng.below(3);
    for (int k = 0; k < strokes; ++k) {
        const int x0 = rng.below(3);
        const int y0 = rng.below(4);
        int x1 = rng.below(3);
        int y1 = rng.below(4);
        if (x1 == x0 && y1 == y0) x1 = (x0 + 1) % 3;
        if (rng.below(2)) y1 = y0;  // many horizontal bars, as in printed code
        l.taper(anchor(x0, y0), anchor(x1, y1), r, r * 0.9f);
    }
    if (e.index % 3 == 0) {
        const int dotY = rng.below(4);  // one draw a statement: the order stays fixed
        const int dotX = rng.below(3);
        l.disc(anchor(dotX, dotY), r * 1.6f);
    }
    Image img(64, 64);
    Image ink(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            float v = 0.0f;
            for (int j = 0; j < kSuper; ++j)
                for (int i = 0; i < kSuper; ++i)
                    v += l.at(x * kSuper + i, y * kSuper + j);
            ink.at(x, y) = Rgb(v / float(kSuper * kSuper));
        }
    Image glow = ink;
    glow.blur(6.0f);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float a = ink.at(x, y).r, g = glow.at(x, y).r;
            img.at(x, y) =
                mix(pal::kCode * 0.95f, hex(0xE8FFE8), a * 0.6f) * a + pal::kCode * (g * 0.9f);
        }
    return img;
}

}  // namespace assetgen
