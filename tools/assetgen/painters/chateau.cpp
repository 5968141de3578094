// The château on its hill (colour and black and white), and the gargoyle.
#include <cmath>

#include "tools/assetgen/painters/common.h"
#include "tools/assetgen/painters/painters.h"

namespace assetgen {

namespace {

struct Tower {
    float x, top, bottom, halfWidth, roof;  // roof: height of the cone
};

void addTower(Layer& l, const Tower& t) {
    l.stamp(t.x - t.halfWidth, t.top, t.x + t.halfWidth, t.bottom, [&](V2 p) {
        return sdBox(p, {t.x, (t.top + t.bottom) * 0.5f}, {t.halfWidth, (t.bottom - t.top) * 0.5f});
    });
    // Overhanging conical roof and its finial.
    const float over = t.halfWidth * 1.25f;
    l.polygon({{t.x - over, t.top + 2.0f}, {t.x, t.top - t.roof}, {t.x + over, t.top + 2.0f}});
    l.taper({t.x, t.top - t.roof}, {t.x, t.top - t.roof - 10.0f}, 1.2f, 0.6f);
}

}  // namespace

Image paintChateau(const Entry& e) {
    // Portrait 3:4; the pan shows the middle of the picture from the hill up
    // to the spires, so the castle stands tall in the centre.
    Image c = makeCanvas(512, 0.75f);
    const int w = c.width(), h = c.height();
    const float cx = float(w) * 0.5f;
    paintNightSky(c, 131, 0.75f, 0.5f, 0.8f);
    paintMoon(c, {cx + 62.0f, 70.0f}, 26.0f, 1.0f);

    // The hill, with a winding road.
    Layer hill(w, h);
    hill.stamp(0, 250, float(w), float(h), [&](V2 p) {
        const float ridge = 330.0f + 40.0f * std::pow(std::fabs(p.x - cx) / float(w) * 2.0f, 1.6f) +
                            10.0f * (fbm(p.x * 0.02f, 0.0f, 132, 4) - 0.5f);
        return ridge - p.y;
    });
    // The castle: curtain wall, keep, towers.
    Layer castle(w, h);
    castle.stamp(cx - 120, 250, cx + 120, 345, [&](V2 p) {
        const float wall = sdBox(p, {cx, 300.0f}, {118.0f, 42.0f});
        // Battlements along the top.
        const float merlon = std::fmod(std::fabs(p.x - cx), 12.0f) < 6.0f ? 0.0f : 6.0f;
        return std::max(wall, 258.0f + merlon - p.y);
    });
    const Tower towers[] = {
        {cx, 110.0f, 330.0f, 34.0f, 80.0f},          {cx - 62.0f, 170.0f, 330.0f, 20.0f, 60.0f},
        {cx + 64.0f, 150.0f, 330.0f, 22.0f, 66.0f},  {cx - 112.0f, 220.0f, 335.0f, 15.0f, 44.0f},
        {cx + 114.0f, 225.0f, 335.0f, 15.0f, 42.0f}, {cx - 26.0f, 135.0f, 250.0f, 11.0f, 52.0f},
        {cx + 30.0f, 128.0f, 250.0f, 10.0f, 48.0f},
    };
    for (const Tower& t : towers)
        addTower(castle, t);

    // Stone lit by the moon from the upper right.
    const Image stone = shadeInflated(
        castle, 3.0f, 0.8f, -0.5f, 0.4f,
        [&](int x, int y) {
            const float n = fbm(float(x) * 0.08f, float(y) * 0.08f, 133, 4);
            const float courses = 0.85f + 0.15f * std::sin(float(y) * 0.9f);
            return mix(hex(0x3A4258), hex(0x6A7490), n) * courses;
        },
        hex(0x8FA8E0) * 0.9f, hex(0x0C1020));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float a = castle.at(x, y);
            if (a > 0.0f) c.at(x, y) = mix(c.at(x, y), stone.at(x, y), a);
        }
    // Roofs are darker slate.
    // Lit windows: warm, a few per tower, with glow.
    Rng rng(134);
    Image glow(w, h);
    for (const Tower& t : towers) {
        for (float y = t.top + 14.0f; y < t.bottom - 20.0f; y += 26.0f) {
            if (rng.uniform() < 0.45f) continue;
            const float wx = t.x + (rng.uniform() - 0.5f) * t.halfWidth * 0.6f;
            Layer win(w, h);
            win.stamp(wx - 4, y - 8, wx + 4, y + 8,
                      [&](V2 p) { return sdGothicArch(p, wx, y - 3.0f, y + 7.0f, 3.2f); });
            const float k = 0.7f + 0.5f * rng.uniform();
            addLayer(c, win, hex(0xFFC060), k);
            addLayer(glow, win.blurred(7.0f), pal::kCandle, k * 1.2f);
        }
    }
    for (float x = cx - 100.0f; x < cx + 100.0f; x += 19.0f) {
        if (rng.uniform() < 0.5f) continue;
        Layer win(w, h);
        win.stamp(x - 4, 290, x + 4, 310,
                  [&](V2 p) { return sdGothicArch(p, x, 296.0f, 308.0f, 3.0f); });
        addLayer(c, win, hex(0xFFB050), 0.9f);
        addLayer(glow, win.blurred(6.0f), pal::kCandle, 1.0f);
    }
    c.add(glow);

    // Hill in front of the castle's foot, dark, with trees and a road.
    const Image hillShade = shadeInflated(
        hill, 20.0f, 0.7f, -0.6f, 0.5f,
        [&](int x, int y) {
            return hex(0x161C24) * (0.6f + 0.6f * fbm(float(x) * 0.03f, float(y) * 0.05f, 135, 5));
        },
        hex(0x5A70A0) * 0.6f, Rgb(0.01f));
    Layer trees(w, h);
    Rng tr(136);
    for (int i = 0; i < 70; ++i) {
        const float x = tr.uniform() * float(w);
        const float ridge = 330.0f + 40.0f * std::pow(std::fabs(x - cx) / float(w) * 2.0f, 1.6f);
        const float y = ridge + tr.uniform() * float(h - 330) * 0.9f;
        const float s = 8.0f + 10.0f * tr.uniform() * (y / float(h));
        trees.polygon({{x - s * 0.6f, y}, {x, y - s * 2.4f}, {x + s * 0.6f, y}});
    }
    Layer road(w, h);
    for (int i = 0; i < 40; ++i) {
        const float t0 = float(i) / 40.0f, t1 = float(i + 1) / 40.0f;
        auto at = [&](float t) {
            return V2{cx + 70.0f * std::sin(t * 9.0f) * (0.3f + t), 345.0f + t * float(h - 345)};
        };
        road.taper(at(t0), at(t1), 1.5f + 8.0f * t0, 1.5f + 8.0f * t1);
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float a = hill.at(x, y);
            if (a <= 0.0f) continue;
            Rgb col = hillShade.at(x, y);
            col = mix(col, hex(0x4A5060) * 0.6f, road.at(x, y) * 0.8f);
            col = mix(col, hex(0x05070A), trees.at(x, y));
            c.at(x, y) = mix(c.at(x, y), col, a);
        }
    addMist(c, 137, 0.55f, 0.5f, hex(0x3A4866));
    vignette(c, 0.5f, 0.75f);
    Image out = toStored(c, e);
    if (e.index == 2) out.toGrey();
    return out;
}

Image paintGargoyle(const Entry& e) {
    // Portrait 2:3: a gargoyle crouched on a cathedral ledge, in profile,
    // looking out over the city under the moon.
    Image c = makeCanvas(512, 2.0f / 3.0f);
    const int w = c.width(), h = c.height();
    paintNightSky(c, 141, 0.85f, 0.45f, 0.7f);
    paintMoon(c, {float(w) * 0.72f, 110.0f}, 46.0f, 1.2f);
    // Far spires.
    Layer far(w, h);
    for (int i = 0; i < 6; ++i) {
        const float x = 30.0f + float(i) * 60.0f, top = 300.0f + float((i * 37) % 70);
        far.polygon({{x - 12.0f, 520.0f},
                     {x - 12.0f, top + 30.0f},
                     {x, top},
                     {x + 12.0f, top + 30.0f},
                     {x + 12.0f, 520.0f}});
    }
    paintLayer(c, far, hex(0x0E1424));

    Layer g(w, h);
    g.stamp(0, 0, float(w), float(h), [&](V2 p) {
        const float body =
            sdEllipse(rotate(p - V2{195.0f, 330.0f}, 0.35f), {0.0f, 0.0f}, {78.0f, 52.0f});
        const float haunch = sdEllipse(p, {240.0f, 372.0f}, {48.0f, 44.0f});
        const float chest = sdEllipse(p, {140.0f, 330.0f}, {40.0f, 46.0f});
        const float neck = sdTaper(p, {140.0f, 300.0f}, {100.0f, 255.0f}, 30.0f, 24.0f);
        const float head = sdEllipse(p, {88.0f, 240.0f}, {40.0f, 31.0f});
        const float snout = sdTaper(p, {80.0f, 245.0f}, {30.0f, 262.0f}, 22.0f, 13.0f);
        float d = smin(smin(body, haunch, 20.0f), chest, 20.0f);
        d = smin(d, neck, 14.0f);
        d = smin(d, smin(head, snout, 10.0f), 10.0f);
        // The open mouth of a water spout.
        const float mouth = sdPolygon(p, {{20.0f, 258.0f}, {78.0f, 252.0f}, {20.0f, 280.0f}});
        d = std::max(d, -mouth);
        return d;
    });
    // Horns, brow, wings, legs, tail.
    curveStroke(g, {95.0f, 215.0f}, {120.0f, 180.0f}, {160.0f, 170.0f}, 9.0f, 1.0f, 20);
    curveStroke(g, {78.0f, 214.0f}, {84.0f, 190.0f}, {108.0f, 175.0f}, 6.0f, 0.8f, 16);
    // A folded bat wing: leading edge, then a scalloped trailing edge.
    g.stamp(140, 120, 310, 350, [&](V2 p) {
        float d = sdPolygon(p, {{150.0f, 300.0f},
                                {190.0f, 200.0f},
                                {250.0f, 132.0f},
                                {285.0f, 145.0f},
                                {300.0f, 220.0f},
                                {290.0f, 300.0f},
                                {265.0f, 345.0f},
                                {200.0f, 330.0f}});
        for (int k = 0; k < 3; ++k)
            d = std::max(
                d, -sdCircle(p, {318.0f - float(k) * 6.0f, 190.0f + float(k) * 55.0f}, 24.0f));
        return d;
    });
    for (float x : {135.0f, 165.0f}) {
        g.taper({x, 340.0f}, {x - 14.0f, 405.0f}, 15.0f, 11.0f);
        for (int k = 0; k < 3; ++k)
            curveStroke(g, {x - 14.0f, 405.0f}, {x - 26.0f + float(k) * 8.0f, 408.0f},
                        {x - 30.0f + float(k) * 9.0f, 418.0f}, 5.0f, 0.8f, 8);
    }
    g.taper({250.0f, 390.0f}, {262.0f, 410.0f}, 22.0f, 14.0f);
    curveStroke(g, {280.0f, 380.0f}, {340.0f, 400.0f}, {318.0f, 470.0f}, 12.0f, 2.0f, 30);
    // Wing ribs are carved grooves.
    Layer grooves(w, h);
    for (int k = 0; k < 4; ++k)
        curveStroke(grooves, {200.0f, 320.0f}, {220.0f + float(k) * 12.0f, 240.0f},
                    {250.0f + float(k) * 12.0f, 160.0f + float(k) * 15.0f}, 1.6f, 1.0f, 16);

    const Image stone = shadeInflated(
        g, 10.0f, 0.75f, -0.55f, 0.45f,
        [&](int x, int y) {
            const float n = fbm(float(x) * 0.05f, float(y) * 0.05f, 142, 6);
            const float lichen =
                smoothstep(0.6f, 0.8f, fbm(float(x) * 0.02f, float(y) * 0.02f, 143, 4));
            const float groove = grooves.at(x, y);
            return mix(hex(0x6C6A6A), hex(0x5A6A48), lichen * 0.5f) * (0.6f + 0.6f * n) *
                   (1.0f - 0.6f * groove);
        },
        hex(0xB8C8F0), hex(0x101420));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float a = g.at(x, y);
            if (a > 0.0f) c.at(x, y) = mix(c.at(x, y), stone.at(x, y), a);
        }
    // An ember of an eye.
    addGlow(c, {84.0f, 232.0f}, 3.0f, hex(0xFF7020), 0.8f);
    // The ledge and the parapet it sits on.
    Layer ledge(w, h);
    ledge.stamp(0, 410, float(w), float(h), [&](V2 p) {
        return std::min(sdBox(p, {float(w) * 0.5f, 430.0f}, {float(w), 14.0f}),
                        sdBox(p, {float(w) * 0.5f, 490.0f}, {float(w) * 0.45f, 60.0f}));
    });
    const Image ledgeShade = shadeInflated(
        ledge, 4.0f, 0.6f, -0.8f, 0.5f,
        [&](int x, int y) {
            float shade = 0.0f;
            const float b =
                stoneBlocks(float(x) / float(w), float(y) / float(h), 144, 4, 12, 0.06f, &shade);
            return hex(0x5A5854) * (0.4f + 0.4f * b + 0.2f * shade);
        },
        hex(0x9FB0E0) * 0.8f, hex(0x0A0C14));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float a = ledge.at(x, y);
            if (a > 0.0f) c.at(x, y) = mix(c.at(x, y), ledgeShade.at(x, y), a);
        }
    vignette(c, 0.5f, 0.66f);
    return toStored(c, e);
}

}  // namespace assetgen
