/*
 * Paints decorative text and rules onto an existing image. Each painter first draws its shapes as
 * coverage into a fresh Layer the size of the image, then uses that coverage to colour the pixels
 * in place. Metal letters take their relief from a blurred copy of the coverage, engraved ones
 * from the distance to the stroke's edge, and glowing ones only add light. Nothing is kept between
 * calls, so what overlaps depends on the order in which a caller paints.
 */
#include "tools/assetgen/painters/lettering.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace assetgen {

Layer metalText(Image& img, std::string_view text, float cx, float baseline, const LetterStyle& s) {
    Layer l(img.width(), img.height());
    const TextMetrics m = drawText(l, s.font, s.size, text, cx, baseline, 0.5f, s.tracking);
    // The blurred coverage serves as a height map: its slope near the outlines gives the bevel.
    // The floor of 1.5 pixels keeps small sizes from losing that slope.
    const Layer height = l.blurred(std::max(1.5f, s.size * 0.04f));
    const Layer halo = l.blurred(s.glowRadius);
    // At least one pixel is kept below the baseline, so text without descenders still leaves a
    // span to divide by.
    const float top = baseline - m.ascent, bottom = baseline + std::max(m.descent, 1.0f);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            Rgb& o = img.at(x, y);
            // The halo is added before the coverage test so that it also reaches pixels outside
            // the letters; fully covered pixels replace it below.
            o += s.glow * (halo.at(x, y) * s.glowStrength);
            const float a = l.at(x, y);
            if (a <= 0.0f) continue;
            const float t = clamp01((float(y) - top) / (bottom - top));
            // Chrome: bright sky above, a dark horizon band, warm ground below.
            Rgb c = t < 0.5f ? mix(s.top, s.middle, std::pow(t * 2.0f, 1.6f))
                             : mix(s.middle * 0.6f, s.bottom, std::pow((t - 0.5f) * 2.0f, 0.7f));
            const int xm = std::max(x - 1, 0), xp = std::min(x + 1, img.width() - 1);
            const int ym = std::max(y - 1, 0), yp = std::min(y + 1, img.height() - 1);
            const float dx = (height.at(xp, y) - height.at(xm, y)) * 6.0f * s.bevel;
            const float dy = (height.at(x, yp) - height.at(x, ym)) * 6.0f * s.bevel;
            const float len = std::sqrt(dx * dx + dy * dy + 1.0f);
            // The surface normal (-dx, -dy, 1) against a light from the upper left, y growing
            // downwards. A flat face gives 1 / 1.25 = 0.8, which leaves the colour almost
            // unchanged (0.55 + 0.48 = 1.03) and nearly no glint, as 0.8 to the 24th is about
            // 0.005.
            const float lit = (-dx * -0.5f + -dy * -0.6f + 1.0f) / len / 1.25f;
            const float spec = std::pow(clamp01(lit), 24.0f);
            c = c * (0.55f + 0.6f * lit) + Rgb(1.0f) * (spec * 0.8f);
            o = mix(o, c, a);
        }
    return l;
}

Layer glowText(Image& img, std::string_view text, float cx, float baseline, FontId font, float size,
               float tracking, Rgb core, Rgb glow, float glowRadius) {
    Layer l(img.width(), img.height());
    drawText(l, font, size, text, cx, baseline, 0.5f, tracking);
    const Layer near = l.blurred(glowRadius * 0.3f);
    const Layer far = l.blurred(glowRadius);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.at(x, y) += glow * (far.at(x, y) * 0.9f + near.at(x, y) * 0.6f) + core * l.at(x, y);
    return l;
}

namespace {

// Distance in pixels from every covered pixel (coverage at least one half) to
// the nearest uncovered one: two chamfer sweeps, plus the sub-pixel part the
// anti-aliased edge gives. Zero outside.
std::vector<float> insideDistance(const Layer& l) {
    const int w = l.width(), h = l.height();
    constexpr float kFar = 1e6f, kDiag = 1.41421356f;
    std::vector<float> d(std::size_t(w) * std::size_t(h));
    auto at = [&](int x, int y) -> float& {
        return d[std::size_t(y) * std::size_t(w) + std::size_t(x)];
    };
    // Beyond the layer counts as uncovered, so a letter cut off by the border gets an edge there.
    auto get = [&](int x, int y) { return (x < 0 || y < 0 || x >= w || y >= h) ? 0.0f : at(x, y); };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            at(x, y) = l.at(x, y) >= 0.5f ? kFar : 0.0f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float& v = at(x, y);
            if (v == 0.0f) continue;
            v = std::min({v, get(x - 1, y) + 1.0f, get(x, y - 1) + 1.0f, get(x - 1, y - 1) + kDiag,
                          get(x + 1, y - 1) + kDiag});
        }
    // The mirrored sweep brings in distances from the right and below; the minimum keeps the
    // nearer edge. Across a fully covered upright bar five pixels wide the result is 1, 2, 3, 2,
    // 1.
    for (int y = h - 1; y >= 0; --y)
        for (int x = w - 1; x >= 0; --x) {
            float& v = at(x, y);
            if (v == 0.0f) continue;
            v = std::min({v, get(x + 1, y) + 1.0f, get(x, y + 1) + 1.0f, get(x + 1, y + 1) + kDiag,
                          get(x - 1, y + 1) + kDiag});
        }
    // The first inside pixel sits about half a pixel, plus its coverage past
    // one half, from the true edge.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float& v = at(x, y);
            if (v > 0.0f) v += l.at(x, y) - 1.0f;
        }
    return d;
}

}  // namespace

Layer engravedText(Image& img, std::string_view text, float cx, float baseline,
                   const EngraveStyle& s) {
    const int w = img.width(), h = img.height();
    Layer l(w, h);
    drawText(l, s.font, s.size, text, cx, baseline, 0.5f, s.tracking);
    const std::vector<float> dist = insideDistance(l);
    // Capping at edgeWidth makes the middle of wide strokes a plateau, where the gradient is zero
    // and no facet shows.
    auto depth = [&](int x, int y) {
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        return std::min(dist[std::size_t(y) * std::size_t(w) + std::size_t(x)], s.edgeWidth);
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float a = l.at(x, y);
            if (a <= 0.0f) continue;
            const float d = depth(x, y);
            const float t = smoothstep(0.0f, s.edgeWidth, d);
            // The chisel's facets: those sloping up towards the upper left
            // catch the light, the others fall into shade.
            const float gx = (depth(x + 1, y) - depth(x - 1, y)) * 0.5f,
                        gy = (depth(x, y + 1) - depth(x, y - 1)) * 0.5f;
            // On the left flank of an upright stroke gx is 1, so halfway in (t = 0.5) facet is
            // -0.3 and k drops to 0.395; the right flank rises to 0.605.
            const float facet = std::clamp((-gx * 0.6f - gy * 0.8f), -1.0f, 1.0f) * (1.0f - t);
            float k = clamp01(t + 0.35f * facet);
            if (s.grain > 0.0f)
                k *= 1.0f - s.grain +
                     s.grain * fbm(float(x) * 0.08f, float(y) * 0.08f, s.seed, 4) * 1.3f;
            Rgb& o = img.at(x, y);
            o = mix(o, mix(s.edge, s.core, clamp01(k)), a);
        }
    return l;
}

void ornamentRule(Image& img, float cx, float y, float halfWidth, Rgb colour, float glow) {
    Layer l(img.width(), img.height());
    l.taper({cx - halfWidth, y}, {cx - 8.0f, y}, 0.3f, 1.2f);
    l.taper({cx + 8.0f, y}, {cx + halfWidth, y}, 1.2f, 0.3f);
    l.polygon({{cx, y - 5.0f}, {cx + 5.0f, y}, {cx, y + 5.0f}, {cx - 5.0f, y}});
    // The halo goes under the sharp rule; a glow of zero leaves the surroundings untouched, as
    // additive pictures need.
    if (glow > 0.0f) addLayer(img, l.blurred(3.0f), colour, glow);
    addLayer(img, l, colour);
}

}  // namespace assetgen
