// The creature that rises out of the dark (and its black-and-white copy).
// The slide show shows the quad square on screen with the top and bottom
// eighths out of view, so the canvas is square and the creature sits in its
// middle three quarters; the drift zooms towards the left eye.
#include <array>
#include <cmath>

#include "tools/assetgen/painters/common.h"
#include "tools/assetgen/painters/painters.h"
#include "tools/assetgen/painters/relief.h"

namespace assetgen {

namespace {

enum Material { kSkin = 0, kHorn = 1, kClaw = 2 };

constexpr float kSize = 512.0f;

V2 mirror(V2 p, float side) {
    return side > 0.0f ? p : V2{kSize - p.x, p.y};
}

// A raised hand: forearm from the bottom edge, palm, four jointed fingers
// and a thumb, each ending in a hooked claw. side -1 draws the right hand.
void hand(Relief& r, float side) {
    auto M = [&](V2 p) { return mirror(p, side); };
    const V2 elbow{70.0f, 560.0f}, wrist{112.0f, 376.0f};
    r.limb(M(elbow), M(wrist), 31.0f, 21.0f, 120.0f, 142.0f, kSkin, 6.0f);
    // Tendons along the forearm.
    for (int k = -1; k <= 1; k += 2)
        r.limb(M(elbow + V2{float(k) * 12.0f, 0.0f}), M(wrist + V2{float(k) * 8.0f, 4.0f}), 7.0f,
               4.0f, 150.0f, 157.0f, kSkin, 8.0f);
    const V2 palm{124.0f, 332.0f};
    r.ellipsoid(M(palm), {30.0f, 38.0f}, 138.0f, 18.0f, kSkin, 10.0f, -0.15f * side);
    // Fingers fan out from the top of the palm and curl towards it.
    const float spread[4] = {-0.62f, -0.28f, 0.04f, 0.34f};
    const float lengths[4] = {0.78f, 0.95f, 1.0f, 0.88f};
    for (int f = 0; f < 4; ++f) {
        float a = spread[f];
        V2 p = palm + V2{std::sin(a) * 30.0f, -std::cos(a) * 32.0f};
        const float seg[3] = {34.0f, 26.0f, 19.0f};
        const float rad[4] = {10.0f, 8.5f, 7.0f, 5.8f};
        float z = 150.0f;
        for (int s = 0; s < 3; ++s) {
            const V2 q = p + V2{std::sin(a), -std::cos(a)} * (seg[s] * lengths[f]);
            r.limb(M(p), M(q), rad[s], rad[s + 1], z, z + 3.0f, kSkin, 2.0f);
            // The knuckle at the joint.
            r.ellipsoid(M(q), {rad[s + 1] + 1.8f, rad[s + 1] + 1.5f}, z + 2.0f, rad[s + 1] * 0.9f,
                        kSkin, 3.0f);
            p = q;
            z += 3.0f;
            a += 0.22f + 0.05f * float(f);  // curl inwards
        }
        // The claw: long, hooked, tapering to a point.
        const V2 dir{std::sin(a), -std::cos(a)};
        const V2 bend{std::sin(a + 0.9f), -std::cos(a + 0.9f)};
        r.curve(M(p), M(p + dir * 18.0f), M(p + dir * 22.0f + bend * 16.0f), 5.6f, 0.4f, z + 1.0f,
                z + 4.0f, kClaw, 12, 1.0f);
    }
    // Thumb from the inner side of the palm.
    V2 t0 = palm + V2{22.0f, 14.0f};
    V2 t1 = t0 + V2{30.0f, -18.0f};
    V2 t2 = t1 + V2{14.0f, -24.0f};
    r.limb(M(t0), M(t1), 12.0f, 9.0f, 148.0f, 152.0f, kSkin, 4.0f);
    r.ellipsoid(M(t1), {10.5f, 10.0f}, 151.0f, 8.0f, kSkin, 3.0f);
    r.limb(M(t1), M(t2), 9.0f, 6.5f, 152.0f, 155.0f, kSkin, 2.0f);
    r.curve(M(t2), M(t2 + V2{4.0f, -16.0f}), M(t2 + V2{-8.0f, -30.0f}), 5.5f, 0.4f, 156.0f, 158.0f,
            kClaw, 12, 1.0f);
    // Veins on the back of the hand.
    r.bump(M(palm + V2{-6.0f, 6.0f}), {3.0f, 26.0f}, 3.0f, 0.2f * side);
}

Relief modelCreature() {
    Relief r{int(kSize), int(kSize)};
    const float cx = kSize * 0.5f;
    // Hunched shoulders: chest, sloping trapezius, deltoids and the neck.
    r.ellipsoid({cx, 540.0f}, {215.0f, 200.0f}, 30.0f, 80.0f, kSkin, 40.0f);
    r.limb({cx, 240.0f}, {cx, 330.0f}, 40.0f, 50.0f, 62.0f, 58.0f, kSkin, 14.0f);
    for (float side : {-1.0f, 1.0f}) {
        r.limb({cx + 26.0f * side, 280.0f}, {cx + 175.0f * side, 372.0f}, 30.0f, 50.0f, 70.0f,
               62.0f, kSkin, 40.0f);
        r.ellipsoid({cx + 192.0f * side, 410.0f}, {68.0f, 66.0f}, 40.0f, 48.0f, kSkin, 18.0f);
        r.bump({cx + 66.0f * side, 462.0f}, {74.0f, 48.0f}, 16.0f);              // chest
        r.bump({cx + 74.0f * side, 380.0f}, {66.0f, 9.0f}, 7.0f, -0.3f * side);  // collarbone
    }
    // Skull, jaw, cheekbones and chin.
    r.ellipsoid({cx, 168.0f}, {62.0f, 70.0f}, 70.0f, 52.0f, kSkin, 10.0f);
    r.ellipsoid({cx, 238.0f}, {44.0f, 42.0f}, 82.0f, 40.0f, kSkin, 12.0f);
    r.ellipsoid({cx, 266.0f}, {24.0f, 16.0f}, 100.0f, 20.0f, kSkin, 8.0f);
    for (float side : {-1.0f, 1.0f}) {
        r.ellipsoid({cx + 34.0f * side, 214.0f}, {25.0f, 18.0f}, 96.0f, 22.0f, kSkin, 8.0f);
        // Long pointed ears swept back.
        r.limb({cx + 56.0f * side, 196.0f}, {cx + 104.0f * side, 150.0f}, 13.0f, 1.5f, 92.0f, 86.0f,
               kSkin, 5.0f);
        // Great horns sweeping out and up, and a pair of small ones.
        r.curve({cx + 30.0f * side, 126.0f}, {cx + 110.0f * side, 96.0f},
                {cx + 112.0f * side, 22.0f}, 17.0f, 1.5f, 118.0f, 124.0f, kHorn, 28, 3.0f);
        r.curve({cx + 14.0f * side, 112.0f}, {cx + 18.0f * side, 92.0f}, {cx + 28.0f * side, 78.0f},
                7.0f, 1.0f, 120.0f, 122.0f, kHorn, 10, 2.0f);
    }
    // Brow ridge, sunken sockets, nose, hollow cheeks, the snarl.
    for (float side : {-1.0f, 1.0f}) {
        r.bump({cx + 23.0f * side, 186.0f}, {30.0f, 12.0f}, 15.0f, 0.22f * side);
        r.bump({cx + 24.0f * side, 201.0f}, {17.0f, 9.0f}, -16.0f, 0.3f * side);
        r.bump({cx + 32.0f * side, 246.0f}, {13.0f, 20.0f}, -9.0f);
        r.bump({cx + 7.0f * side, 236.0f}, {4.0f, 3.0f}, -6.0f);
        r.bump({cx + 16.0f * side, 150.0f}, {7.0f, 36.0f}, 5.0f, -0.15f * side);
    }
    r.bump({cx, 214.0f}, {8.0f, 24.0f}, 10.0f);
    r.bump({cx, 256.0f}, {30.0f, 8.0f}, -22.0f);
    hand(r, 1.0f);
    hand(r, -1.0f);
    // Wrinkled skin, ringed horns, ridged claws.
    r.detail([](int x, int y, int m) {
        const float fx = float(x), fy = float(y);
        if (m == kHorn) return 0.0f;
        if (m == kClaw) return 0.4f * fbm(fx * 0.3f, fy * 0.3f, 131, 2);
        const float wr = ridged(fx * 0.05f, fy * 0.09f, 132, 4);
        const float sc = worley(fx * 0.3f, fy * 0.3f, 133).d1;
        return 1.1f * wr + 0.45f * sc + 1.6f * fbm(fx * 0.04f, fy * 0.04f, 134, 4);
    });
    return r;
}

}  // namespace

Image paintCreature(const Entry& e) {
    const int n = int(kSize);
    Image c(n, n);
    const float cx = kSize * 0.5f;
    // Darkness with a cold glow and fog behind the head, so the silhouette reads.
    c.shade([&](float u, float v) {
        const float x = u - 0.5f, y = v - 0.33f;
        const float back = std::exp(-(x * x + y * y) * 6.0f);
        const float fog = fbm(u * 3.0f, v * 4.0f, 121, 6);
        const float wisp = smoothstep(0.45f, 0.8f, fbm(u * 2.0f + fog, v * 6.0f, 126, 5));
        return hex(0x010207) + hex(0x24346A) * (back * (0.45f + 0.7f * fog)) +
               hex(0x101830) * (wisp * 0.5f) + hex(0x180610) * (fog * 0.2f);
    });
    const Relief r = modelCreature();
    const std::vector<float> ao = r.occlusion(14.0f, 26.0f);
    // Lights (pointing at the light): cold rims from behind on both sides, a
    // dim moonlit key from above, a warm glow from below.
    auto unit = [](float x, float y, float z) {
        const float l = std::sqrt(x * x + y * y + z * z);
        return std::array<float, 3>{x / l, y / l, z / l};
    };
    const auto rimL = unit(-0.75f, -0.45f, -0.35f), rimR = unit(0.8f, -0.35f, -0.4f);
    const auto key = unit(-0.35f, -0.7f, 0.6f), under = unit(0.1f, 0.85f, 0.5f);
    const auto half = unit(key[0], key[1], key[2] + 1.0f);
    const V2 eyeL{cx - 24.0f, 202.0f}, eyeR{cx + 24.0f, 202.0f};
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float a = r.coverage(x, y);
            if (a <= 0.0f) continue;
            float nx, ny, nz;
            r.normal(x, y, nx, ny, nz);
            auto lit = [&](const std::array<float, 3>& l) {
                return std::max(0.0f, nx * l[0] + ny * l[1] + nz * l[2]);
            };
            const int m = r.material(x, y);
            const float t = r.param(x, y);
            const float fx = float(x), fy = float(y);
            const float occ = ao[std::size_t(y) * std::size_t(n) + std::size_t(x)];
            Rgb albedo;
            float shine = 0.25f, power = 18.0f;
            if (m == kHorn) {
                const float rings = 0.5f + 0.5f * std::sin(t * 70.0f);
                albedo = mix(hex(0x2A2420), hex(0x8A7C66), t * t) * (0.7f + 0.3f * rings);
                shine = 0.5f;
                power = 30.0f;
            } else if (m == kClaw) {
                albedo = mix(hex(0x1A1612), hex(0xC8BCA4), std::pow(t, 1.5f));
                shine = 0.9f;
                power = 60.0f;
            } else {
                const float mottle = fbm(fx * 0.03f, fy * 0.03f, 135, 5);
                albedo = mix(hex(0x2C2A2E), hex(0x4A3C36), mottle);
            }
            const float rim = std::pow(lit(rimL), 1.6f) * 1.3f + std::pow(lit(rimR), 1.8f) * 0.8f;
            const float spec = std::pow(lit(half), power) * shine;
            // The eyes' glow lights the sockets and the cheeks beneath.
            const float de = std::min(length(V2{fx, fy} - eyeL), length(V2{fx, fy} - eyeR));
            const float eyeLight = 0.9f * std::exp(-de * de / 900.0f);
            // Fading into the dark towards the bottom.
            const float emerge = 1.0f - 0.92f * smoothstep(330.0f, 470.0f, fy);
            Rgb col =
                albedo * (Rgb(0.02f) + hex(0x8CA0D0) * (lit(key) * 0.55f * occ) +
                          hex(0xB06030) * (lit(under) * 0.35f * occ) + hex(0xFF7A30) * eyeLight) +
                hex(0x9FC0FF) * (rim * 0.55f) + hex(0xC8D8FF) * (spec * occ);
            col = col * emerge;
            c.at(x, y) = mix(c.at(x, y), col, a);
        }
    // The snarl: a dark mouth with fangs catching the eyes' glow.
    Layer mouth(n, n);
    mouth.stamp(cx - 34, 246, cx + 34, 268, [&](V2 p) {
        return sdEllipse(p, {cx, 257.0f},
                         {27.0f, 5.5f + 3.0f * (1.0f - std::fabs(p.x - cx) / 27.0f)});
    });
    paintLayer(c, mouth, hex(0x050203), 0.95f);
    Relief teeth(n, n);
    for (float side : {-1.0f, 1.0f}) {
        teeth.limb({cx + 17.0f * side, 251.0f}, {cx + 15.0f * side, 275.0f}, 4.2f, 0.3f, 0.0f, 0.0f,
                   0);
        teeth.limb({cx + 13.0f * side, 262.0f}, {cx + 12.0f * side, 244.0f}, 3.0f, 0.3f, 0.0f, 0.0f,
                   0);
        for (int k = 0; k < 3; ++k)
            teeth.limb({cx + (3.0f + 4.0f * float(k)) * side, 251.0f},
                       {cx + (3.0f + 4.0f * float(k)) * side, 256.0f}, 1.8f, 0.8f, 0.0f, 0.0f, 0);
    }
    for (int y = 230; y < 290; ++y)
        for (int x = int(cx) - 40; x < int(cx) + 40; ++x) {
            const float a = teeth.coverage(x, y);
            if (a <= 0.0f) continue;
            float nx, ny, nz;
            teeth.normal(x, y, nx, ny, nz);
            const float l = clamp01(0.4f + 0.6f * (nx * -0.4f + ny * -0.5f + nz * 0.7f));
            c.at(x, y) =
                mix(c.at(x, y), hex(0xD8CCB0) * (0.25f + 0.6f * l) + hex(0x802810) * 0.2f, a);
        }
    // Eyes: slanted slits, a hot core and bloom.
    Image eyes(n, n);
    Layer el(n, n), pupil(n, n);
    for (float side : {-1.0f, 1.0f}) {
        const V2 ec{cx + 24.0f * side, 202.0f};
        el.stamp(ec.x - 20, ec.y - 10, ec.x + 20, ec.y + 10, [&](V2 p) {
            const V2 q = rotate(p - ec, 0.35f * side);
            return sdEllipse(q, {0.0f, 0.0f}, {13.0f, 4.8f});
        });
        pupil.stamp(ec.x - 4, ec.y - 8, ec.x + 4, ec.y + 8, [&](V2 p) {
            return sdEllipse(p, ec, {1.4f, 4.5f});
        });
    }
    addLayer(eyes, el, hex(0xFFD860), 1.5f);
    addLayer(eyes, el.blurred(5.0f), hex(0xFF6010), 1.4f);
    addLayer(eyes, el.blurred(20.0f), hex(0xC02000), 1.0f);
    c.add(eyes);
    paintLayer(c, pupil, hex(0x200400), 0.9f);
    addMist(c, 124, 0.72f, 0.6f, hex(0x05070E));
    bloom(c, 0.8f, 10.0f, 0.35f);
    grain(c, 0.015f, 125);
    return toStored(c, e);
}

}  // namespace assetgen
