// IMG01..IMG09: the slide show's nine night pictures, portrait 3:4.
#include <cmath>

#include "tools/assetgen/painters/common.h"
#include "tools/assetgen/painters/painters.h"

namespace assetgen {

namespace {

constexpr float kAspect = 0.75f;

void over(Image& c, const Layer& l, const Image& colour) {
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            const float a = l.at(x, y);
            if (a > 0.0f) c.at(x, y) = mix(c.at(x, y), colour.at(x, y), a);
        }
}

Image moonOverRuins() {
    Image c = makeCanvas(512, kAspect);
    const int w = c.width(), h = c.height();
    paintNightSky(c, 201, 0.8f, 0.5f, 0.6f);
    const V2 moon{float(w) * 0.5f, 170.0f};
    paintMoon(c, moon, 64.0f, 1.5f);
    // The ruined abbey front: a broken gable whose empty lancets frame the
    // moon, and a lone arch standing to the right.
    Layer ruin(w, h);
    const float cx = float(w) * 0.5f;
    ruin.stamp(0, 0, float(w), float(h), [&](V2 p) {
        const float gable = sdPolygon(p, {{cx - 150.0f, 520.0f},
                                          {cx - 150.0f, 250.0f},
                                          {cx - 120.0f, 230.0f},
                                          {cx - 70.0f, 120.0f},
                                          {cx - 40.0f, 96.0f},
                                          {cx - 10.0f, 128.0f},
                                          {cx + 20.0f, 108.0f},
                                          {cx + 60.0f, 170.0f},
                                          {cx + 100.0f, 250.0f},
                                          {cx + 110.0f, 320.0f},
                                          {cx + 110.0f, 520.0f}});
        float d = gable;
        // Jagged broken top.
        d = std::max(d, 140.0f + 40.0f * fbm(p.x * 0.04f, 0.0f, 205, 3) - p.y +
                            60.0f * (std::fabs(p.x - cx) > 60.0f));
        d = std::max(d, -sdGothicArch(p, cx - 5.0f, 200.0f, 420.0f, 42.0f));
        d = std::max(d, -sdGothicArch(p, cx - 95.0f, 290.0f, 430.0f, 22.0f));
        d = std::max(d, -sdGothicArch(p, cx + 72.0f, 300.0f, 430.0f, 20.0f));
        // The standing arch of the vanished nave.
        const float pier = std::min(sdBox(p, {cx + 150.0f, 420.0f}, {10.0f, 100.0f}),
                                    sdBox(p, {cx + 230.0f, 420.0f}, {10.0f, 100.0f}));
        const float archRing = std::max(
            std::fabs(sdGothicArch(p, cx + 190.0f, 330.0f, 520.0f, 40.0f)) - 9.0f, p.y - 330.0f);
        return std::min({d, pier, archRing});
    });
    // Tracery left in the middle lancet.
    ruin.taper({cx - 5.0f, 170.0f}, {cx - 5.0f, 420.0f}, 3.0f, 3.0f);
    ruin.stamp(cx - 40, 150, cx + 30, 215, [&](V2 p) {
        return std::fabs(sdCircle(p, {cx - 5.0f, 180.0f}, 20.0f)) - 2.5f;
    });
    paintSilhouette(c, ruin, hex(0x05060C), hex(0x7088C0), {0.0f, -1.0f}, 2.5f);
    // Gravestones and grass in front.
    Layer ground(w, h);
    ground.stamp(0, 430, float(w), float(h),
                 [&](V2 p) { return 452.0f + 6.0f * std::sin(p.x * 0.05f) - p.y; });
    Rng rng(206);
    for (int i = 0; i < 7; ++i) {
        const float x = rng.range(10.0f, float(w) - 10.0f), y = rng.range(440.0f, 470.0f),
                    s = rng.range(8.0f, 16.0f);
        if (i % 3 == 0) {
            ground.taper({x, y}, {x, y - s * 2.4f}, s * 0.25f, s * 0.25f);
            ground.taper({x - s * 0.8f, y - s * 1.7f}, {x + s * 0.8f, y - s * 1.7f}, s * 0.22f,
                         s * 0.22f);
        } else {
            ground.stamp(x - s, y - s * 2.5f, x + s, y,
                         [&](V2 p) { return sdGothicArch(p, x, y - s * 1.6f, y, s * 0.6f); });
        }
    }
    paintSilhouette(c, ground, hex(0x030406), hex(0x4A5A80), {0.0f, -1.0f}, 1.5f);
    addMist(c, 204, 0.72f, 0.7f, hex(0x5A6A90));
    vignette(c, 0.5f, kAspect);
    return c;
}

Image bareTrees() {
    Image c = makeCanvas(512, kAspect);
    const int w = c.width(), h = c.height();
    c.shade([](float u, float v) {
        const float glow =
            std::exp(-((u - 0.6f) * (u - 0.6f) * 2.0f + (v - 0.3f) * (v - 0.3f)) * 6.0f);
        return mix(hex(0x0A1020), hex(0x3A4A70), glow) + hex(0xC0D0F0) * (glow * glow * 0.3f);
    });
    // Three rows of trees, the far ones paler in the mist.
    const float rows[3] = {0.45f, 0.7f, 1.0f};
    for (int r = 0; r < 3; ++r) {
        Layer trees(w, h);
        Rng rng(210 + std::uint32_t(r));
        const int count = 3 - r + 2;
        for (int i = 0; i < count; ++i) {
            const float x = (float(i) + rng.range(0.1f, 0.9f)) * float(w) / float(count);
            const float base = 350.0f + 60.0f * float(r) + rng.range(0.0f, 30.0f);
            bareTree(trees, {x, base + 200.0f}, (260.0f + 140.0f * float(r)) * rows[r],
                     4.0f + 4.0f * float(r), 211 + std::uint32_t(r * 10 + i), 6 + r);
        }
        trees.stamp(0, 0, float(w), float(h),
                    [&](V2 p) { return 380.0f + 60.0f * float(r) - p.y; });
        const Rgb col = mix(hex(0x3A4A6A), hex(0x020305), rows[r]);
        paintLayer(c, trees, col);
        addMist(c, 215 + std::uint32_t(r), 0.3f + 0.15f * float(r), 0.35f, hex(0x44557A));
    }
    return c;
}

Image ravenAndMoon() {
    Image c = makeCanvas(512, kAspect);
    const int w = c.width(), h = c.height();
    paintNightSky(c, 221, 1.0f, 0.4f, 0.3f);
    const V2 moon{float(w) * 0.55f, 210.0f};
    paintMoon(c, moon, 130.0f, 1.0f);
    Layer sil(w, h);
    // A gnarled branch across the moon.
    curveStroke(sil, {-10.0f, 330.0f}, {180.0f, 280.0f}, {float(w) + 10.0f, 310.0f}, 11.0f, 5.0f,
                40);
    curveStroke(sil, {250.0f, 295.0f}, {300.0f, 250.0f}, {340.0f, 240.0f}, 4.0f, 1.0f, 20);
    curveStroke(sil, {90.0f, 310.0f}, {70.0f, 260.0f}, {40.0f, 240.0f}, 4.0f, 1.0f, 20);
    // The raven, perched, head turned to the left.
    const V2 body{200.0f, 245.0f};
    sil.stamp(0, 0, float(w), float(h), [&](V2 p) {
        const float b = sdEllipse(rotate(p - body, -0.5f), {0.0f, 0.0f}, {24.0f, 44.0f});
        const float head = sdCircle(p, body + V2{-14.0f, -44.0f}, 15.0f);
        const float beak = sdPolygon(
            p, {body + V2{-26.0f, -50.0f}, body + V2{-52.0f, -40.0f}, body + V2{-24.0f, -38.0f}});
        const float tail = sdPolygon(p, {body + V2{10.0f, 28.0f}, body + V2{40.0f, 80.0f},
                                         body + V2{22.0f, 84.0f}, body + V2{0.0f, 36.0f}});
        return smin(smin(smin(b, head, 8.0f), beak, 2.0f), tail, 6.0f);
    });
    sil.taper(body + V2{-4.0f, 34.0f}, body + V2{-6.0f, 48.0f}, 2.0f, 1.5f);
    sil.taper(body + V2{6.0f, 34.0f}, body + V2{8.0f, 48.0f}, 2.0f, 1.5f);
    paintSilhouette(c, sil, hex(0x020204), hex(0x5A6A90), {1.0f, -0.5f}, 3.0f);
    addGlow(c, body + V2{-18.0f, -47.0f}, 2.0f, hex(0xD0E0FF), 0.6f);
    vignette(c, 0.6f, kAspect);
    return c;
}

Image roseWindow() {
    Image c = makeCanvas(512, kAspect);
    const int w = c.width(), h = c.height();
    const V2 centre{float(w) * 0.5f, 220.0f};
    const float R = 150.0f;
    // Dark stone wall around it.
    c.shade([&](float u, float v) {
        float s = 0.0f;
        const float b = stoneBlocks(u * 1.5f, v * 2.0f, 231, 5, 14, 0.05f, &s);
        return hex(0x16141A) * (0.5f + 0.5f * b + 0.3f * s);
    });
    const Rgb glass[6] = {hex(0xC01828), hex(0x1838C0), hex(0xE0A020),
                          hex(0x20A050), hex(0x8020A0), hex(0x2080D0)};
    Image lit(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const V2 p{float(x) + 0.5f, float(y) + 0.5f};
            const V2 d = p - centre;
            const float r = length(d) / R, a = std::atan2(d.y, d.x);
            if (r > 1.06f) continue;
            const float petals = 12.0f;
            const float sector = std::floor((a / (2.0f * kPi) + 0.5f) * petals);
            const float fa = (a / (2.0f * kPi) + 0.5f) * petals - sector;
            // Rings of panes: centre, petals, outer ring of roundels.
            int ring = r < 0.22f ? 0 : r < 0.62f ? 1 : 2;
            float lead = 0.0f;
            lead = std::max(lead, smoothstep(0.03f, 0.0f, std::fabs(r - 0.22f)));
            lead = std::max(lead, smoothstep(0.03f, 0.0f, std::fabs(r - 0.62f)));
            lead = std::max(lead, smoothstep(0.05f, 0.0f, std::fabs(r - 1.0f)) * 1.0f);
            if (ring > 0)
                lead = std::max(lead, smoothstep(0.04f, 0.0f, std::min(fa, 1.0f - fa) * r * 1.2f));
            if (ring == 1) {
                // Trefoil curves inside each petal.
                const float pr = std::fabs(fa - 0.5f) * 2.0f;
                lead = std::max(lead, smoothstep(0.05f, 0.0f, std::fabs(pr - (r - 0.22f) * 1.6f)));
            }
            if (ring == 2) {
                const V2 rc = centre + V2{std::cos((sector + 0.5f) / petals * 2.0f * kPi - kPi),
                                          std::sin((sector + 0.5f) / petals * 2.0f * kPi - kPi)} *
                                           (R * 0.81f);
                lead =
                    std::max(lead, smoothstep(3.0f, 0.0f, std::fabs(length(p - rc) - R * 0.14f)));
            }
            const int idx = (int(sector) * 7 + ring * 3 + (r > 0.81f ? 1 : 0)) % 6;
            Rgb g = glass[(idx + 6) % 6] * (0.45f + 0.7f * fbm(p.x * 0.08f, p.y * 0.08f, 232, 3)) *
                    (1.0f - 0.35f * r);
            if (ring == 0) g = hex(0xF0C040) * 1.2f;
            const float cov = cover((r - 1.0f) * R, 1.5f);
            const Rgb pane = g * (1.0f - lead) * 0.85f + hex(0x0A0808) * lead;
            lit.at(x, y) = pane * cov;
            c.at(x, y) = mix(c.at(x, y), pane, cov);
        }
    lit.blur(24.0f);
    c.add(lit, 0.6f);
    // Light falling in a shaft below the window.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float t = (float(y) - (centre.y + R)) / float(h);
            if (t < 0.0f) continue;
            const float spread = 80.0f + t * 300.0f;
            const float k =
                std::exp(-std::pow((float(x) - centre.x) / spread, 2.0f)) * (1.0f - t * 1.5f);
            c.at(x, y) += hex(0x8060A0) * (0.12f * std::max(0.0f, k));
        }
    return c;
}

Image stoneStair() {
    Image c = makeCanvas(512, kAspect);
    const int w = c.width(), h = c.height();
    const float cx = float(w) * 0.5f;
    const V2 light{cx + 20.0f, 90.0f};
    // Steps in perspective: each a band, narrower and thinner towards the top.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float v = float(y) / float(h);
            const float depth = 1.0f / (0.15f + (v - 0.12f) * 1.6f);  // larger far up
            const float halfWidth = 150.0f / (0.6f + depth * 0.25f);
            const float dx = float(x) - cx;
            Rgb col;
            const float dist = length(V2{float(x), float(y)} - light);
            const float warm = std::exp(-dist / 170.0f);
            if (v > 0.12f && std::fabs(dx) < halfWidth) {
                const float stepPos = depth * 3.0f;
                const float f = stepPos - std::floor(stepPos);
                const float riser = smoothstep(0.0f, 0.12f, f) * smoothstep(0.55f, 0.4f, f);
                const float n = fbm(float(x) * 0.04f, stepPos * 3.0f, 241, 4);
                const Rgb stone = hex(0x6A5E50) * (0.6f + 0.6f * n);
                col = stone * (riser > 0.5f ? 0.55f : 1.0f);
                col *= 0.08f + 1.4f * warm;
                // Worn centres catch more light.
                col *= 1.0f + 0.2f * std::exp(-dx * dx / (halfWidth * halfWidth * 0.2f));
            } else {
                // The walls of the stairwell.
                float s = 0.0f;
                const float b =
                    stoneBlocks(float(x) / float(w) * 2.0f, v * 3.0f, 242, 3, 12, 0.06f, &s);
                col = hex(0x3A3028) * (0.5f + 0.4f * b + 0.2f * s) * (0.06f + 1.1f * warm);
            }
            c.at(x, y) = col;
        }
    // The doorway at the top, full of candlelight.
    Layer door(w, h);
    door.stamp(cx - 60, 0, cx + 60, 120,
               [&](V2 p) { return sdGothicArch(p, cx, 40.0f, 110.0f, 36.0f); });
    addLayer(c, door, hex(0xFFB060), 1.1f);
    addLayer(c, door.blurred(30.0f), hex(0xFF9030), 0.8f);
    paintCandle(c, {cx + 60.0f, 200.0f}, 6.0f, 30.0f, 8.0f);
    vignette(c, 0.6f, kAspect);
    return c;
}

Image gothicDoor() {
    Image c = makeCanvas(512, kAspect);
    const int w = c.width(), h = c.height();
    const float cx = float(w) * 0.5f;
    const V2 lantern{cx + 110.0f, 120.0f};
    c.shade([&](float u, float v) {
        float s = 0.0f;
        const float b = stoneBlocks(u * 1.5f, v * 2.0f, 251, 4, 12, 0.05f, &s);
        const V2 p{u * float(w), v * float(h)};
        const float warm = std::exp(-length(p - lantern) / 160.0f);
        return hex(0x4A4440) * (0.5f + 0.4f * b + 0.2f * s) * (0.08f + 1.3f * warm);
    });
    Layer arch(w, h);
    arch.stamp(0, 0, float(w), float(h),
               [&](V2 p) { return sdGothicArch(p, cx, 210.0f, 480.0f, 95.0f); });
    Layer frame(w, h);
    frame.stamp(0, 0, float(w), float(h),
                [&](V2 p) { return sdGothicArch(p, cx, 210.0f, 490.0f, 112.0f); });
    Image wood(w, h);
    wood.shade([&](float u, float v) {
        const V2 p{u * float(w), v * float(h)};
        const float plank = std::fmod(p.x - (cx - 95.0f), 38.0f);
        const float seam = smoothstep(2.5f, 0.0f, std::min(plank, 38.0f - plank));
        const float grainv = fbm(p.x * 0.08f, p.y * 0.008f, 252, 5);
        const float warm = std::exp(-length(p - lantern) / 200.0f);
        Rgb col = hex(0x4A2A14) * (0.6f + 0.6f * grainv) * (1.0f - 0.7f * seam);
        // Iron straps with rivets.
        for (float sy : {270.0f, 360.0f, 440.0f}) {
            const float strap = smoothstep(1.0f, 0.0f, std::fabs(p.y - sy) - 7.0f);
            const float rivet =
                smoothstep(3.0f, 2.0f, length(V2{std::fmod(p.x, 24.0f) - 12.0f, p.y - sy}));
            col = mix(col, hex(0x2A2C30) * (1.0f + rivet), strap);
        }
        return col * (0.1f + 1.5f * warm);
    });
    Image stone(w, h);
    stone.shade([&](float u, float v) {
        const V2 p{u * float(w), v * float(h)};
        const float warm = std::exp(-length(p - lantern) / 170.0f);
        return hex(0x6A625A) * (0.6f + 0.4f * fbm(p.x * 0.05f, p.y * 0.05f, 253, 4)) *
               (0.1f + 1.4f * warm);
    });
    over(c, frame, stone);
    over(c, arch, wood);
    // Ring handle.
    Layer ring(w, h);
    ring.stamp(cx + 40, 330, cx + 80, 380, [&](V2 p) {
        return std::fabs(sdCircle(p, {cx + 60.0f, 356.0f}, 14.0f)) - 2.5f;
    });
    paintLayer(c, ring, hex(0x5A5048));
    // The lantern: bracket, cage and flame.
    Layer cage(w, h);
    cage.taper({lantern.x + 40.0f, lantern.y - 50.0f}, {lantern.x, lantern.y - 50.0f}, 3.0f, 3.0f);
    cage.taper({lantern.x, lantern.y - 50.0f}, {lantern.x, lantern.y - 30.0f}, 2.0f, 2.0f);
    cage.polygon({{lantern.x - 20.0f, lantern.y - 20.0f},
                  {lantern.x, lantern.y - 36.0f},
                  {lantern.x + 20.0f, lantern.y - 20.0f}});
    cage.stamp(lantern.x - 18, lantern.y - 22, lantern.x + 18, lantern.y + 30, [&](V2 p) {
        return std::fabs(sdBox(p, {lantern.x, lantern.y + 4.0f}, {16.0f, 24.0f})) - 2.0f;
    });
    addGlow(c, lantern, 40.0f, pal::kCandle, 0.9f);
    paintCandle(c, {lantern.x, lantern.y + 12.0f}, 5.0f, 12.0f, 9.0f);
    paintLayer(c, cage, hex(0x101010));
    addGlow(c, {lantern.x, lantern.y}, 120.0f, pal::kCandle, 0.15f);
    return c;
}

Image candles() {
    Image c = makeCanvas(512, kAspect);
    const int w = c.width(), h = c.height();
    c.shade([](float, float v) { return mix(hex(0x060406), hex(0x140A08), v); });
    // The altar: a cloth-covered table.
    Layer altar(w, h);
    altar.stamp(0, 360, float(w), float(h), [&](V2 p) {
        return sdBox(p, {float(w) * 0.5f, 440.0f}, {float(w) * 0.45f, 80.0f});
    });
    Image cloth(w, h);
    cloth.shade([&](float u, float v) {
        const float folds =
            0.6f + 0.4f * std::sin(u * 60.0f + 3.0f * fbm(u * 4.0f, v * 2.0f, 261, 3));
        return hex(0x5A0E14) * folds * (1.0f - 0.8f * smoothstep(0.72f, 1.0f, v)) * 0.8f;
    });
    over(c, altar, cloth);
    struct Candle {
        float x, top, height, width;
    };
    const Candle cs[] = {{70, 250, 120, 12}, {130, 300, 70, 10},  {192, 200, 170, 14},
                         {255, 280, 90, 11}, {315, 240, 130, 12}, {165, 330, 40, 9},
                         {230, 320, 50, 9}};
    for (const Candle& k : cs)
        paintCandle(c, {k.x, k.top}, k.width, k.height, 11.0f);
    // Drips of wax on the cloth edge and a warm bloom.
    bloom(c, 0.7f, 18.0f, 0.6f);
    vignette(c, 0.5f, kAspect);
    return c;
}

Image carnivalMask() {
    Image c = makeCanvas(512, kAspect);
    const int w = c.width(), h = c.height();
    const float cx = float(w) * 0.5f;
    c.shade([](float u, float v) {
        const float r = std::hypot((u - 0.5f) * 0.75f, v - 0.45f);
        return hex(0x1A1030) * std::exp(-r * r * 8.0f) + hex(0x020206);
    });
    Layer mask(w, h);
    mask.stamp(0, 0, float(w), float(h), [&](V2 p) {
        const float face = sdEllipse(p, {cx, 250.0f}, {105.0f, 140.0f});
        const float chin = sdEllipse(p, {cx, 330.0f}, {70.0f, 70.0f});
        float d = smin(face, chin, 30.0f);
        for (float side : {-1.0f, 1.0f}) {
            const V2 eye{cx + 42.0f * side, 225.0f};
            const float hole =
                sdEllipse(rotate(p - eye, 0.25f * side), {0.0f, 0.0f}, {26.0f, 12.0f});
            d = std::max(d, -hole);
        }
        // Lips slightly parted.
        d = std::max(d, -sdEllipse(p, {cx, 345.0f}, {22.0f, 3.5f}));
        return d;
    });
    const Image lit = shadeInflated(
        mask, 24.0f, -0.5f, -0.6f, 0.65f,
        [&](int x, int y) {
            const float fy = float(y);
            // Gilded brows and a painted tear.
            float gold = 0.0f;
            for (float side : {-1.0f, 1.0f}) {
                const V2 p{float(x), fy};
                gold = std::max(gold, smoothstep(4.0f, 1.0f,
                                                 std::fabs(sdEllipse(p, {cx + 42.0f * side, 220.0f},
                                                                     {38.0f, 22.0f}))));
            }
            const float tear =
                smoothstep(5.0f, 2.0f, sdCircle({float(x), fy}, {cx + 44.0f, 268.0f}, 4.0f));
            Rgb base = hex(0xF2EEE8);
            base = mix(base, hex(0xE0B050), gold);
            base = mix(base, hex(0x101040), tear);
            return base;
        },
        hex(0xFFF8F0), hex(0x202030));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float a = mask.at(x, y);
            if (a > 0.0f) c.at(x, y) = mix(c.at(x, y), lit.at(x, y), a);
        }
    // Ribbons trailing from the temples.
    Layer ribbon(w, h);
    for (float side : {-1.0f, 1.0f}) {
        curveStroke(ribbon, {cx + 100.0f * side, 220.0f}, {cx + 160.0f * side, 300.0f},
                    {cx + 120.0f * side, 470.0f}, 5.0f, 2.0f, 30);
        curveStroke(ribbon, {cx + 100.0f * side, 230.0f}, {cx + 140.0f * side, 330.0f},
                    {cx + 160.0f * side, 440.0f}, 4.0f, 1.5f, 30);
    }
    paintLayer(c, ribbon, hex(0x6A1020));
    return c;
}

Image bellTower() {
    Image c = makeCanvas(512, kAspect);
    const int w = c.width(), h = c.height();
    const float cx = float(w) * 0.45f;
    paintNightSky(c, 291, 0.9f, 0.55f, 0.6f);
    paintMoon(c, {float(w) * 0.78f, 90.0f}, 34.0f, 1.0f);
    Layer tower(w, h);
    tower.stamp(0, 0, float(w), float(h), [&](V2 p) {
        float d = sdBox(p, {cx, 370.0f}, {58.0f, 220.0f});
        d = std::min(d, sdBox(p, {cx, 160.0f}, {66.0f, 8.0f}));
        d = std::min(d, sdPolygon(p, {{cx - 66.0f, 152.0f}, {cx, 10.0f}, {cx + 66.0f, 152.0f}}));
        return d;
    });
    tower.taper({cx, 10.0f}, {cx, -10.0f}, 1.5f, 1.0f);
    // Pinnacles at the corners.
    for (float side : {-1.0f, 1.0f})
        tower.polygon({{cx + 50.0f * side, 160.0f},
                       {cx + 62.0f * side, 110.0f},
                       {cx + 74.0f * side, 160.0f}});
    Image stone(w, h);
    stone.shade([&](float u, float v) {
        float s = 0.0f;
        const float b = stoneBlocks(u * 3.0f, v * 4.0f, 292, 3, 20, 0.06f, &s);
        const float moonSide = smoothstep(cx - 58.0f, cx + 58.0f, u * float(w));
        return hex(0x2A3040) * (0.6f + 0.3f * b + 0.2f * s) * (0.5f + 0.9f * moonSide);
    });
    over(c, tower, stone);
    // The belfry: an opening full of warm light, the bell hanging inside.
    Layer opening(w, h);
    opening.stamp(cx - 40, 170, cx + 40, 270,
                  [&](V2 p) { return sdGothicArch(p, cx, 205.0f, 265.0f, 32.0f); });
    addLayer(c, opening, hex(0xFFA040), 0.95f);
    Layer bell(w, h);
    bell.stamp(cx - 30, 190, cx + 30, 260, [&](V2 p) {
        const float t = clamp01((p.y - 200.0f) / 50.0f);
        const float halfW = 8.0f + 16.0f * std::pow(t, 1.6f);
        return std::max(std::fabs(p.x - cx) - halfW, std::fabs(p.y - 226.0f) - 25.0f);
    });
    paintLayer(c, bell, hex(0x3A2410));
    addGlow(c, {cx, 235.0f}, 45.0f, hex(0xFF9030), 0.35f);
    // Small lit windows lower down and the rooftops of the village.
    addGlow(c, {cx - 20.0f, 360.0f}, 3.0f, pal::kCandle, 1.0f);
    Layer roofs(w, h);
    Rng rng(293);
    for (int i = 0; i < 9; ++i) {
        const float x = float(i) * 48.0f + rng.range(-10.0f, 10.0f),
                    top = 420.0f + rng.range(0.0f, 40.0f);
        roofs.polygon({{x - 36.0f, 520.0f},
                       {x - 36.0f, top + 20.0f},
                       {x, top},
                       {x + 36.0f, top + 20.0f},
                       {x + 36.0f, 520.0f}});
    }
    paintLayer(c, roofs, hex(0x05060A));
    for (int i = 0; i < 6; ++i)
        addGlow(c, {rng.range(0.0f, float(w)), rng.range(460.0f, 500.0f)}, 2.5f, pal::kSodium,
                0.9f);
    return c;
}

}  // namespace

Image paintSlide(const Entry& e) {
    Image c;
    switch (e.index) {
        case 1:
            c = moonOverRuins();
            break;
        case 2:
            c = bareTrees();
            break;
        case 3:
            c = ravenAndMoon();
            break;
        case 4:
            c = roseWindow();
            break;
        case 5:
            c = stoneStair();
            break;
        case 6:
            c = gothicDoor();
            break;
        case 7:
            c = candles();
            break;
        case 8:
            c = carnivalMask();
            break;
        default:
            c = bellTower();
            break;
    }
    grain(c, 0.015f, 299 + unsigned(e.index));
    return toStored(c, e);
}

}  // namespace assetgen
