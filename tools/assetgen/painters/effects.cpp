// Flat effect pictures: white, masks, streak, bump pair, water, sphere maps,
// lens sprites, the intro and sphere backdrops, the spheres' metal.
#include <cmath>
#include <vector>

#include "tools/assetgen/painters/common.h"
#include "tools/assetgen/painters/painters.h"

namespace assetgen {

Image paintWhite(const Entry& e) {
    return Image(e.width, e.height, Rgb(1.0f));
}

Image paintIris(const Entry& e) {
    // The title's opening iris. It is added as s + s * d, so where it is black
    // the cave stays black and where it is lit the cave shows through a veil
    // of its level: the opening is kept dim (about the cave's own mean) so
    // the cut to the bare cave stays small. Only the middle of the quad is on
    // screen (a half-width of 0.3 of a quad growing from 0.44 to 0.64, turned
    // with the roll), so the seven blades lie there: a heptagonal opening a
    // quarter of the texture across, each blade's edge running on past its
    // corner as the lit seam to the next blade.
    constexpr int kBlades = 7;
    constexpr float kApothem = 0.13f, kTurn = 0.12f;
    const float sector = 2.0f * kPi / float(kBlades);
    struct Edge {
        V2 normal, along, corner;
    };
    std::vector<Edge> edges(kBlades);
    for (int k = 0; k < kBlades; ++k) {
        const float phi = (float(k) + 0.5f) * sector + kTurn;
        edges[std::size_t(k)].normal = {std::cos(phi), std::sin(phi)};
        edges[std::size_t(k)].along = {-std::sin(phi), std::cos(phi)};
    }
    // Each edge's corner with the next: there its seam leaves the opening.
    for (int k = 0; k < kBlades; ++k) {
        Edge& a = edges[std::size_t(k)];
        const Edge& b = edges[std::size_t((k + 1) % kBlades)];
        // a.normal . p = b.normal . p = apothem.
        const float det = a.normal.x * b.normal.y - a.normal.y * b.normal.x;
        a.corner = {kApothem * (b.normal.y - a.normal.y) / det,
                    kApothem * (a.normal.x - b.normal.x) / det};
    }
    Image img(e.width, e.height);
    img.shade([&](float u, float v) {
        const V2 p{u - 0.5f, v - 0.5f};
        const float r = length(p);
        float inside = -1e9f;  // distance past the nearest edge (< 0 in the opening)
        float seam = 0.0f;
        for (const Edge& k : edges) {
            inside = std::max(inside, dot(p, k.normal) - kApothem);
            // The seam: the edge's line beyond its corner, on the blade side.
            const float past = dot(p - k.corner, k.along);
            if (past > 0.0f) {
                const float off = std::fabs(dot(p - k.corner, k.normal));
                seam = std::max(seam,
                                std::exp(-std::pow(off * 260.0f, 2.0f)) * std::exp(-past * 5.0f));
            }
        }
        const float open = 1.0f - smoothstep(-0.006f, 0.004f, inside);
        // The blades: dark burnished metal, brighter towards the opening,
        // with a lit lip along the opening's edge.
        const float blade = (0.035f + 0.05f * std::exp(-std::max(inside, 0.0f) * 14.0f)) *
                            (0.8f + 0.4f * fbm(u * 24.0f, v * 3.0f + r * 20.0f, 15, 3));
        const float lip = std::exp(-std::pow((inside - 0.004f) * 300.0f, 2.0f));
        const float k = open * 0.26f + (1.0f - open) * blade + 0.22f * lip + 0.14f * seam;
        return Rgb(k);
    });
    fadeEdgesToBlack(img, 12.0f, 24.0f);
    return img;
}

Image paintBurst(const Entry& e) {
    Image img(e.width, e.height);
    img.shade([](float u, float v) {
        const float dx = u - 0.5f, dy = v - 0.5f;
        const float r = std::hypot(dx, dy), a = std::atan2(dy, dx);
        // Rays of uneven width and length around a white core.
        const float rays = 0.5f + 0.5f * std::sin(a * 23.0f) * std::sin(a * 7.0f + 1.3f);
        const float len = 0.3f + 0.45f * valueNoise(a * 6.0f + 40.0f, 0.0f, 5);
        const float ray = std::pow(rays, 3.0f) * clamp01(1.0f - r / len);
        const float core = std::exp(-r * r * 30.0f);
        const float ring = std::exp(-std::pow((r - 0.33f) * 22.0f, 2.0f)) * 0.25f;
        return Rgb(clamp01(core + ray * 0.9f + ring + 0.25f * std::exp(-r * 5.0f)));
    });
    fadeEdgesToBlack(img, 12.0f, 24.0f);
    return img;
}

Image paintScrollMask(const Entry& e) {
    Image img(e.width, e.height);
    img.shade([](float, float v) {
        return Rgb(smoothstep(0.04f, 0.32f, v) * (1.0f - smoothstep(0.68f, 0.96f, v)));
    });
    return img;
}

Image paintLightStreak(const Entry& e) {
    Image img(e.width, e.height);
    img.shade([](float u, float v) {
        const float x = std::fabs(2.0f * u - 1.0f), y = (v - 0.5f) * 2.0f;
        const float along = std::pow(1.0f - x, 1.6f) * smoothstep(1.0f, 0.9f, x);
        const float core = std::exp(-y * y * 60.0f), glow = std::exp(-y * y * 6.0f);
        const Rgb c = hex(0xFFFFFF) * (core * along * 1.2f) +
                      mix(hex(0x6F8FFF), hex(0xFFB060), 1.0f - x) * (glow * along * 0.55f);
        return c * smoothstep(1.0f, 0.8f, std::fabs(y));
    });
    return img;
}

namespace {

// Water, tiled: a slow swell and crossing wave crests give the relief its
// large shapes, rings from a few drops ride over them.
float reliefHeight(int x, int y, int w, int h) {
    const float u = float(x) / float(w), v = float(y) / float(h);
    const float swell = fbm(u * 3.0f, v * 3.0f, 31, 4, 3);
    const float crests = ridged(u * 5.0f + 0.4f * swell, v * 5.0f, 32, 3, 5);
    float ripple = 0.0f;
    const V2 drops[4] = {{0.3f, 0.3f}, {0.72f, 0.6f}, {0.15f, 0.8f}, {0.6f, 0.12f}};
    for (const V2& d : drops) {
        // Distance on the torus so the rings tile.
        float dx = std::fabs(u - d.x), dy = std::fabs(v - d.y);
        dx = std::min(dx, 1.0f - dx);
        dy = std::min(dy, 1.0f - dy);
        const float r = std::hypot(dx, dy);
        ripple += std::sin(r * 90.0f) * std::exp(-r * 6.0f);
    }
    const float n = fbm(u * 8.0f, v * 8.0f, 33, 4, 8);
    return clamp01(0.1f + 0.35f * swell + 0.25f * crests + 0.16f * ripple + 0.12f * n);
}

}  // namespace

Image paintBump(const Entry& e) {
    Image img(e.width, e.height);
    for (int y = 0; y < e.height; ++y)
        for (int x = 0; x < e.width; ++x)
            img.at(x, y) = Rgb(reliefHeight(x, y, e.width, e.height));
    return img;
}

Image paintBumpInverted(const Entry& e) {
    Image img(e.width, e.height);
    for (int y = 0; y < e.height; ++y)
        for (int x = 0; x < e.width; ++x)
            img.at(x, y) =
                Rgb(1.0f - reliefHeight((x + 2) % e.width, (y + 2) % e.height, e.width, e.height));
    return img;
}

Image paintWater(const Entry& e) {
    Image img(e.width, e.height);
    img.shade([](float u, float v) {
        // Warp the cells a little so the caustic net wobbles like light on water.
        const float wu = u + 0.03f * (fbm(u * 4.0f, v * 4.0f, 41, 3, 4) - 0.5f);
        const float wv = v + 0.03f * (fbm(u * 4.0f + 7.0f, v * 4.0f, 42, 3, 4) - 0.5f);
        const Cell a = worley(wu * 6.0f, wv * 6.0f, 43, 6);
        const Cell b = worley(wu * 9.0f + 0.3f, wv * 9.0f, 44, 9);
        const float la = std::exp(-(a.d2 - a.d1) * 9.0f), lb = std::exp(-(b.d2 - b.d1) * 12.0f);
        const float depth = fbm(u * 3.0f, v * 3.0f, 45, 4, 3);
        Rgb c = mix(hex(0x05303A), hex(0x0E6A6E), depth);
        c += hex(0x7FF0E0) * (la * 0.7f + lb * 0.45f);
        return c;
    });
    return img;
}

Image paintEnvironment(const Entry& e) {
    // Added over the base texture of the meshes it wraps, so it is mostly
    // dark: a night sky and a black ground with a thin lit horizon, and a
    // few small bright glints (the moon or a street lamp, lit windows) that
    // make the surface read as chrome without hiding its paint.
    const bool warm = e.index == 2;
    Image img(e.width, e.height);
    const Rgb zenith = warm ? hex(0x06030A) : hex(0x020410);
    const Rgb sky = warm ? hex(0x1E0E0A) : hex(0x0C1630);
    const Rgb horizon = warm ? hex(0x7A3A14) : hex(0x30507A);
    const Rgb ground = warm ? hex(0x050302) : hex(0x020305);
    const Rgb glint = warm ? hex(0xFFD8A0) : hex(0xE8F0FF);
    const V2 sun = warm ? V2{-0.55f, 0.30f} : V2{0.5f, 0.42f};  // azimuth, elevation
    const float sx = std::sin(sun.x) * std::cos(sun.y), sy = std::sin(sun.y),
                sz = std::cos(sun.x) * std::cos(sun.y);
    img.shade([&](float u, float v) {
        float x = u * 2.0f - 1.0f, y = 1.0f - v * 2.0f;
        const float r2raw = x * x + y * y;
        float r2 = r2raw;
        if (r2 > 0.999f) {
            const float k = std::sqrt(0.999f / r2);
            x *= k;
            y *= k;
            r2 = 0.999f;
        }
        const float z = std::sqrt(1.0f - r2);
        // Reflection of a view along -z on the sphere's normal (x, y, z).
        const float rx = 2.0f * z * x, ry = 2.0f * z * y, rz = 2.0f * z * z - 1.0f;
        const float elev = ry;
        const float az = std::atan2(rx, rz);
        Rgb c;
        if (elev >= 0.0f) {
            c = mix(sky, zenith, std::pow(elev, 0.6f));
            // Faint clouds, lit at their edges.
            const float n = fbm(rx * 3.0f + 3.0f, rz * 3.0f, warm ? 51u : 52u, 5);
            c += horizon * (smoothstep(0.6f, 0.8f, n) * (1.0f - elev) * 0.25f);
            // Rooftops and towers cut the lower sky into a dark skyline.
            const float skyline =
                0.06f + 0.10f * valueNoise(az * 9.0f, 0.5f, 54) *
                            (valueNoise(az * 30.0f, 1.5f, 55) > 0.55f ? 1.6f : 1.0f);
            if (elev < skyline) {
                c = ground * 2.0f;
                // A few lit windows in the buildings.
                const float win = valueNoise(az * 120.0f, elev * 160.0f, 56);
                c += (warm ? hex(0xFFB050) : hex(0xFFD890)) * (smoothstep(0.8f, 0.86f, win) * 0.7f);
            }
        } else {
            c = mix(horizon * 0.2f, ground, std::pow(-elev, 0.3f));
            // The street's lights along the horizon, a town far off.
            const float lights = std::pow(valueNoise(az * 40.0f, 0.0f, 53), 12.0f);
            c += (warm ? hex(0xFFC070) : hex(0xFFD8A0)) * (lights * std::exp(elev * 40.0f) * 1.5f);
        }
        // A thin bright horizon line.
        c += horizon * (0.9f * std::exp(-std::fabs(elev) * 40.0f));
        // The moon or lamp: a hard glint and a small halo.
        const float cosA = rx * sx + ry * sy + rz * sz;
        c += glint *
             (std::pow(clamp01(cosA), 900.0f) * 4.0f + std::pow(clamp01(cosA), 60.0f) * 0.2f);
        // Two window-like bars, the classic chrome highlight, high on the sphere.
        const float bar = smoothstep(0.035f, 0.0f, std::fabs(ry - 0.66f)) *
                          smoothstep(0.35f, 0.15f, std::fabs(rx + (warm ? 0.2f : -0.15f)));
        const float bar2 = smoothstep(0.02f, 0.0f, std::fabs(ry - 0.75f)) *
                           smoothstep(0.25f, 0.1f, std::fabs(rx + (warm ? 0.2f : -0.15f)));
        c += Rgb(1.0f) * (0.95f * bar + 0.7f * bar2);
        // Outside the disc nothing is looked up; keep it black so filtering
        // does not bleed light in at the silhouette.
        return c * (1.0f - smoothstep(0.98f, 1.02f, std::sqrt(r2raw)));
    });
    return img;
}

namespace {

// The LENS2 core: its radius as a share of the texture, and the level under
// which a texel is 0 once stored in 5-6-5 (red and blue lose three bits).
constexpr float kLensCoreRadius = 0.1f;
constexpr float kBelowFirstStep = 8.0f / 255.0f;

float cube(float x) {
    return x * x * x;
}

}  // namespace

Image paintLens(const Entry& e) {
    Image img(e.width, e.height);
    switch (e.index) {
        case 1:  // ring
            img.shade([](float u, float v) {
                const float r = std::hypot(u - 0.5f, v - 0.5f) * 2.0f;
                const float ring = std::exp(-std::pow((r - 0.72f) * 14.0f, 2.0f));
                const float inner = std::exp(-std::pow((r - 0.62f) * 10.0f, 2.0f));
                return hex(0x8FB0FF) * (ring * 0.9f) + hex(0xFFB070) * (inner * 0.35f) +
                       Rgb(0.05f) * smoothstep(0.8f, 0.0f, r);
            });
            break;
        case 2:  // a small hot core, black beyond a tenth of the texture
            // Hundreds of these are added at one point when the sprite knot
            // collapses, so any texel that survives the 16-bit conversion
            // burns white there: everything past the core is painted below
            // the first 5-6-5 step and the collapse stays a bright point.
            img.shade([](float u, float v) {
                const float r = std::hypot(u - 0.5f, v - 0.5f) / kLensCoreRadius;
                const float k = r < 1.0f ? cube(1.0f - r) : 0.0f;
                return k < kBelowFirstStep ? Rgb() : Rgb(k);
            });
            break;
        case 3:  // bright disc with soft falloff
            img.shade([](float u, float v) {
                const float r = std::hypot(u - 0.5f, v - 0.5f) * 2.0f;
                const float body =
                    std::pow(clamp01(1.0f - r), 0.7f) * (1.0f - smoothstep(0.5f, 0.8f, r));
                const float core = std::exp(-r * r * 8.0f);
                return hex(0xFFC880) * body * 0.3f + hex(0xFFFFFF) * core * 0.7f;
            });
            break;
        case 4:  // hexagon
            img.shade([](float u, float v) {
                const float x = std::fabs(u - 0.5f) * 2.0f, y = std::fabs(v - 0.5f) * 2.0f;
                const float hexd = std::max(x * 0.866f + y * 0.5f, y);
                const float body = 1.0f - smoothstep(0.62f, 0.7f, hexd);
                const float edge = std::exp(-std::pow((hexd - 0.66f) * 25.0f, 2.0f));
                return hex(0x6FA0FF) * (body * 0.25f) + hex(0xB0C8FF) * (edge * 0.5f);
            });
            break;
        case 5:  // starburst
            img.shade([](float u, float v) {
                const float dx = u - 0.5f, dy = v - 0.5f;
                const float r = std::hypot(dx, dy) * 2.0f, a = std::atan2(dy, dx);
                float rays = 0.0f;
                for (int k = 0; k < 3; ++k) {
                    const float n =
                        valueNoise(a * (12.0f + 9.0f * float(k)) + 20.0f, float(k) * 3.0f, 61);
                    rays += std::pow(n, 6.0f);
                }
                const float star =
                    std::pow(std::fabs(std::cos(a * 2.0f)), 60.0f) * std::exp(-r * 1.5f);
                const float core = std::exp(-r * r * 40.0f);
                return Rgb(1.0f) * core +
                       hex(0xFFE0B0) * (rays * std::exp(-r * 2.5f) + star * 0.9f);
            });
            break;
        default:  // 6: the halo over every slot
            img.shade([](float u, float v) {
                const float d = sdRoundBox({u, v}, {0.5f, 0.5f}, {0.34f, 0.36f}, 0.15f);
                const float rim = std::exp(-std::pow(d * 18.0f, 2.0f));
                const float glow =
                    std::exp(-std::max(d, 0.0f) * 12.0f) *
                    smoothstep(0.5f, 0.3f, std::max(std::fabs(u - 0.5f), std::fabs(v - 0.5f)));
                return hex(0xFFB870) * (rim * 0.45f) + hex(0x7F90C0) * (glow * 0.12f);
            });
            break;
    }
    // Every flare is added to the screen: nothing may reach the quad's edge.
    fadeEdgesToBlack(img, 10.0f, 16.0f);
    return img;
}

Image paintIntroBackdrop(const Entry& e) {
    Image img(e.width, e.height);
    img.shade([](float u, float v) {
        const float x = u * 2.0f - 1.0f, y = v * 2.0f - 1.0f;
        const float r = std::hypot(x, y), a = std::atan2(y, x);
        // A spiral: angle twisted with the radius, noise sampled along it.
        const float tw = a + r * 4.0f;
        const float px = std::cos(tw) * r * 2.5f, py = std::sin(tw) * r * 2.5f;
        const float warp = fbm(px + 1.7f, py - 3.1f, 71, 5);
        const float n = fbm(px + warp * 2.2f, py + warp * 2.2f, 72, 7);
        const float veins = ridged(px * 1.5f + warp, py * 1.5f, 73, 5);
        Rgb c = mix(hex(0x02040C), hex(0x1C3262), smoothstep(0.35f, 0.75f, n));
        c += hex(0xD88A3A) * (std::pow(veins, 5.0f) * 0.9f * smoothstep(0.1f, 0.6f, r));
        c += hex(0x8FB0FF) * (std::pow(smoothstep(0.6f, 0.9f, n), 2.0f) * 0.5f);
        c += hex(0xFFD8A0) * (std::exp(-r * r * 12.0f) * 0.35f);
        return c * (1.0f - 0.6f * smoothstep(0.7f, 1.3f, r));
    });
    return img;
}

Image paintSphereBackdrop(const Entry& e) {
    Image img(e.width, e.height);
    img.shade([](float u, float v) {
        const float x = u * 6.0f, y = v * 6.0f;
        const float wx = x + 1.5f * std::sin(y * 1.3f + 2.0f * fbm(x * 0.5f, y * 0.5f, 81, 3));
        const float wy =
            y + 1.5f * std::sin(x * 1.1f + 2.0f * fbm(x * 0.5f + 4.0f, y * 0.5f, 82, 3));
        const float p = std::sin(wx) + std::sin(wy * 1.3f) + std::sin((wx + wy) * 0.7f) +
                        std::sin(std::hypot(wx - 3.0f, wy - 3.0f) * 2.0f);
        const float t = 0.5f + 0.5f * std::sin(p * 1.4f);
        // Violet, deep blue, teal and amber: the night's jewels.
        const Rgb stops[4] = {hex(0x3A0C5A), hex(0x0C2A8A), hex(0x0A8A8A), hex(0xE09030)};
        const float k = t * 3.0f;
        const int i = std::min(2, int(k));
        const Rgb c = mix(stops[i], stops[i + 1], k - float(i));
        const float bands = 0.5f + 0.5f * std::cos(p * 9.0f);
        return c * (0.45f + 0.55f * bands) + Rgb(0.02f, 0.01f, 0.05f);
    });
    return img;
}

Image paintMetaMaps(const Entry& e) {
    // Polished marbled metal: dark gunmetal with swirling bands of blued
    // steel and bronze, and thin bright veins of gold folded through it.
    // It tiles, so the sphere's seam does not show.
    Image img(e.width, e.height);
    img.shade([](float u, float v) {
        const float q = fbm(u * 4.0f, v * 4.0f, 91, 5, 4);
        const float q2 = fbm(u * 4.0f + 5.2f, v * 4.0f + 1.3f, 93, 5, 4);
        const float r = fbm(u * 4.0f + q * 3.0f, v * 4.0f + q2 * 3.0f, 92, 5, 4);
        const float phase = (u * 2.0f + v) * 6.2832f + r * 10.0f;
        const float band = 0.5f + 0.5f * std::sin(phase);
        // Body: gunmetal to blued steel, bronze where the flow thickens.
        Rgb c = mix(hex(0x0C0E16), hex(0x28385A), std::pow(band, 1.4f));
        c = mix(c, hex(0x6A4424), smoothstep(0.55f, 0.75f, q2) * 0.7f);
        c *= 0.7f + 0.6f * r;
        // Veins: the thin crests of a second, finer fold.
        const float fine = std::sin((u * 3.0f - v * 2.0f) * 6.2832f + r * 7.0f + q * 4.0f);
        const float vein = std::pow(1.0f - std::fabs(fine), 24.0f);
        const float veinLit = smoothstep(0.35f, 0.65f, q);
        c += hex(0xF0C060) * (vein * (0.25f + 0.75f * veinLit));
        // Sheen along the crests of the broad bands.
        c += hex(0x8FA8D8) * (std::pow(band, 14.0f) * 0.35f);
        // A patina of verdigris in the hollows.
        const float patina = smoothstep(0.6f, 0.8f, fbm(u * 8.0f, v * 8.0f, 94, 4, 8));
        c = mix(c, hex(0x184A44), patina * (1.0f - band) * 0.5f);
        return c;
    });
    return img;
}

}  // namespace assetgen
