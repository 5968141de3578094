// LAYER1..4, the night city's additive overlays (portrait 2:3, on black).
#include <cmath>

#include "tools/assetgen/painters/common.h"
#include "tools/assetgen/painters/lettering.h"
#include "tools/assetgen/painters/painters.h"

namespace assetgen {

namespace {

Image moonLayer() {
    Image c = makeCanvas(512, 2.0f / 3.0f);
    const int w = c.width(), h = c.height();
    paintMoon(c, {float(w) * 0.5f, 240.0f}, 120.0f, 1.4f);
    // Cloud drifting across its lower half, lit from behind.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float u = float(x) / float(h), v = float(y) / float(h);
            const float n = fbm(u * 3.0f, v * 9.0f, 311, 6);
            const float band = std::exp(-std::pow((v - 0.58f) * 7.0f, 2.0f));
            const float cloud = smoothstep(0.45f, 0.7f, n) * band;
            c.at(x, y) = mix(c.at(x, y), hex(0x2A3450) * (0.4f + n), cloud * 0.85f);
        }
    return c;
}

Image faceLayer() {
    Image c = makeCanvas(512, 2.0f / 3.0f);
    const int w = c.width(), h = c.height();
    const float cx = float(w) * 0.5f;
    Layer face(w, h);
    face.stamp(0, 0, float(w), float(h), [&](V2 p) {
        const float head = sdEllipse(p, {cx, 230.0f}, {105.0f, 140.0f});
        const float chin = sdEllipse(p, {cx, 320.0f}, {62.0f, 60.0f});
        return smin(head, chin, 40.0f);
    });
    const Image lit = shadeInflated(
        face, 40.0f, 0.4f, -0.5f, 0.75f, [&](int, int) { return hex(0xD8E0F0); }, hex(0xE0E8FF),
        Rgb(0.02f));
    Layer lines(w, h);
    for (float side : {-1.0f, 1.0f}) {
        // Closed eyelids and brows.
        curveStroke(lines, {cx + 20.0f * side, 222.0f}, {cx + 45.0f * side, 234.0f},
                    {cx + 72.0f * side, 222.0f}, 2.0f, 1.0f, 16);
        curveStroke(lines, {cx + 18.0f * side, 196.0f}, {cx + 45.0f * side, 184.0f},
                    {cx + 78.0f * side, 196.0f}, 2.5f, 1.0f, 16);
    }
    curveStroke(lines, {cx - 4.0f, 230.0f}, {cx - 12.0f, 280.0f}, {cx + 6.0f, 292.0f}, 1.5f, 1.0f,
                16);
    curveStroke(lines, {cx - 30.0f, 330.0f}, {cx, 338.0f}, {cx + 30.0f, 330.0f}, 2.0f, 1.0f, 16);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Fade the face into the dark at its edge, so the overlay has no border.
            const float a = face.at(x, y);
            c.at(x, y) = lit.at(x, y) * a * (1.0f - 0.75f * lines.at(x, y));
        }
    Image soft = c;
    soft.blur(30.0f);
    c.multiply(0.85f);
    c.add(soft, 0.4f);
    return c;
}

Image titlePlate() {
    Image c = makeCanvas(512, 2.0f / 3.0f);
    const int w = c.width(), h = c.height();
    const float cx = float(w) * 0.5f;
    Layer plate(w, h);
    plate.stamp(0, 0, float(w), float(h), [&](V2 p) {
        return sdRoundBox(p, {cx, 256.0f}, {140.0f, 90.0f}, 10.0f);
    });
    Image bronze(w, h);
    bronze.shade([&](float u, float v) {
        const float n = fbm(u * 20.0f, v * 20.0f, 321, 4);
        const float verd = smoothstep(0.55f, 0.75f, fbm(u * 6.0f, v * 6.0f, 322, 4));
        return mix(hex(0x8A6A3A), hex(0x4A8A70), verd * 0.6f) * (0.6f + 0.5f * n);
    });
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            c.at(x, y) = bronze.at(x, y) * plate.at(x, y);
    Layer border(w, h);
    border.stamp(0, 0, float(w), float(h), [&](V2 p) {
        return std::fabs(sdRoundBox(p, {cx, 256.0f}, {126.0f, 76.0f}, 6.0f)) - 1.5f;
    });
    Layer text(w, h);
    drawTextFit(text, FontId::SerifBold, 46.0f, "QUILLMARA", cx, 262.0f, 220.0f, 2.0f);
    drawText(text, FontId::SerifItalic, 18.0f, "rue des Ombres", cx, 300.0f, 0.5f);
    drawText(text, FontId::Serif, 14.0f, "MDCCCXII", cx, 216.0f, 0.5f, 3.0f);
    engrave(c, border, 0.9f);
    engrave(c, text, 0.9f);
    // Moonlight glancing over the top edge.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            c.at(x, y) += hex(0x8FA8E0) * (plate.at(x, y) * 0.35f *
                                           std::exp(-std::fabs(float(y) - 170.0f) / 12.0f));
    return c;
}

Image elevationDrawing() {
    // A cathedral front as an architect would ink it: thin pale lines.
    Image c = makeCanvas(512, 2.0f / 3.0f);
    const int w = c.width(), h = c.height();
    const float cx = float(w) * 0.5f;
    Layer l(w, h);
    const float lw = 0.9f;
    auto line = [&](V2 a, V2 b) { l.taper(a, b, lw, lw); };
    auto ring = [&](V2 ctr, float r) {
        l.stamp(ctr.x - r - 2, ctr.y - r - 2, ctr.x + r + 2, ctr.y + r + 2,
                [&](V2 p) { return std::fabs(sdCircle(p, ctr, r)) - lw; });
    };
    auto arch = [&](float x, float spring, float bottom, float hw) {
        l.stamp(x - hw - 2, spring - hw * 2.0f, x + hw + 2, bottom + 2,
                [&](V2 p) { return std::fabs(sdGothicArch(p, x, spring, bottom, hw)) - lw; });
    };
    // Two towers and the nave front.
    for (float side : {-1.0f, 1.0f}) {
        const float tx = cx + 95.0f * side;
        line({tx - 40.0f, 470.0f}, {tx - 40.0f, 120.0f});
        line({tx + 40.0f, 470.0f}, {tx + 40.0f, 120.0f});
        line({tx - 40.0f, 120.0f}, {tx, 40.0f});
        line({tx + 40.0f, 120.0f}, {tx, 40.0f});
        for (float y : {200.0f, 300.0f, 400.0f})
            line({tx - 40.0f, y}, {tx + 40.0f, y});
        arch(tx, 150.0f, 195.0f, 14.0f);
        arch(tx, 245.0f, 290.0f, 18.0f);
        arch(tx, 350.0f, 395.0f, 18.0f);
    }
    line({cx - 55.0f, 470.0f}, {cx - 55.0f, 170.0f});
    line({cx + 55.0f, 470.0f}, {cx + 55.0f, 170.0f});
    line({cx - 55.0f, 170.0f}, {cx, 110.0f});
    line({cx + 55.0f, 170.0f}, {cx, 110.0f});
    ring({cx, 240.0f}, 38.0f);
    ring({cx, 240.0f}, 14.0f);
    for (int k = 0; k < 12; ++k) {
        const float a = float(k) * kPi / 6.0f;
        line({cx + std::cos(a) * 14.0f, 240.0f + std::sin(a) * 14.0f},
             {cx + std::cos(a) * 38.0f, 240.0f + std::sin(a) * 38.0f});
    }
    arch(cx, 350.0f, 470.0f, 34.0f);
    arch(cx, 360.0f, 470.0f, 26.0f);
    line({cx - 150.0f, 470.0f}, {cx + 150.0f, 470.0f});
    // Dimension lines and the title block.
    line({cx - 150.0f, 490.0f}, {cx + 150.0f, 490.0f});
    line({cx - 150.0f, 484.0f}, {cx - 150.0f, 496.0f});
    line({cx + 150.0f, 484.0f}, {cx + 150.0f, 496.0f});
    line({cx + 150.0f, 40.0f}, {cx + 150.0f, 470.0f});
    drawText(l, FontId::SerifItalic, 13.0f, "Élévation de la façade ouest", cx, 506.0f, 0.5f);
    drawText(l, FontId::SerifItalic, 11.0f, "échelle 1:200", cx + 150.0f, 30.0f, 1.0f);
    Layer grid(w, h);
    for (int x = 0; x < w; x += 16)
        grid.taper({float(x), 0.0f}, {float(x), float(h)}, 0.35f, 0.35f);
    for (int y = 0; y < h; y += 16)
        grid.taper({0.0f, float(y)}, {float(w), float(y)}, 0.35f, 0.35f);
    addLayer(c, grid, hex(0x1A2A50), 0.5f);
    addLayer(c, l.blurred(3.0f), hex(0x4070D0), 0.7f);
    addLayer(c, l, hex(0xD8E6FF));
    return c;
}

}  // namespace

Image paintOverlayLayer(const Entry& e) {
    switch (e.index) {
        case 1:
            return toStored(moonLayer(), e);
        case 2:
            return toStored(faceLayer(), e);
        case 3:
            return toStored(titlePlate(), e);
        default:
            return toStored(elevationDrawing(), e);
    }
}

}  // namespace assetgen
