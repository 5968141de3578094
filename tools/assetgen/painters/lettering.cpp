#include "tools/assetgen/painters/lettering.h"

#include <cmath>

namespace assetgen {

Layer metalText(Image& img, std::string_view text, float cx, float baseline, const LetterStyle& s) {
    Layer l(img.width(), img.height());
    const TextMetrics m = drawText(l, s.font, s.size, text, cx, baseline, 0.5f, s.tracking);
    const Layer height = l.blurred(std::max(1.5f, s.size * 0.04f));
    const Layer halo = l.blurred(s.glowRadius);
    const float top = baseline - m.ascent, bottom = baseline + std::max(m.descent, 1.0f);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            Rgb& o = img.at(x, y);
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

void ornamentRule(Image& img, float cx, float y, float halfWidth, Rgb colour) {
    Layer l(img.width(), img.height());
    l.taper({cx - halfWidth, y}, {cx - 8.0f, y}, 0.3f, 1.2f);
    l.taper({cx + 8.0f, y}, {cx + halfWidth, y}, 1.2f, 0.3f);
    l.polygon({{cx, y - 5.0f}, {cx + 5.0f, y}, {cx, y + 5.0f}, {cx - 5.0f, y}});
    addLayer(img, l.blurred(3.0f), colour, 0.6f);
    addLayer(img, l, colour);
}

}  // namespace assetgen
