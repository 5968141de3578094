// The bitmap font's letters and the code interlude's glyph symbols.
#include <cmath>
#include <string>

#include "tools/assetgen/glyph_map.h"
#include "tools/assetgen/painters/common.h"
#include "tools/assetgen/painters/painters.h"

namespace assetgen {

namespace {

// Glyphs are drawn at four times their size and averaged down, which gives
// the soft edges of an additive font.
constexpr int kSuper = 4;

Layer letterLayer(char c) {
    const int s = 64 * kSuper;
    Layer l(s, s);
    std::string text(1, c);
    float em = 50.0f * kSuper;
    // Wide letters are set a little smaller so that the captions' tight
    // spacing does not run them into their neighbours.
    const float maxInk = 40.0f * kSuper;
    TextMetrics m = measureText(FontId::Serif, em, text);
    if (m.inkRight - m.inkLeft > maxInk) em *= maxInk / (m.inkRight - m.inkLeft);
    m = measureText(FontId::Serif, em, text);
    const float inkCentre = 0.5f * (m.inkLeft + m.inkRight);
    const float baseline = 43.5f * kSuper;
    drawText(l, FontId::Serif, em, text, float(s) * 0.5f - inkCentre, baseline);
    return l;
}

}  // namespace

Image paintGlyph(const Entry& e) {
    Image img(64, 64);
    const char c = glyphCharacter(e.index);
    if (c == 0) return img;  // the blank glyph stays black
    const Layer big = letterLayer(c);
    Image ink(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            float s = 0.0f;
            for (int j = 0; j < kSuper; ++j)
                for (int i = 0; i < kSuper; ++i)
                    s += big.at(x * kSuper + i, y * kSuper + j);
            ink.at(x, y) = Rgb(s / float(kSuper * kSuper));
        }
    Image soft = ink;
    soft.blur(1.0f);
    Image halo = ink;
    halo.blur(5.0f);
    img.add(ink, 0.75f);
    img.add(soft, 0.35f);
    img.add(halo, 0.22f);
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
