// IMG01..IMG09: the slide show's nine night pictures. The slide show
// shows each picture square on screen and zooms into it, so the canvas is
// square and the subject sits in its middle: at first about 80% of the
// width and 60% of the height is in view, at the end of a slide half of it.
#include <algorithm>
#include <cmath>

#include "tools/assetgen/painters/common.h"
#include "tools/assetgen/painters/painters.h"

namespace assetgen {

namespace {

constexpr int kSize = 512;
// The exponent of the slides' tone curve 1 - (1 - v)^k (1: unchanged).
constexpr double kSlideLift = 1.8;

void over(Image& c, const Layer& l, const Image& colour) {
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            const float a = l.at(x, y);
            if (a > 0.0f) c.at(x, y) = mix(c.at(x, y), colour.at(x, y), a);
        }
}

// Places a drawing made in its own units onto the canvas: point from maps
// to point to, lengths are scaled by s.
struct Place {
    V2 from, to;
    float s = 1.0f;
    V2 operator()(float x, float y) const { return to + (V2{x, y} - from) * s; }
    V2 operator()(V2 p) const { return to + (p - from) * s; }
    float operator[](float length) const { return length * s; }
    V2 back(V2 p) const { return from + (p - to) * (1.0f / s); }
    // A distance function of drawing units as one of canvas pixels.
    template <class F>
    auto sdf(F f) const {
        // Points go from pixels to drawing units and the distance comes back to pixels, so soft
        // edges keep their width at other scales: 10 units away at s = 0.8 is 8 pixels. f and the
        // Place are copied into the result, but what f itself captured by reference must still be
        // alive when the result is called.
        return [f, pl = *this](V2 p) { return f(pl.back(p)) * pl.s; };
    }
};

Image moonOverRuins() {
    Image c(kSize, kSize);
    const int w = c.width(), h = c.height();
    paintNightSky(c, 201, 0.8f, 0.5f, 0.6f);
    // Drawn in a 384-wide frame centred on the canvas, a little smaller.
    const Place P{{192.0f, 300.0f}, {256.0f, 312.0f}, 0.8f};
    const float cx = 192.0f;
    paintMoon(c, P(cx, 170.0f), P[64.0f], 1.2f);
    // The ruined abbey front: a broken gable whose empty lancets frame the
    // moon, a lone arch standing to the right and a broken wall to the left.
    Layer ruin(w, h);
    ruin.stamp(0, 0, float(w), float(h), P.sdf([&](V2 p) {
        const float gable = sdPolygon(p, {{cx - 150.0f, 620.0f},
                                          {cx - 150.0f, 250.0f},
                                          {cx - 120.0f, 230.0f},
                                          {cx - 70.0f, 120.0f},
                                          {cx - 40.0f, 96.0f},
                                          {cx - 10.0f, 128.0f},
                                          {cx + 20.0f, 108.0f},
                                          {cx + 60.0f, 170.0f},
                                          {cx + 100.0f, 250.0f},
                                          {cx + 110.0f, 320.0f},
                                          {cx + 110.0f, 620.0f}});
        float d = gable;
        // Jagged broken top.
        d = std::max(d, 140.0f + 40.0f * fbm(p.x * 0.04f, 0.0f, 205, 3) - p.y +
                            60.0f * (std::fabs(p.x - cx) > 60.0f));
        // The maximum with a negated shape cuts that shape out: inside the lancet its distance is
        // negative, so the negated value is positive and counts as outside.
        d = std::max(d, -sdGothicArch(p, cx - 5.0f, 200.0f, 420.0f, 42.0f));
        d = std::max(d, -sdGothicArch(p, cx - 95.0f, 290.0f, 430.0f, 22.0f));
        d = std::max(d, -sdGothicArch(p, cx + 72.0f, 300.0f, 430.0f, 20.0f));
        // The standing arch of the vanished nave.
        const float pier = std::min(sdBox(p, {cx + 150.0f, 440.0f}, {10.0f, 120.0f}),
                                    sdBox(p, {cx + 230.0f, 440.0f}, {10.0f, 120.0f}));
        // A band 18 units wide, 31 to 49 from the arch's axis at the springing, kept only above
        // row 330. The two piers span 30 to 50 on either side and so carry its ends.
        const float archRing = std::max(
            std::fabs(sdGothicArch(p, cx + 190.0f, 330.0f, 520.0f, 40.0f)) - 9.0f, p.y - 330.0f);
        // A stretch of aisle wall on the left, its top broken away.
        float wall = sdBox(p, {cx - 235.0f, 470.0f}, {55.0f, 150.0f});
        // The slope term grows from 0 at the wall's left edge to 55 at its right, so the broken
        // top falls towards the right.
        wall = std::max(wall, 360.0f + 45.0f * fbm(p.x * 0.05f, 3.0f, 207, 3) +
                                  0.5f * (p.x - (cx - 290.0f)) - p.y);
        wall = std::max(wall, -sdGothicArch(p, cx - 235.0f, 420.0f, 500.0f, 20.0f));
        return std::min({d, pier, archRing, wall});
    }));
    // Tracery left in the middle lancet.
    ruin.taper(P(cx - 5.0f, 170.0f), P(cx - 5.0f, 420.0f), P[3.0f], P[3.0f]);
    // The tracery is added after the lancet has been cut; inside the distance function above, the
    // cut would have removed it.
    ruin.stamp(0, 0, float(w), float(h), P.sdf([&](V2 p) {
        return std::fabs(sdCircle(p, {cx - 5.0f, 180.0f}, 20.0f)) - 2.5f;
    }));
    paintSilhouette(c, ruin, hex(0x05060C), hex(0x7088C0), {0.0f, -1.0f}, 2.5f);
    // Gravestones and grass in front.
    Layer ground(w, h);
    ground.stamp(0, 0, float(w), float(h),
                 P.sdf([&](V2 p) { return 452.0f + 6.0f * std::sin(p.x * 0.05f) - p.y; }));
    Rng rng(206);
    for (int i = 0; i < 10; ++i) {
        const float x = rng.range(-70.0f, 454.0f);
        const float y = rng.range(440.0f, 470.0f);
        const float s = rng.range(8.0f, 16.0f);
        // i = 0, 3, 6 and 9 give crosses, the others slabs. For s = 10 a cross is 24 units tall
        // with a bar 16 wide at 17 up. The graves share the ground's layer, so a foot set lower
        // than the ground line vanishes into it.
        if (i % 3 == 0) {
            ground.taper(P(x, y), P(x, y - s * 2.4f), P[s * 0.25f], P[s * 0.25f]);
            ground.taper(P(x - s * 0.8f, y - s * 1.7f), P(x + s * 0.8f, y - s * 1.7f), P[s * 0.22f],
                         P[s * 0.22f]);
        } else {
            ground.stamp(0, 0, float(w), float(h), P.sdf([&](V2 p) {
                return sdGothicArch(p, x, y - s * 1.6f, y, s * 0.6f);
            }));
        }
    }
    paintSilhouette(c, ground, hex(0x030406), hex(0x4A5A80), {0.0f, -1.0f}, 1.5f);
    addMist(c, 204, 0.7f, 0.6f, hex(0x4A5A80));
    vignette(c, 0.6f);
    return c;
}

// The rows are painted far to near, with mist after each, so the farthest row lies under three
// veils of mist and the nearest under one. The factors in rows set both the size and the darkness
// of a row; the last, 1.0, gives the full near-black colour.
Image bareTrees() {
    Image c(kSize, kSize);
    const int w = c.width(), h = c.height();
    c.shade([](float u, float v) {
        const float glow =
            std::exp(-((u - 0.55f) * (u - 0.55f) * 1.5f + (v - 0.38f) * (v - 0.38f)) * 7.0f);
        return mix(hex(0x070B18), hex(0x2E3C60), glow) + hex(0xA0B4E0) * (glow * glow * 0.25f);
    });
    // A small moon low behind the trees, where the sky is palest.
    paintMoon(c, {float(w) * 0.56f, 200.0f}, 26.0f, 0.8f);
    // Three rows of trees, the far ones paler in the mist.
    const float rows[3] = {0.45f, 0.7f, 1.0f};
    for (int r = 0; r < 3; ++r) {
        Layer trees(w, h);
        Rng rng(210 + std::uint32_t(r));
        const int count = 6 - r;
        for (int i = 0; i < count; ++i) {
            const float x = (float(i) + rng.range(0.1f, 0.9f)) * float(w) / float(count);
            const float base = 330.0f + 50.0f * float(r) + rng.range(0.0f, 30.0f);
            // The seeds are 211 to 216, 221 to 225 and 231 to 234, so no two trees share one; more
            // than ten trees in a row would run into the next row's seeds.
            bareTree(trees, {x, base + 160.0f}, (240.0f + 120.0f * float(r)) * rows[r],
                     4.0f + 4.0f * float(r), 211 + std::uint32_t(r * 10 + i), 6 + r);
        }
        trees.stamp(0, 0, float(w), float(h),
                    [&](V2 p) { return 360.0f + 35.0f * float(r) - p.y; });
        const Rgb col = mix(hex(0x34446A), hex(0x020305), rows[r]);
        paintLayer(c, trees, col);
        addMist(c, 215 + std::uint32_t(r), 0.55f + 0.1f * float(r), 0.3f, hex(0x3A4A70));
    }
    vignette(c, 0.5f);
    return c;
}

// Branch, twigs and bird go into one layer, so paintSilhouette() treats them as a single shape,
// with no seam where the bird meets the wood. The moon is painted first, at about (273, 224) with
// a radius of 117 pixels, and the bird sits within that disc, which is what makes it readable.
Image ravenAndMoon() {
    Image c(kSize, kSize);
    const int w = c.width(), h = c.height();
    paintNightSky(c, 221, 1.0f, 0.4f, 0.3f);
    const Place P{{192.0f, 250.0f}, {256.0f, 256.0f}, 0.9f};
    paintMoon(c, P(211.0f, 215.0f), P[130.0f], 0.7f, hex(0xC8D2E4));
    Layer sil(w, h);
    auto stroke = [&](V2 a, V2 b, V2 e, float r0, float r1, int n) {
        curveStroke(sil, P(a), P(b), P(e), P[r0], P[r1], n);
    };
    // A gnarled branch across the moon, with twigs.
    stroke({-90.0f, 335.0f}, {180.0f, 270.0f}, {480.0f, 315.0f}, 13.0f, 4.0f, 50);
    stroke({250.0f, 295.0f}, {300.0f, 250.0f}, {340.0f, 240.0f}, 4.0f, 1.0f, 20);
    stroke({90.0f, 305.0f}, {70.0f, 260.0f}, {40.0f, 240.0f}, 4.0f, 1.0f, 20);
    stroke({380.0f, 300.0f}, {420.0f, 330.0f}, {450.0f, 370.0f}, 3.0f, 1.0f, 20);
    stroke({0.0f, 318.0f}, {-20.0f, 280.0f}, {-50.0f, 270.0f}, 3.0f, 1.0f, 20);
    // The raven, perched, head turned to the left.
    const V2 body{200.0f, 245.0f};
    sil.stamp(0, 0, float(w), float(h), P.sdf([&](V2 p) {
        const float b = sdEllipse(rotate(p - body, -0.5f), {0.0f, 0.0f}, {24.0f, 44.0f});
        const float head = sdCircle(p, body + V2{-14.0f, -44.0f}, 15.0f);
        const float beak = sdPolygon(
            p, {body + V2{-26.0f, -50.0f}, body + V2{-52.0f, -40.0f}, body + V2{-24.0f, -38.0f}});
        const float tail = sdPolygon(p, {body + V2{10.0f, 28.0f}, body + V2{40.0f, 80.0f},
                                         body + V2{22.0f, 84.0f}, body + V2{0.0f, 36.0f}});
        // Small radii join crisply and large ones softly: 8 for the neck, 2 so the beak stays
        // sharp, 6 for the tail. A plain minimum would leave hard notches there.
        return smin(smin(smin(b, head, 8.0f), beak, 2.0f), tail, 6.0f);
    }));
    // The legs end at row 293 to reach the branch. The branch has fixed coordinates and does not
    // follow body, so moving the bird means moving the branch too.
    sil.taper(P(body + V2{-4.0f, 34.0f}), P(body + V2{-6.0f, 48.0f}), P[2.0f], P[1.5f]);
    sil.taper(P(body + V2{6.0f, 34.0f}), P(body + V2{8.0f, 48.0f}), P[2.0f], P[1.5f]);
    paintSilhouette(c, sil, hex(0x020204), hex(0x5A6A90), {1.0f, -0.5f}, 3.0f);
    // The eye, put on after the silhouette, which would otherwise cover it.
    addGlow(c, P(body + V2{-18.0f, -47.0f}), 2.0f, hex(0xD0E0FF), 0.6f);
    vignette(c, 0.6f);
    return c;
}

Image roseWindow() {
    Image c(kSize, kSize);
    const int w = c.width(), h = c.height();
    const V2 centre{float(w) * 0.5f, 238.0f};
    const float R = 140.0f;
    // Dark dressed stone around it, faintly lit by the window.
    c.shade([&](float u, float v) {
        float s = 0.0f;
        const float b = stoneBlocks(u, v, 231, 4, 9, 0.03f, &s);
        const float near = std::exp(-length(V2{u * float(w), v * float(h)} - centre) / 160.0f);
        return hex(0x1C1820) * (0.35f + 0.5f * b + 0.25f * s) * (0.6f + 1.2f * near);
    });
    // The moulded stone ring that frames the window, lit from inside.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const V2 p{float(x) + 0.5f, float(y) + 0.5f};
            const float r = length(p - centre);
            // 0 at the glass edge and 1 at 22 pixels beyond it, radius 162. The limits of -0.1 and
            // 1.1 leave 2.2 pixels on both sides for the soft edge.
            const float band = (r - R) / 22.0f;
            if (band < -0.1f || band > 1.1f) continue;
            const float cov = cover(std::fabs(band - 0.5f) * 22.0f - 11.0f, 1.5f);
            const float roll = std::cos((band - 0.5f) * kPi);
            const float n = 0.7f + 0.4f * fbm(p.x * 0.06f, p.y * 0.06f, 233, 3);
            c.at(x, y) = mix(c.at(x, y), hex(0x5A5060) * (n * (0.3f + 0.7f * roll) * 0.8f), cov);
        }
    // Deep jewel glass, each pane cut into small pieces held by lead cames,
    // with streaks and seeds in the glass, lit from behind: brightest at the
    // centre, dimmer to the rim. The main tracery is stone.
    const Rgb glass[6] = {hex(0x8C1A26), hex(0x22358C), hex(0xB88A34),
                          hex(0x24684A), hex(0x5A2A78), hex(0x2A5C92)};
    Image lit(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const V2 p{float(x) + 0.5f, float(y) + 0.5f};
            const V2 d = p - centre;
            const float r = length(d) / R, a = std::atan2(d.y, d.x);
            if (r > 1.06f) continue;
            const float petals = 12.0f;
            // Turns the angle from -pi..pi into 0..12; the whole part is the petal and fa the
            // position across it. Were the angle exactly pi, sector would be 12, which still gets
            // the colour of sector 0, because 12 * 7 is a multiple of 6.
            const float sector = std::floor((a / (2.0f * kPi) + 0.5f) * petals);
            const float fa = (a / (2.0f * kPi) + 0.5f) * petals - sector;
            // Rings of panes: centre, petals, outer ring of roundels.
            const int ring = r < 0.22f ? 0 : r < 0.62f ? 1 : 2;
            float stone = 0.0f;
            // The edges are given from high to low, so the result is 1 on the line and falls to 0
            // away from it. The maximum joins the bars without adding them up where they cross.
            stone = std::max(stone, smoothstep(0.035f, 0.015f, std::fabs(r - 0.22f)));
            stone = std::max(stone, smoothstep(0.035f, 0.015f, std::fabs(r - 0.62f)));
            stone = std::max(stone, smoothstep(0.05f, 0.02f, std::fabs(r - 1.0f)));
            // Multiplying by r turns the angular distance into one along the arc, so the bars keep
            // an even width instead of widening towards the rim. The centre pane has none.
            if (ring > 0)
                stone =
                    std::max(stone, smoothstep(0.045f, 0.02f, std::min(fa, 1.0f - fa) * r * 1.2f));
            float lead = 0.0f;
            bool inRoundel = false;
            if (ring == 1) {
                // Trefoil curves inside each petal.
                const float pr = std::fabs(fa - 0.5f) * 2.0f;
                // pr is 0 at the middle of a petal and 1 at its bars. The lead runs where it
                // equals (r - 0.22) * 1.6: from the middle at the inner ring to 0.64 of the way
                // out at r = 0.62, mirrored on both halves.
                lead = std::max(lead, smoothstep(0.04f, 0.01f, std::fabs(pr - (r - 0.22f) * 1.6f)));
            }
            if (ring == 2) {
                // The middle of the sector, with pi taken off to undo the half turn added above.
                // At 0.81 R with a radius of 0.14 R the roundel spans 0.67 to 0.95, between the
                // stone bars at 0.62 and 1.0.
                const V2 rc = centre + V2{std::cos((sector + 0.5f) / petals * 2.0f * kPi - kPi),
                                          std::sin((sector + 0.5f) / petals * 2.0f * kPi - kPi)} *
                                           (R * 0.81f);
                lead =
                    std::max(lead, smoothstep(2.5f, 0.5f, std::fabs(length(p - rc) - R * 0.14f)));
                inRoundel = length(p - rc) < R * 0.14f;
            }
            // The pieces of each pane.
            const Cell piece = worley(p.x * 0.075f, p.y * 0.075f, 234);
            // On the border of a cell its two nearest points are equally far, so a small
            // difference marks the joint between two pieces.
            lead = std::max(lead, smoothstep(0.09f, 0.03f, piece.d2 - piece.d1));
            // Each roundel one colour, the ground round it another.
            const int idx = (int(sector) * 7 + ring * 3 + (inRoundel ? 2 : 0)) % 6;
            const float tint = rand01(int(piece.id & 1023u), 7, 235);
            const float streak = fbm(p.x * 0.02f, p.y * 0.25f, 232, 3);
            const float seeds = smoothstep(0.82f, 0.9f, rand01(x / 3, y / 3, 236)) * 0.25f;
            const float backlight = (1.2f - 0.55f * r) * (0.8f + 0.3f * streak);
            Rgb g = glass[(idx + 6) % 6] * (0.7f + 0.6f * tint) * backlight + Rgb(seeds);
            if (ring == 0) g = mix(hex(0xF0C040), hex(0xFFE8A0), tint) * 1.1f;
            const float cov = cover((r - 1.0f) * R, 1.5f);
            const float sn = 0.7f + 0.4f * fbm(p.x * 0.06f, p.y * 0.06f, 237, 3);
            const Rgb tracery = hex(0x4A4450) * (sn * (0.4f + 0.5f * (1.0f - r)));
            Rgb pane = g * (1.0f - lead) + hex(0x060506) * lead;
            pane = mix(pane, tracery, stone);
            // Only bare glass goes into lit: lead and stone give off no light of their own but
            // receive the blurred glow.
            lit.at(x, y) = g * (1.0f - std::max(lead, stone)) * cov;
            c.at(x, y) = mix(c.at(x, y), pane, cov);
        }
    lit.blur(24.0f);
    c.add(lit, 0.5f);
    // Light falling in a shaft below the window.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // 0 at the window's lower edge, row 378, and about 0.26 at the bottom row. Over that
            // stretch the shaft widens from 80 to about 158 pixels and fades to 0.61 of its
            // strength.
            const float t = (float(y) - (centre.y + R)) / float(h);
            if (t < 0.0f) continue;
            const float spread = 80.0f + t * 300.0f;
            const float k =
                std::exp(-std::pow((float(x) - centre.x) / spread, 2.0f)) * (1.0f - t * 1.5f);
            c.at(x, y) += hex(0x8060A0) * (0.12f * std::max(0.0f, k));
        }
    vignette(c, 0.5f);
    return c;
}

// A straight flight of stone steps climbing away from the eye between two
// walls, ray-cast in one-point perspective, to a doorway full of candlelight.
Image stoneStair() {
    Image c(kSize, kSize);
    struct V3 {
        float x, y, z;
    };
    constexpr int kSteps = 13;
    constexpr float kRise = 0.2f, kRun = 0.32f, kFirst = 1.2f, kHalfWidth = 1.25f;
    // With 13 steps the landing starts at z = 5.36 and height 2.6, and the end wall stands at
    // 6.46. Door, candle and ray loop all derive from these constants, so they follow a change
    // made here.
    constexpr float kLanding = kFirst + kRun * float(kSteps), kEnd = kLanding + 1.1f;
    constexpr float kTop = kRise * float(kSteps);
    const float pitch = 0.26f, zoom = 0.95f;
    const V3 eye{0.05f, 1.55f, 0.0f};
    const float cp = std::cos(pitch), sp = std::sin(pitch);
    const V3 door{0.0f, kTop + 0.75f, kEnd};
    // A candle standing on the sixth step, left of the middle.
    const V3 sconce{-0.45f, kRise * 6.0f + 0.3f, kFirst + kRun * 5.5f};
    // The doorway in the end wall, in wall units (x, height above the landing).
    auto doorDist = [&](float x, float y) {
        return sdGothicArch({x, -y}, 0.0f, -1.0f, 0.02f, 0.38f);
    };
    auto light = [&](V3 p, V3 n, V3 l, float k) {
        const V3 d{l.x - p.x, l.y - p.y, l.z - p.z};
        const float d2 = d.x * d.x + d.y * d.y + d.z * d.z, len = std::sqrt(d2);
        const float lam = std::max(0.0f, (d.x * n.x + d.y * n.y + d.z * n.z) / len);
        return k * lam / (1.0f + d2 * 0.25f);
    };
    Image em(kSize, kSize);
    const int ss = 2;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            Rgb sum, glow;
            for (int sy = 0; sy < ss; ++sy)
                for (int sx = 0; sx < ss; ++sx) {
                    const float px = ((float(x) + (float(sx) + 0.5f) / ss) / kSize - 0.5f) * 2.0f;
                    const float py = (0.5f - (float(y) + (float(sy) + 0.5f) / ss) / kSize) * 2.0f;
                    // The line of sight is (0, sp, cp) and its share in d is exactly 1, so t
                    // measures depth along it. d.z stays positive, about 0.72 at the top of the
                    // picture, which is why the divisions by it below need no guard.
                    const V3 d{px * zoom, py * zoom * cp + sp, -py * zoom * sp + cp};
                    // Nearest surface: side walls, end wall, or the steps.
                    float t = 1e9f;
                    int what = 0;  // 0 wall, 1 end wall, 2 tread, 3 riser
                    if (std::fabs(d.x) > 1e-6f) {
                        const float tw = ((d.x > 0 ? kHalfWidth : -kHalfWidth) - eye.x) / d.x;
                        if (tw > 0.0f) t = tw;
                    }
                    const float te = (kEnd - eye.z) / d.z;
                    if (te > 0.0f && te < t) {
                        t = te;
                        what = 1;
                    }
                    int step = -1;
                    // Walks the stair from near to far: tread k lies at level up to zEdge, and
                    // riser k stands there up to the next level. As rays run away from the eye,
                    // the first hit is the nearest, hence the breaks. A ray with d.y = -0.5 and
                    // d.z = 1 passes over the first three risers, at heights 0.95, 0.79 and 0.63,
                    // then meets tread 3 at z = 1.9, before its edge at 2.16.
                    for (int k = 0; k <= kSteps; ++k) {
                        const float level = kRise * float(k);
                        const float zEdge = k < kSteps ? kFirst + kRun * float(k) : kEnd;
                        if (d.y < 0.0f) {
                            const float tt = (level - eye.y) / d.y;
                            if (tt > 0.0f && eye.z + tt * d.z < zEdge) {
                                // A side wall may still be nearer. The loop ends either way, since
                                // later steps lie behind this one.
                                if (tt < t) {
                                    t = tt;
                                    what = 2;
                                    step = k;
                                }
                                break;
                            }
                        }
                        // The landing has no riser; the end wall was tested before the loop.
                        if (k == kSteps) break;
                        const float tr = (zEdge - eye.z) / d.z;
                        if (eye.y + tr * d.y < level + kRise) {
                            if (tr < t) {
                                t = tr;
                                what = 3;
                                step = k;
                            }
                            break;
                        }
                    }
                    const V3 p{eye.x + d.x * t, eye.y + d.y * t, eye.z + d.z * t};
                    V3 n{0.0f, 0.0f, -1.0f};
                    Rgb albedo;
                    if (what == 0) {
                        n = {p.x > 0 ? -1.0f : 1.0f, 0.0f, 0.0f};
                        float s = 0.0f;
                        const float b = stoneBlocks(p.z * 0.25f, p.y * 0.25f, 242, 3, 6, 0.05f, &s);
                        albedo = hex(0x5A4C40) * (0.45f + 0.45f * b + 0.2f * s);
                    } else if (what == 1) {
                        const float dd = doorDist(p.x, p.y - kTop);
                        const float inDoor = cover(dd * 400.0f, 1.0f);
                        float s = 0.0f;
                        const float b =
                            stoneBlocks(p.x * 0.3f + 0.5f, p.y * 0.25f, 243, 3, 6, 0.05f, &s);
                        // The opening loses its stone colour and gets a glow instead, so the
                        // lights in the scene do not shade it; at 1.25 its red exceeds the 0.9
                        // that the bloom pass below looks for.
                        albedo = hex(0x5A4C40) * (0.45f + 0.45f * b + 0.2f * s) * (1.0f - inDoor);
                        glow += hex(0xFFB060) * (1.25f * inDoor);
                    } else {
                        if (what == 2) n = {0.0f, 1.0f, 0.0f};
                        const float worn = std::exp(-p.x * p.x * 3.0f);
                        const float grit = fbm(p.x * 6.0f, p.z * 6.0f + p.y * 9.0f, 241, 4);
                        albedo = hex(0x7A6C5C) * (0.55f + 0.5f * grit) * (0.9f + 0.25f * worn);
                        // The worn nosing catches the light at each step's front edge.
                        if (what == 2 && step > 0) {
                            // Tread k starts at riser k - 1, so tread 3 has its front at 1.84. The
                            // floor, step 0, has no front edge.
                            const float front = kFirst + kRun * float(step - 1);
                            albedo *= 1.0f + 0.5f * smoothstep(0.06f, 0.0f, p.z - front);
                        }
                        // The corners where steps meet the walls gather dark.
                        albedo *=
                            0.55f + 0.45f * smoothstep(0.0f, 0.25f, kHalfWidth - std::fabs(p.x));
                    }
                    const float fromDoor = light(p, n, door, 2.2f);
                    const float fromSconce = light(p, n, sconce, 0.5f);
                    Rgb col = albedo * (hex(0xFFA850) * fromDoor + hex(0xFFB868) * fromSconce +
                                        hex(0x283448) * (0.1f + 0.1f * std::max(0.0f, n.y)));
                    // Haze towards the far end, warm in the door's light.
                    col = mix(col, hex(0x2A1A10), clamp01((t - 3.0f) * 0.04f));
                    sum += col + glow;
                    // glow is declared outside the sample loops, so without this reset the door's
                    // light would be counted again for the pixel's later samples.
                    glow = Rgb();
                }
            c.at(x, y) = sum * (1.0f / float(ss * ss));
        }
    // The door's light spills into the stairwell.
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const Rgb v = c.at(x, y);
            em.at(x, y) = (v.r > 0.9f ? v : Rgb()) * 1.0f;
        }
    em.blur(30.0f);
    c.add(em, 0.9f);
    // The candle on the step.
    auto project = [&](V3 p) {
        // The reverse of the ray set-up: cz is the share along the line of sight, cy the share
        // upwards, and zoom is divided out. It must use the same eye, pitch and zoom as the rays,
        // and holds just for points in front of the eye.
        const V3 v{p.x - eye.x, p.y - eye.y, p.z - eye.z};
        const float cz = v.y * sp + v.z * cp, cy = v.y * cp - v.z * sp;
        return V2{(v.x / (cz * zoom) * 0.5f + 0.5f) * kSize,
                  (0.5f - cy / (cz * zoom) * 0.5f) * kSize};
    };
    const V2 wick = project({sconce.x, sconce.y - 0.06f, sconce.z});
    const V2 foot = project({sconce.x, kRise * 6.0f, sconce.z});
    // Painted after the bloom pass, so the flame does not feed it. The candle's height is the
    // pixel distance between its projected foot and wick.
    paintCandle(c, wick, 7.0f, foot.y - wick.y, 8.0f);
    vignette(c, 0.6f);
    return c;
}

Image gothicDoor() {
    Image c(kSize, kSize);
    const int w = c.width(), h = c.height();
    // Drawn in a 384-wide frame, a little smaller, on a wider wall.
    const Place P{{192.0f, 300.0f}, {256.0f, 282.0f}, 0.8f};
    const float cx = 192.0f;
    const V2 lantern{cx + 110.0f, 150.0f};
    // Brings the 0..1 coordinates of shade() into drawing units, so wall, wood and stone measure
    // their warmth from the same lantern point.
    auto at = [&](float u, float v) { return P.back({u * float(w), v * float(h)}); };
    c.shade([&](float u, float v) {
        float s = 0.0f;
        const float b = stoneBlocks(u * 2.0f, v * 2.0f, 251, 4, 12, 0.05f, &s);
        const V2 p = at(u, v);
        const float warm = std::exp(-length(p - lantern) / 160.0f);
        return hex(0x4A4440) * (0.5f + 0.4f * b + 0.2f * s) * (0.06f + 1.2f * warm);
    });
    Layer arch(w, h);
    arch.stamp(0, 0, float(w), float(h),
               P.sdf([&](V2 p) { return sdGothicArch(p, cx, 250.0f, 520.0f, 95.0f); }));
    Layer frame(w, h);
    frame.stamp(0, 0, float(w), float(h),
                P.sdf([&](V2 p) { return sdGothicArch(p, cx, 250.0f, 530.0f, 112.0f); }));
    Image wood(w, h);
    wood.shade([&](float u, float v) {
        const V2 p = at(u, v);
        // The door is 190 units wide, five planks of 38. Adding 380, ten planks, shifts no seam
        // but keeps the argument positive, because fmod() keeps the sign of a negative one. At x =
        // cx the result is 19, the middle of a plank.
        const float plank = std::fmod(p.x - (cx - 95.0f) + 380.0f, 38.0f);
        const float seam = smoothstep(2.5f, 0.0f, std::min(plank, 38.0f - plank));
        const float grainv = fbm(p.x * 0.08f, p.y * 0.008f, 252, 5);
        const float warm = std::exp(-length(p - lantern) / 200.0f);
        Rgb col = hex(0x4A2A14) * (0.6f + 0.6f * grainv) * (1.0f - 0.7f * seam);
        // Iron straps with rivets.
        for (float sy : {300.0f, 390.0f, 470.0f}) {
            const float strap = smoothstep(1.0f, 0.0f, std::fabs(p.y - sy) - 7.0f);
            const float rivet = smoothstep(
                3.0f, 2.0f, length(V2{std::fmod(p.x + 480.0f, 24.0f) - 12.0f, p.y - sy}));
            col = mix(col, hex(0x2A2C30) * (1.0f + rivet), strap);
        }
        return col * (0.1f + 1.5f * warm);
    });
    Image stone(w, h);
    stone.shade([&](float u, float v) {
        const V2 p = at(u, v);
        const float warm = std::exp(-length(p - lantern) / 170.0f);
        // Voussoirs: joints radiating from the arch's springing line.
        const float ang = std::atan2(p.y - 250.0f, p.x - cx);
        // One joint for 0.2 of a radian. Above the springing the angle lies between -pi and 0, so
        // 40 keeps the fmod() argument positive. Below row 250 the joint is switched off and the
        // jambs stay plain.
        const float joint =
            smoothstep(0.42f, 0.48f, std::fabs(std::fmod(ang * 5.0f + 40.0f, 1.0f) - 0.5f));
        return hex(0x6A625A) * (0.6f + 0.4f * fbm(p.x * 0.05f, p.y * 0.05f, 253, 4)) *
               (1.0f - 0.5f * joint * (p.y < 250.0f)) * (0.1f + 1.4f * warm);
    });
    // The wood goes on over the stone: what remains of the frame is a border 17 units wide, 112
    // less 95.
    over(c, frame, stone);
    over(c, arch, wood);
    // Ring handle.
    Layer ring(w, h);
    ring.stamp(0, 0, float(w), float(h), P.sdf([&](V2 p) {
        return std::fabs(sdCircle(p, {cx + 60.0f, 386.0f}, 14.0f)) - 2.5f;
    }));
    paintLayer(c, ring, hex(0x5A5048));
    // The lantern: bracket, cage and flame.
    Layer cage(w, h);
    cage.taper(P(lantern.x + 40.0f, lantern.y - 50.0f), P(lantern.x, lantern.y - 50.0f), P[3.0f],
               P[3.0f]);
    cage.taper(P(lantern.x, lantern.y - 50.0f), P(lantern.x, lantern.y - 30.0f), P[2.0f], P[2.0f]);
    cage.polygon({P(lantern.x - 20.0f, lantern.y - 20.0f), P(lantern.x, lantern.y - 36.0f),
                  P(lantern.x + 20.0f, lantern.y - 20.0f)});
    cage.stamp(0, 0, float(w), float(h), P.sdf([&](V2 p) {
        return std::fabs(sdBox(p, {lantern.x, lantern.y + 4.0f}, {16.0f, 24.0f})) - 2.0f;
    }));
    // Glow and flame come before the cage so that its bars stand dark in front of them; the wide
    // faint glow after it lies over them all.
    addGlow(c, P(lantern), P[40.0f], pal::kCandle, 0.9f);
    paintCandle(c, P(lantern.x, lantern.y + 12.0f), P[5.0f], P[12.0f], P[9.0f]);
    paintLayer(c, cage, hex(0x101010));
    addGlow(c, P(lantern), P[120.0f], pal::kCandle, 0.15f);
    vignette(c, 0.5f);
    return c;
}

Image candles() {
    Image c(kSize, kSize);
    const int w = c.width(), h = c.height();
    const Place P{{192.0f, 300.0f}, {256.0f, 282.0f}, 0.85f};
    c.shade([](float, float v) { return mix(hex(0x060406), hex(0x140A08), v); });
    // The altar: a cloth-covered table.
    Layer altar(w, h);
    altar.stamp(0, 0, float(w), float(h), P.sdf([&](V2 p) {
        return sdBox(p, {192.0f, 450.0f}, {270.0f, 85.0f});
    }));
    Image cloth(w, h);
    cloth.shade([&](float u, float v) {
        const V2 p = P.back({u * float(w), v * float(h)});
        const float q = p.x / 384.0f, r = p.y / 512.0f;
        const float folds =
            0.6f + 0.4f * std::sin(q * 60.0f + 3.0f * fbm(q * 4.0f, r * 2.0f, 261, 3));
        // folds lies between 0.2 and 1.0, so the dark of a fold keeps some colour. From r = 0.72,
        // just below the table's upper edge, the cloth darkens downwards and loses up to 0.8 of
        // its light.
        return hex(0x5A0E14) * folds * (1.0f - 0.8f * smoothstep(0.72f, 1.0f, r)) * 0.8f;
    });
    over(c, altar, cloth);
    struct Candle {
        float x, top, height, width;
    };
    // top + height is 370 in all rows, 5 units below the table's upper edge at 365, so the candles
    // stand on the cloth; keep that sum when changing one.
    const Candle cs[] = {{70, 250, 120, 12}, {130, 300, 70, 10},  {192, 200, 170, 14},
                         {255, 280, 90, 11}, {315, 240, 130, 12}, {165, 330, 40, 9},
                         {230, 320, 50, 9},  {-20, 290, 80, 11},  {395, 275, 95, 11},
                         {20, 330, 40, 8},   {360, 330, 40, 9}};
    for (const Candle& k : cs)
        paintCandle(c, P(k.x, k.top), P[k.width], P[k.height], P[11.0f]);
    // A warm bloom over the flames.
    bloom(c, 0.7f, 18.0f, 0.6f);
    vignette(c, 0.55f);
    return c;
}

Image carnivalMask() {
    Image c(kSize, kSize);
    const int w = c.width(), h = c.height();
    const Place P{{192.0f, 270.0f}, {256.0f, 258.0f}, 0.82f};
    const float cx = 192.0f;
    c.shade([](float u, float v) {
        const float r = std::hypot(u - 0.5f, v - 0.48f);
        return hex(0x1A1030) * std::exp(-r * r * 8.0f) + hex(0x020206);
    });
    Layer mask(w, h);
    mask.stamp(0, 0, float(w), float(h), P.sdf([&](V2 p) {
        const float face = sdEllipse(p, {cx, 250.0f}, {105.0f, 140.0f});
        const float chin = sdEllipse(p, {cx, 330.0f}, {70.0f, 70.0f});
        float d = smin(face, chin, 30.0f);
        for (float side : {-1.0f, 1.0f}) {
            const V2 eye{cx + 42.0f * side, 225.0f};
            // Subtracting the rotated ellipse leaves a real hole, through which the dark
            // background shows. The angle's sign follows side, so the eyes mirror each other.
            const float hole =
                sdEllipse(rotate(p - eye, 0.25f * side), {0.0f, 0.0f}, {26.0f, 12.0f});
            d = std::max(d, -hole);
        }
        // Lips slightly parted.
        d = std::max(d, -sdEllipse(p, {cx, 345.0f}, {22.0f, 3.5f}));
        return d;
    }));
    const Image lit = shadeInflated(
        mask, 20.0f, -0.5f, -0.6f, 0.65f,
        [&](int x, int y) {
            const V2 p = P.back({float(x), float(y)});
            // Gilded brows and a painted tear.
            float gold = 0.0f;
            for (float side : {-1.0f, 1.0f})
                gold = std::max(gold, smoothstep(4.0f, 1.0f,
                                                 std::fabs(sdEllipse(p, {cx + 42.0f * side, 220.0f},
                                                                     {38.0f, 22.0f}))));
            // Solid up to 2 units outside the circle and gone at 5, so a drop of radius 6 with a
            // soft edge reaching 9. It has no side factor and sits under one eye; mixing it after
            // the gold keeps it on top.
            const float tear = smoothstep(5.0f, 2.0f, sdCircle(p, {cx + 44.0f, 268.0f}, 4.0f));
            Rgb base = hex(0xE0DCD6);
            base = mix(base, hex(0xE0B050), gold);
            base = mix(base, hex(0x101040), tear);
            return base;
        },
        hex(0xF0E8E0), hex(0x181828));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float a = mask.at(x, y);
            if (a > 0.0f) c.at(x, y) = mix(c.at(x, y), lit.at(x, y), a);
        }
    // Ribbons trailing from the temples.
    Layer ribbon(w, h);
    for (float side : {-1.0f, 1.0f}) {
        // The ribbons start 100 units from the middle, just inside the face's half width of 105,
        // and are painted over the mask, so no gap opens at the temples.
        curveStroke(ribbon, P(cx + 100.0f * side, 220.0f), P(cx + 160.0f * side, 300.0f),
                    P(cx + 120.0f * side, 470.0f), P[5.0f], P[2.0f], 30);
        curveStroke(ribbon, P(cx + 100.0f * side, 230.0f), P(cx + 140.0f * side, 330.0f),
                    P(cx + 160.0f * side, 440.0f), P[4.0f], P[1.5f], 30);
    }
    paintLayer(c, ribbon, hex(0x6A1020));
    return c;
}

Image bellTower() {
    Image c(kSize, kSize);
    const int w = c.width(), h = c.height();
    const Place P{{173.0f, 250.0f}, {246.0f, 262.0f}, 0.78f};
    const float cx = 173.0f;
    paintNightSky(c, 291, 0.9f, 0.55f, 0.6f);
    paintMoon(c, P(330.0f, 110.0f), P[34.0f], 1.0f);
    Layer tower(w, h);
    tower.stamp(0, 0, float(w), float(h), P.sdf([&](V2 p) {
        float d = sdBox(p, {cx, 420.0f}, {58.0f, 270.0f});
        d = std::min(d, sdBox(p, {cx, 160.0f}, {66.0f, 8.0f}));
        d = std::min(d, sdPolygon(p, {{cx - 66.0f, 152.0f}, {cx, 10.0f}, {cx + 66.0f, 152.0f}}));
        return d;
    }));
    tower.taper(P(cx, 10.0f), P(cx, -10.0f), P[1.5f], P[1.0f]);
    // Pinnacles at the corners.
    for (float side : {-1.0f, 1.0f})
        tower.polygon({P(cx + 50.0f * side, 160.0f), P(cx + 62.0f * side, 110.0f),
                       P(cx + 74.0f * side, 160.0f)});
    Image stone(w, h);
    stone.shade([&](float u, float v) {
        const V2 p = P.back({u * float(w), v * float(h)});
        float s = 0.0f;
        const float b = stoneBlocks(p.x / 128.0f, p.y / 128.0f, 292, 3, 20, 0.06f, &s);
        // The moon stands to the right, so the wall's light rises from 0.5 at the left edge of the
        // shaft to 1.4 at the right.
        const float moonSide = smoothstep(cx - 58.0f, cx + 58.0f, p.x);
        return hex(0x2A3040) * (0.6f + 0.3f * b + 0.2f * s) * (0.5f + 0.9f * moonSide);
    });
    over(c, tower, stone);
    // The belfry: an opening full of warm light, the bell hanging inside.
    Layer opening(w, h);
    opening.stamp(0, 0, float(w), float(h),
                  P.sdf([&](V2 p) { return sdGothicArch(p, cx, 205.0f, 265.0f, 32.0f); }));
    addLayer(c, opening, hex(0xFFA040), 0.85f);
    Layer bell(w, h);
    bell.stamp(0, 0, float(w), float(h), P.sdf([&](V2 p) {
        const float t = clamp01((p.y - 200.0f) / 50.0f);
        const float halfW = 8.0f + 16.0f * std::pow(t, 1.6f);
        // The bell flares by the power curve: half width 8 at row 200, about 13 at 225 and 24 at
        // 250. The second term cuts it off at rows 201 and 251.
        return std::max(std::fabs(p.x - cx) - halfW, std::fabs(p.y - 226.0f) - 25.0f);
    }));
    paintLayer(c, bell, hex(0x3A2410));
    addGlow(c, P(cx, 235.0f), P[45.0f], hex(0xFF9030), 0.35f);
    // Small lit windows lower down and the rooftops of the village.
    addGlow(c, P(cx - 20.0f, 360.0f), 3.0f, pal::kCandle, 1.0f);
    addGlow(c, P(cx + 18.0f, 300.0f), 2.5f, pal::kCandle, 0.8f);
    Layer roofs(w, h);
    Rng rng(293);
    for (int i = -4; i < 12; ++i) {
        const float x = float(i) * 48.0f + rng.range(-10.0f, 10.0f);
        const float top = 420.0f + rng.range(0.0f, 40.0f);
        // Roofs are 72 units wide and their centres at most 48 + 20 = 68 apart, so no gap opens
        // between them, and the row covers the canvas from -142 to 514.
        roofs.polygon({P(x - 36.0f, 720.0f), P(x - 36.0f, top + 20.0f), P(x, top),
                       P(x + 36.0f, top + 20.0f), P(x + 36.0f, 720.0f)});
    }
    paintLayer(c, roofs, hex(0x05060A));
    for (int i = 0; i < 10; ++i) {
        const float y = rng.range(460.0f, 520.0f);  // one draw a statement
        const float x = rng.range(-150.0f, 490.0f);
        const V2 at = P(x, y);
        addGlow(c, at, 2.5f, pal::kSodium, 0.9f);
    }
    vignette(c, 0.4f);
    return c;
}

}  // namespace

// Chooses the picture, lifts its mid-tones, adds grain and brings it to the stored size. The grain
// comes after the tone curve, which would otherwise strengthen it in the dark parts. An index
// outside 1 to 8 gives the bell tower.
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
    // Each slide is shown as copies added over its span whose sum falls
    // linearly to black, the first third hidden by the cut's flash: lifted
    // mid-tones (black kept black, highlights kept) let the picture read for
    // longer while the sum sinks.
    for (Rgb& p : c.pixels()) {
        const double l = std::max({p.r, p.g, p.b});
        if (l <= 0.0) continue;
        // The largest channel sets one factor for all three, so the hue stays. A value of 0.25
        // becomes 1 - 0.75^1.8 = 0.40 and 0.5 becomes 0.71; one above 1 is brought down to 1.
        // Black is skipped above because it would divide by zero.
        const double lifted = 1.0 - std::pow(1.0 - std::min(l, 1.0), kSlideLift);
        p = p * float(lifted / l);
    }
    grain(c, 0.015f, 299 + unsigned(e.index));
    return toStored(c, e);
}

}  // namespace assetgen
