// The creature that rises out of the dark (and its black-and-white copy).
#include <cmath>

#include "tools/assetgen/painters/common.h"
#include "tools/assetgen/painters/painters.h"

namespace assetgen {

namespace {

void hand(Layer& l, V2 wrist, float side) {
    // Palm, four long fingers curling inwards and hooked claws.
    l.disc(wrist, 24.0f);
    const V2 palm = wrist + V2{8.0f * side, -26.0f};
    l.taper(wrist, palm, 24.0f, 22.0f);
    for (int f = 0; f < 4; ++f) {
        const float spread = (float(f) - 1.5f) * 0.28f;
        const V2 base = palm + V2{std::sin(spread) * 18.0f * side, -10.0f};
        const V2 knuckle = base + V2{std::sin(spread * 1.6f) * 40.0f * side,
                                     -48.0f + float(f == 0 || f == 3) * 10.0f};
        const V2 tip = knuckle + V2{(-14.0f + 10.0f * spread) * side, -30.0f};
        l.taper(base, knuckle, 8.5f, 6.0f);
        curveStroke(l, knuckle, knuckle + V2{2.0f * side, -22.0f}, tip, 6.0f, 0.6f, 10);
    }
    // Thumb.
    curveStroke(l, palm + V2{-18.0f * side, 4.0f}, palm + V2{-42.0f * side, -14.0f},
                palm + V2{-40.0f * side, -48.0f}, 9.0f, 0.8f, 12);
}

}  // namespace

Image paintCreature(const Entry& e) {
    Image c = makeCanvas(512, 0.75f);
    const int w = c.width(), h = c.height();
    const float cx = float(w) * 0.5f;
    // Darkness with a cold glow behind the head, so the silhouette reads.
    c.shade([&](float u, float v) {
        const float x = (u - 0.5f) * 0.75f, y = v - 0.36f;
        const float back = std::exp(-(x * x + y * y) * 7.0f);
        const float fog = fbm(u * 3.0f, v * 4.0f, 121, 6);
        return hex(0x02030A) + hex(0x2A3A70) * (back * (0.5f + 0.6f * fog)) +
               hex(0x200810) * (fog * 0.25f);
    });
    Layer s(w, h);
    // Head, brow ridge and jaw.
    s.stamp(0, 0, float(w), float(h), [&](V2 p) {
        const float skull = sdEllipse(p, {cx, 200.0f}, {66.0f, 78.0f});
        const float jaw = sdEllipse(p, {cx, 262.0f}, {44.0f, 46.0f});
        const float cheeks = sdEllipse(p, {cx, 235.0f}, {70.0f, 34.0f});
        return smin(smin(skull, jaw, 18.0f), cheeks, 14.0f);
    });
    // Horns sweeping out and up, ridged.
    for (float side : {-1.0f, 1.0f}) {
        curveStroke(s, {cx + 40.0f * side, 150.0f}, {cx + 150.0f * side, 120.0f},
                    {cx + 120.0f * side, 20.0f}, 19.0f, 1.0f, 40);
        curveStroke(s, {cx + 30.0f * side, 140.0f}, {cx + 55.0f * side, 95.0f},
                    {cx + 38.0f * side, 70.0f}, 9.0f, 0.8f, 16);
        // Pointed ears.
        s.polygon({{cx + 58.0f * side, 205.0f},
                   {cx + 108.0f * side, 175.0f},
                   {cx + 64.0f * side, 230.0f}});
    }
    // Neck and hunched shoulders rising from the bottom.
    s.stamp(0, 0, float(w), float(h), [&](V2 p) {
        const float neck = sdBox(p, {cx, 330.0f}, {40.0f, 60.0f});
        const float shoulders = sdEllipse(p, {cx, 560.0f}, {200.0f, 150.0f});
        const float trap = sdEllipse(p, {cx, 415.0f}, {105.0f, 62.0f});
        return smin(smin(neck, shoulders, 40.0f), trap, 30.0f);
    });
    hand(s, {70.0f, 405.0f}, 1.0f);
    hand(s, {float(w) - 70.0f, 405.0f}, -1.0f);
    s.taper({30.0f, 540.0f}, {70.0f, 405.0f}, 32.0f, 24.0f);
    s.taper({float(w) - 30.0f, 540.0f}, {float(w) - 70.0f, 405.0f}, 32.0f, 24.0f);

    // The body: almost black, lit faintly from the front and below, with a
    // cold rim from the glow behind.
    const Image body = shadeInflated(
        s, 14.0f, 0.3f, 0.8f, 0.6f,
        [&](int x, int y) {
            const float n = fbm(float(x) * 0.04f, float(y) * 0.04f, 122, 5);
            const float scales = worley(float(x) * 0.12f, float(y) * 0.12f, 123).d1;
            return hex(0x40302C) * (0.6f + 0.5f * n) * (0.8f + 0.4f * scales);
        },
        hex(0x7A4A30) * 0.35f, Rgb(0.015f));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float a = s.at(x, y);
            if (a > 0.0f) c.at(x, y) = mix(c.at(x, y), body.at(x, y), a);
        }
    for (int y = 1; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x) {
            // Edge light: where the shape ends within a few pixels above or beside.
            const float a = s.at(x, y);
            if (a <= 0.0f) continue;
            float out = 0.0f;
            for (int k = 1; k <= 4; ++k) {
                out =
                    std::max(out, (1.0f - s.at(x, std::max(0, y - k))) * (1.0f - float(k) * 0.2f));
                out =
                    std::max(out, (1.0f - s.at(std::max(0, x - k), y)) * (0.8f - float(k) * 0.15f));
                out = std::max(
                    out, (1.0f - s.at(std::min(w - 1, x + k), y)) * (0.8f - float(k) * 0.15f));
            }
            const float up = 1.0f - smoothstep(250.0f, 520.0f, float(y)) * 0.7f;
            c.at(x, y) += hex(0x9FB8FF) * (out * a * 0.85f * up);
        }
    // Eyes: slanted slits, a hot core and bloom.
    Image eyes(w, h);
    Layer el(w, h);
    for (float side : {-1.0f, 1.0f}) {
        const V2 ec{cx + 27.0f * side, 208.0f};
        el.stamp(ec.x - 20, ec.y - 10, ec.x + 20, ec.y + 10, [&](V2 p) {
            const V2 q = rotate(p - ec, 0.35f * side);
            return sdEllipse(q, {0.0f, 0.0f}, {15.0f, 4.5f});
        });
    }
    addLayer(eyes, el, hex(0xFFE070), 1.6f);
    addLayer(eyes, el.blurred(6.0f), hex(0xFF6010), 1.6f);
    addLayer(eyes, el.blurred(22.0f), hex(0xC02000), 1.4f);
    c.add(eyes);
    // Fangs catching the eyes' glow.
    Layer fangs(w, h);
    for (float side : {-1.0f, 1.0f})
        fangs.polygon({{cx + 14.0f * side, 272.0f},
                       {cx + 24.0f * side, 272.0f},
                       {cx + 18.0f * side, 294.0f}});
    fangs.polygon(
        {{cx - 30.0f, 270.0f}, {cx + 30.0f, 270.0f}, {cx + 26.0f, 274.0f}, {cx - 26.0f, 274.0f}});
    addLayer(c, fangs, hex(0xC8B8A0), 0.55f);
    addLayer(c, fangs.blurred(6.0f), hex(0xFF5A20), 0.35f);
    addMist(c, 124, 0.6f, 0.8f, hex(0x0A0C16));
    grain(c, 0.02f, 125);
    Image out = toStored(c, e);
    return out;
}

}  // namespace assetgen
