// The set-up dialog's picture and the window icon (outside the data folder).
#include <cmath>

#include "tools/assetgen/painters/common.h"
#include "tools/assetgen/painters/lettering.h"
#include "tools/assetgen/painters/painters.h"

namespace assetgen {

// Builds two night pictures, a titled castle scene and a small moon-and-spire icon, from shared
// painting helpers. Both work from back to front: the sky fills the image, shapes are gathered in
// a Layer as signed distances (negative inside) and painted over it, and clamp() comes last, once
// all light has been added. The icon's lengths scale with its size, while the castle's heights and
// tower widths are fixed pixels.
Image paintDialogPicture(int width, int height) {
    // The château's silhouette under the moon, the title below, framed as a
    // picture in a dialog of its time.
    Image c(width, height);
    paintNightSky(c, 1201, 0.7f, 0.5f, 0.7f);
    paintMoon(c, {float(width) * 0.7f, 90.0f}, 40.0f, 1.0f);
    Layer land(width, height);
    land.stamp(0, 0, float(width), float(height), [&](V2 p) {
        const float hill = 230.0f + 30.0f * std::sin(p.x * 0.012f + 0.5f) +
                           10.0f * fbm(p.x * 0.03f, 0.0f, 1202, 4);
        return hill - p.y;
    });
    const float cx = float(width) * 0.38f;
    // min() unites shaft and roof. With top 120 and hw 16 the shaft spans 120 to 240 and the
    // roof's tip is at 120 - 44.8 = 75.2, just inside the stamped area, which starts at 72.
    auto tower = [&](float x, float top, float hw) {
        land.stamp(x - hw * 1.3f, top - hw * 3.0f, x + hw * 1.3f, 240.0f, [&](V2 p) {
            return std::min(
                sdBox(p, {x, (top + 240.0f) * 0.5f}, {hw, (240.0f - top) * 0.5f}),
                sdPolygon(p, {{x - hw * 1.25f, top}, {x, top - hw * 2.8f}, {x + hw * 1.25f, top}}));
        });
    };
    tower(cx, 120.0f, 16.0f);
    tower(cx - 36.0f, 150.0f, 11.0f);
    tower(cx + 38.0f, 145.0f, 12.0f);
    tower(cx - 66.0f, 175.0f, 8.0f);
    tower(cx + 66.0f, 178.0f, 8.0f);
    land.stamp(cx - 70, 170, cx + 70, 240, [&](V2 p) {
        return sdBox(p, {cx, 205.0f}, {68.0f, 30.0f});
    });
    paintSilhouette(c, land, hex(0x04050A), hex(0x5A70B0), {1.0f, -0.7f}, 2.5f);
    Rng rng(1203);
    // The windows' glows must follow the silhouette, which would otherwise cover them.
    for (int i = 0; i < 10; ++i)
        addGlow(c, {cx + rng.range(-60.0f, 60.0f), rng.range(150.0f, 225.0f)}, 1.8f, pal::kCandle,
                1.0f);
    addMist(c, 1204, 0.6f, 0.5f, hex(0x2A3656));
    LetterStyle s;
    s.size = 44.0f;
    s.tracking = 2.0f;
    // Fits the title to 80% of the width: a title measured at 200 in a picture 300 wide gives 240
    // / 200 = 1.2, so size 52.8.
    s.size *= float(width) * 0.8f / measureText(s.font, s.size, "QUILLMARA", s.tracking).width;
    metalText(c, "QUILLMARA", float(width) * 0.5f, float(height) - 50.0f, s);
    Layer sub(width, height);
    drawText(sub, FontId::SerifItalic, 18.0f, "Varko", float(width) * 0.5f, float(height) - 22.0f,
             0.5f, 1.0f);
    addLayer(c, sub, hex(0xE0C8A0));
    c.clamp();
    return c;
}

Image paintIcon(int size) {
    // A crescent moon over a spire, readable at 32 pixels.
    Image c(size, size);
    const float s = float(size);
    c.shade([](float u, float v) {
        const float r = std::hypot(u - 0.5f, v - 0.5f);
        return mix(hex(0x1A2850), hex(0x04060E), r * 1.6f);
    });
    Layer moon(size, size);
    // max() with a negated distance cuts the second disc out of the first, leaving a crescent open
    // to the upper right.
    moon.stamp(0, 0, s, s, [&](V2 p) {
        return std::max(sdCircle(p, {s * 0.6f, s * 0.36f}, s * 0.26f),
                        -sdCircle(p, {s * 0.72f, s * 0.28f}, s * 0.22f));
    });
    addLayer(c, moon.blurred(s * 0.06f), hex(0x6080D0), 0.8f);
    paintLayer(c, moon, hex(0xF0F4FF));
    Layer spire(size, size);
    spire.polygon({{s * 0.22f, s},
                   {s * 0.22f, s * 0.55f},
                   {s * 0.32f, s * 0.2f},
                   {s * 0.42f, s * 0.55f},
                   {s * 0.42f, s}});
    // Painted after the moon because the spire's right slope overlaps the crescent's left edge.
    paintLayer(c, spire, hex(0x05060C));
    addGlow(c, {s * 0.32f, s * 0.7f}, s * 0.03f, pal::kCandle, 1.2f);
    c.clamp();
    return c;
}

}  // namespace assetgen
