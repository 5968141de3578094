// Title and group logos, the loading card and the closing card.
#include <cmath>

#include "tools/assetgen/painters/common.h"
#include "tools/assetgen/painters/lettering.h"
#include "tools/assetgen/painters/painters.h"

namespace assetgen {

// The three logos are drawn additively over bright scenes, so each is cut in
// with a bright core and dark edges on pure black: no halo lightens what lies
// around the letters.

Image paintTitleLogo(const Entry& e) {
    // The spheres scene shows this quad 5:6 in the world, 10:9 on screen; it
    // keeps only the upper part in view, so the title sits high.
    Image c = makeCanvas(512, 10.0f / 9.0f);
    const int w = c.width(), h = c.height();
    const float cx = float(w) * 0.5f;
    EngraveStyle s;
    s.size = 100.0f;
    s.tracking = 3.0f;
    s.size *= float(w) * 0.9f / measureText(s.font, s.size, "QUILLMARA", s.tracking).width;
    s.core = hex(0xF8FAFF);
    s.edge = hex(0x10141E);
    s.edgeWidth = s.size * 0.045f;
    const float baseline = float(h) * 0.3f;
    engravedText(c, "QUILLMARA", cx, baseline, s);
    const float rule = baseline + s.size * 0.26f;
    ornamentRule(c, cx, rule, float(w) * 0.36f, hex(0xB8C8F0), 0.0f);
    Layer sub(w, h);
    drawText(sub, FontId::SerifItalic, 26.0f, "a nocturne in real time", cx, rule + 36.0f, 0.5f,
             1.0f);
    addLayer(c, sub, hex(0xE0E8FF));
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
    // Letters cut into moonlit stone.
    EngraveStyle s;
    s.size = 150.0f;
    s.tracking = 6.0f;
    s.size *= visibleW * 0.8f / measureText(s.font, s.size, "VARKO", s.tracking).width;
    s.core = hex(0xE8F0FF);
    s.edge = hex(0x0C1220);
    s.edgeWidth = s.size * 0.05f;
    s.grain = 0.25f;
    s.seed = 101;
    const float baseline = visibleH * 0.6f;
    engravedText(c, "VARKO", cx, baseline, s);
    const float rule = baseline + s.size * 0.14f;
    ornamentRule(c, cx, rule, visibleW * 0.32f, hex(0xA8B8E8), 0.0f);
    Layer sub(w, h);
    drawText(sub, FontId::SerifItalic, 26.0f, "d e m o g r o u p", cx, rule + s.size * 0.27f, 0.5f);
    addLayer(c, sub, hex(0xD8E0FF));
    return toStored(c, e);
}

Image paintIntroLogo(const Entry& e) {
    // The intro's square quad shows 4:3 on screen; it is drawn at most half
    // bright over the turning background, so the core is white. The screen's
    // centre falls at u 0.425, v 0.525 of the quad, where the pulsing disc's
    // white core sits: the word is centred across the screen and set a
    // little lower, off the core.
    Image c = makeCanvas(512, 4.0f / 3.0f);
    const int w = c.width(), h = c.height();
    const float cx = float(w) * 0.425f;
    EngraveStyle s;
    s.size = 160.0f;
    s.tracking = 8.0f;
    s.size *= float(w) * (380.0f / 512.0f) / measureText(s.font, s.size, "VARKO", s.tracking).width;
    s.core = hex(0xFFFCF4);
    s.edge = hex(0x4A2208);
    s.edgeWidth = s.size * 0.035f;
    const float baseline = float(h) * (380.0f / 512.0f);
    engravedText(c, "VARKO", cx, baseline, s);
    Layer sub(w, h);
    drawText(sub, FontId::SerifItalic, 36.0f, "presents", cx, baseline + 62.0f, 0.5f, 2.0f);
    addLayer(c, sub, hex(0xFFE8C8));
    ornamentRule(c, cx, baseline - s.size * 0.82f, float(w) * (120.0f / 512.0f), hex(0xFFC880),
                 0.0f);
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
