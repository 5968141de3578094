// Title and group logos, the loading card and the closing card.
#include <cmath>

#include "tools/assetgen/painters/common.h"
#include "tools/assetgen/painters/lettering.h"
#include "tools/assetgen/painters/painters.h"

namespace assetgen {

Image paintTitleLogo(const Entry& e) {
    // Shown on a 5:6 quad of which the spheres scene keeps the upper part in
    // view, so the title sits high.
    Image c = makeCanvas(512, 5.0f / 6.0f);
    const float cx = float(c.width()) * 0.5f;
    LetterStyle s;
    s.size = 78.0f;
    s.tracking = 2.0f;
    s.glowRadius = 14.0f;
    s.glowStrength = 0.8f;
    // Scale the title to the canvas width.
    const TextMetrics m = measureText(s.font, s.size, "QUILLMARA", s.tracking);
    s.size *= (float(c.width()) * 0.9f) / m.width;
    metalText(c, "QUILLMARA", cx, 170.0f, s);
    ornamentRule(c, cx, 196.0f, float(c.width()) * 0.36f, hex(0xA8B8E0));
    Layer sub(c.width(), c.height());
    drawText(sub, FontId::SerifItalic, 26.0f, "a nocturne in real time", cx, 232.0f, 0.5f, 1.0f);
    addLayer(c, sub.blurred(4.0f), hex(0x3050A0), 0.8f);
    addLayer(c, sub, hex(0xC8D4F0), 0.9f);
    return toStored(c, e);
}

Image paintGroupLogo(const Entry& e) {
    // The tower scene shows this quad 4:3 wide with its right eighth and its
    // lower third past the screen's edges, so the canvas has that shape and
    // everything sits in the part left in view (about 88% x 67%).
    Image c = makeCanvas(384, 4.0f / 3.0f);
    const int w = c.width(), h = c.height();
    const float visibleW = float(w) * 0.88f, visibleH = float(h) * 0.67f;
    const float cx = visibleW * 0.5f;
    // Engraved stone letters lit by the moon.
    Layer l(w, h);
    float size = 150.0f;
    size *= visibleW * 0.8f / measureText(FontId::SerifBold, size, "VARKO", 6.0f).width;
    const float baseline = visibleH * 0.6f;
    drawText(l, FontId::SerifBold, size, "VARKO", cx, baseline, 0.5f, 6.0f);
    const Layer hgt = l.blurred(4.0f);
    const Layer halo = l.blurred(18.0f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Rgb& o = c.at(x, y);
            o += hex(0x1E2E58) * (halo.at(x, y) * 0.9f);
            const float a = l.at(x, y);
            if (a <= 0.0f) continue;
            const int xm = std::max(x - 2, 0), xp = std::min(x + 2, w - 1);
            const int ym = std::max(y - 2, 0), yp = std::min(y + 2, h - 1);
            const float dx = (hgt.at(xp, y) - hgt.at(xm, y)) * 4.0f,
                        dy = (hgt.at(x, yp) - hgt.at(x, ym)) * 4.0f;
            const float lit =
                clamp01((dx * 0.55f + dy * 0.65f + 0.6f) / std::sqrt(dx * dx + dy * dy + 1.0f));
            const float grainy = 0.75f + 0.35f * fbm(float(x) * 0.05f, float(y) * 0.05f, 101, 5);
            const float pits =
                smoothstep(0.6f, 0.75f, fbm(float(x) * 0.15f, float(y) * 0.15f, 102, 3));
            Rgb stone = hex(0x8A909C) * grainy * (1.0f - 0.4f * pits);
            Rgb col = stone * (0.25f + 0.9f * lit) + hex(0xC8DCFF) * (std::pow(lit, 6.0f) * 0.6f);
            o = mix(o, col, a);
        }
    const float rule = baseline + size * 0.14f;
    ornamentRule(c, cx, rule, visibleW * 0.32f, hex(0x8090C0));
    Layer sub(w, h);
    drawText(sub, FontId::SerifItalic, 26.0f, "d e m o g r o u p", cx, rule + size * 0.27f, 0.5f);
    addLayer(c, sub.blurred(3.0f), hex(0x3050A0), 0.6f);
    addLayer(c, sub, hex(0xA0B0D8), 0.9f);
    return toStored(c, e);
}

Image paintIntroLogo(const Entry& e) {
    Image c(512, 512);
    const float size = 160.0f * 380.0f / measureText(FontId::Serif, 160.0f, "VARKO", 8.0f).width;
    glowText(c, "VARKO", 256.0f, 290.0f, FontId::Serif, size, 8.0f, hex(0xFFF0D0), hex(0xFF8A30),
             26.0f);
    Layer sub(512, 512);
    drawText(sub, FontId::SerifItalic, 34.0f, "presents", 256.0f, 350.0f, 0.5f, 2.0f);
    addLayer(c, sub.blurred(5.0f), hex(0xFF9040), 0.8f);
    addLayer(c, sub, hex(0xFFE0B0), 0.8f);
    ornamentRule(c, 256.0f, 150.0f, 120.0f, hex(0xFFB060));
    return toStored(c, e);
}

Image paintLoadingScreen(const Entry& e) {
    // 3:4 card; the lower tenth stays dark for the ten-slot bar.
    Image c = makeCanvas(512, 0.75f);
    const int w = c.width(), h = c.height();
    paintNightSky(c, 111, 0.8f, 0.35f, 0.0f);
    // A gothic window frames the moon.
    Layer window(w, h);
    window.stamp(0, 0, float(w), float(h),
                 [&](V2 p) { return sdGothicArch(p, float(w) * 0.5f, 185.0f, 330.0f, 90.0f); });
    Image inside = c;
    paintMoon(inside, {float(w) * 0.5f, 190.0f}, 42.0f, 0.8f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float a = window.at(x, y);
            const float stone = 0.05f + 0.04f * fbm(float(x) * 0.03f, float(y) * 0.03f, 112, 5);
            c.at(x, y) = mix(Rgb(stone, stone, stone * 1.3f), inside.at(x, y), a);
        }
    // Tracery bars in the window.
    Layer bars(w, h);
    bars.taper({float(w) * 0.5f, 30.0f}, {float(w) * 0.5f, 330.0f}, 3.0f, 3.0f);
    bars.taper({float(w) * 0.5f - 90.0f, 262.0f}, {float(w) * 0.5f + 90.0f, 262.0f}, 2.5f, 2.5f);
    paintLayer(c, bars, hex(0x06070A));
    LetterStyle s;
    s.size = 50.0f;
    s.tracking = 1.0f;
    s.glowRadius = 10.0f;
    const TextMetrics m = measureText(s.font, s.size, "QUILLMARA", s.tracking);
    s.size *= float(w) * 0.86f / m.width;
    metalText(c, "QUILLMARA", float(w) * 0.5f, 390.0f, s);
    ornamentRule(c, float(w) * 0.5f, 405.0f, 100.0f, hex(0x9FB0D8));
    Layer sub(w, h);
    drawText(sub, FontId::SerifItalic, 24.0f, "by Varko", float(w) * 0.5f, 432.0f, 0.5f, 1.0f);
    addLayer(c, sub, hex(0xE0C8A0));
    // Keep the bar's strip dark.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            c.at(x, y) *= 1.0f - 0.9f * smoothstep(0.84f, 0.88f, float(y) / float(h));
    return toStored(c, e);
}

Image paintEndCard(const Entry& e) {
    Image c = makeCanvas(512, 2.0f / 3.0f);
    const int w = c.width();
    const float cx = float(w) * 0.5f;
    // A thin crescent above the words.
    Layer moon(w, c.height());
    moon.stamp(cx - 40, 80, cx + 40, 170, [&](V2 p) {
        return std::max(sdCircle(p, {cx, 125.0f}, 38.0f),
                        -sdCircle(p, {cx + 16.0f, 115.0f}, 34.0f));
    });
    addLayer(c, moon.blurred(10.0f), hex(0x5070C0), 0.9f);
    addLayer(c, moon, hex(0xE8F0FF));
    glowText(c, "Fin", cx, 300.0f, FontId::SerifItalic, 120.0f, 0.0f, hex(0xFFFFFF), hex(0x5A78D0),
             18.0f);
    ornamentRule(c, cx, 335.0f, 110.0f, hex(0xA0B0E0));
    LetterStyle s;
    s.size = 40.0f;
    s.tracking = 2.0f;
    s.glowRadius = 8.0f;
    const TextMetrics m = measureText(s.font, s.size, "QUILLMARA", s.tracking);
    s.size *= float(w) * 0.7f / m.width;
    metalText(c, "QUILLMARA", cx, 395.0f, s);
    Layer sub(w, c.height());
    drawText(sub, FontId::SerifItalic, 22.0f, "a Varko production", cx, 430.0f, 0.5f, 1.0f);
    addLayer(c, sub, hex(0xD0C0A0));
    return toStored(c, e);
}

}  // namespace assetgen
