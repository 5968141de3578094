// The château on its hill (colour and black and white), and the gargoyle.
#include <array>
#include <cmath>

#include "tools/assetgen/painters/common.h"
#include "tools/assetgen/painters/painters.h"
#include "tools/assetgen/painters/relief.h"

namespace assetgen {

namespace {

// The château is shown enlarged about 3.2 times, a column a third of the
// picture wide at a time, panned from the gate up to the spire. It is
// designed on a square of 512 units and painted at two texels a unit, so
// every stone keeps crisp joints and a lit upper edge when enlarged.
constexpr int kDesign = 512;
constexpr float kScale = 2.0f;
constexpr int kCanvas = int(float(kDesign) * kScale);  // texels
constexpr float kAa = 1.0f / kScale;                   // one texel, in units

// The texel holding a design coordinate, and the coordinate of a texel's centre.
int texel(float units) {
    return int(std::floor(units * kScale));
}
float units(int texel) {
    return (float(texel) + 0.5f) / kScale;
}
V2 atTexels(V2 units) {
    return units * kScale;
}

// The moon lights from the upper right; the stone's own colours.
struct StoneLook {
    Rgb dark = hex(0x0B0E18), light = hex(0x64708E);
};

float lambert(float nx, float ny, float nz) {
    const float lx = 0.62f, ly = -0.38f, lz = 0.68f;
    return std::max(0.0f, nx * lx + ny * ly + nz * lz);
}

// Ashlar at surface coordinates (s along the wall, t down), in texels:
// returns the stone's brightness factor, 0 in the joints.
float ashlar(float s, float t, float blockW, float courseH, std::uint32_t seed, float jointScale,
             float* blockShade) {
    const float row = std::floor(t / courseH);
    const int irow = int(row);
    // Joints wander a little, and some blocks are split in two.
    const float wob = (valueNoise(s * 0.15f, t * 0.15f, seed + 1) - 0.5f) * 1.2f;
    const float off = std::fmod(row, 2.0f) * 0.5f * blockW + rand01(irow, 3, seed) * 5.0f;
    const float ss = s + off + wob;
    float col = std::floor(ss / blockW);
    float x0 = col * blockW, x1 = x0 + blockW;
    const float split = rand01(int(col), irow, seed + 2);
    if (split < 0.35f) {
        const float mid = x0 + blockW * (0.35f + 0.3f * split / 0.35f);
        if (ss < mid)
            x1 = mid;
        else {
            x0 = mid;
            col += 0.5f;
        }
    }
    const float fx = ss - x0, fy = t - row * courseH;
    const float shade = rand01(int(col * 2.0f), irow, seed);
    if (blockShade) *blockShade = shade;
    // Joints: about a texel wide (wider in s where the surface turns away),
    // worn at the block corners.
    const float wear = 0.6f * fbm(s * 0.4f, t * 0.4f, seed + 4, 2);
    const float jx = std::min(fx, x1 - ss) * jointScale, jy = std::min(fy, courseH - fy);
    const float joint = 0.3f + 0.7f * smoothstep(0.1f + wear, 1.0f + wear, std::min(jx, jy));
    // A lit upper edge and a shadowed lower edge on every block, and pits.
    const float top = 1.0f + 0.3f * (1.0f - smoothstep(0.6f, 2.0f, fy));
    const float bottom = 1.0f - 0.3f * (1.0f - smoothstep(0.5f, 1.8f, courseH - fy));
    const float pits =
        1.0f - 0.35f * smoothstep(0.62f, 0.8f, valueNoise(s * 0.7f, t * 0.7f, seed + 6));
    return joint * top * bottom * pits;
}

Rgb stoneColour(float s, float t, float lit, float blockShade, float grainSeed, float x, float y) {
    const float grainy = 0.8f + 0.4f * fbm(x * 0.45f, y * 0.45f, std::uint32_t(grainSeed), 3);
    const float stain = smoothstep(0.4f, 0.8f, fbm(s * 0.02f, t * 0.05f + x * 0.01f, 151, 4));
    const StoneLook look;
    const Rgb base = mix(look.dark, look.light, 0.12f + 0.88f * std::pow(lit, 1.4f)) *
                     (0.72f + 0.4f * blockShade) * grainy * (1.0f - 0.3f * stain);
    return base;
}

struct Round {
    float x, top, bottom, r;  // a round tower: axis, wall top, foot, radius
    float roofTip;            // apex of the conical roof
};

// Paints a round tower: coursed stone on a cylinder, a corbelled parapet
// ring, and a slate cone; writes the coverage it claims.
void paintRoundTower(Image& c, Layer& cov, const Round& t, std::uint32_t seed) {
    const int x0 = std::max(0, texel(t.x - t.r * 1.3f - 2.0f)),
              x1 = std::min(kCanvas - 1, texel(t.x + t.r * 1.3f + 2.0f));
    const int y0 = std::max(0, texel(t.roofTip - 14.0f)),
              y1 = std::min(kCanvas - 1, texel(t.bottom));
    const float over = t.r * 1.14f, ring = 9.0f;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float px = units(x), py = units(y);
            float a = 0.0f;
            Rgb col;
            if (py >= t.top) {
                // The wall, with its parapet ring standing out under the roof.
                const float rr = py < t.top + ring ? t.r * 1.07f : t.r;
                const float dx = (px - t.x) / rr;
                a = cover((std::fabs(dx) - 1.0f) * rr, kAa) * cover(py - t.bottom, kAa);
                if (a <= 0.0f) continue;
                const float sx = std::clamp(dx, -0.999f, 0.999f);
                const float th = std::asin(sx), nz = std::cos(th);
                float shade = 0.0f;
                float k;
                if (py < t.top + ring) {
                    // Corbels: dark gaps between brackets under the ring.
                    const float cs = th * rr / 7.0f;
                    const float gap = std::fabs(cs - std::round(cs)) * 2.0f;
                    k = (py > t.top + ring - 4.0f && gap > 0.5f) ? 0.15f : 0.9f;
                    shade = 0.5f;
                } else {
                    k = ashlar(th * rr, py - t.top, 13.0f, 6.5f, seed, nz, &shade);
                }
                const float lit = lambert(sx, 0.0f, nz);
                col = stoneColour(th * rr, py, lit, shade, float(seed + 7), px, py) * k;
                // Rim of moonlight on the right edge, deep shade on the left.
                col += hex(0x6070A0) * (std::pow(std::max(0.0f, sx), 8.0f) * 0.5f);
            } else {
                // The cone: slate scales in rows converging on the tip.
                const float f = (py - t.roofTip) / (t.top + 2.0f - t.roofTip);
                if (f <= 0.0f) continue;
                const float rr = over * f;
                const float dx = (px - t.x) / std::max(rr, 0.5f);
                a = cover((std::fabs(dx) - 1.0f) * rr, kAa);
                if (a <= 0.0f) continue;
                const float sx = std::clamp(dx, -0.999f, 0.999f);
                const float th = std::asin(sx);
                const float slope = over / (t.top - t.roofTip);
                const float nl = std::sqrt(1.0f + slope * slope);
                const float lit = lambert(sx / nl, -slope / nl, std::cos(th) / nl);
                // Fish-scale slates: each row's rounded lower edges lie over
                // the tops of the row below.
                const float rowH = 6.0f;
                const float along = py - t.roofTip;
                const float row = std::floor(along / rowH);
                const float tiles = std::max(3.0f, std::round(rr * 3.1416f / 8.0f));
                float u = (th / 3.1416f + 0.5f) * tiles + std::fmod(row, 2.0f) * 0.5f;
                float fu = u - std::floor(u) - 0.5f;
                const float fv = along / rowH - row;
                const float edge = 0.62f + 0.38f * std::sqrt(std::max(0.0f, 1.0f - 4.0f * fu * fu));
                float tileK;
                float tileRow = row;
                if (fv <= edge) {
                    const float line = clamp01(1.0f - (edge - fv) * rowH * 0.8f);
                    tileK = (0.7f + 0.45f * fv / edge) * (1.0f - 0.65f * line);
                } else {
                    tileRow = row + 1.0f;
                    u = (th / 3.1416f + 0.5f) * tiles + std::fmod(tileRow, 2.0f) * 0.5f;
                    fu = u - std::floor(u) - 0.5f;
                    tileK = 0.45f;
                }
                const float tileShade = rand01(int(std::floor(u)), int(tileRow), seed + 3);
                const Rgb slate = mix(hex(0x0E121C), hex(0x5A6886), std::pow(lit, 1.3f)) *
                                  (0.75f + 0.45f * tileShade) * tileK;
                col = slate + hex(0x8090C0) * (std::pow(std::max(0.0f, sx), 6.0f) * 0.35f);
            }
            Rgb& o = c.at(x, y);
            o = mix(o, col, a);
            cov.at(x, y) = std::max(cov.at(x, y), a);
        }
    // The finial: an iron spike with a ball.
    Layer fin(kCanvas, kCanvas);
    fin.taper(atTexels({t.x, t.roofTip + 2.0f}), atTexels({t.x, t.roofTip - 12.0f}), 1.3f * kScale,
              0.5f * kScale);
    fin.disc(atTexels({t.x, t.roofTip - 4.0f}), 2.0f * kScale);
    paintLayer(c, fin, hex(0x2A3040));
}

// A flat wall facing the viewer between x0 and x1, from top to bottom, with
// battlements along its top.
void paintWall(Image& c, Layer& cov, float x0, float x1, float top, float bottom, float shadeK,
               std::uint32_t seed) {
    for (int y = std::max(0, texel(top - 10.0f)); y < std::min(kCanvas, texel(bottom + 1.0f)); ++y)
        for (int x = std::max(0, texel(x0)); x < std::min(kCanvas, texel(x1 + 1.0f)); ++x) {
            const float px = units(x), py = units(y);
            const float m = std::fmod(px - x0, 17.0f);
            const float crest = m < 10.0f ? top - 9.0f : top;
            float a =
                cover(std::max(std::max(x0 - px, px - x1), std::max(crest - py, py - bottom)), kAa);
            if (a <= 0.0f) continue;
            float shade = 0.0f;
            const float k = ashlar(px, py - top + 9.0f, 15.0f, 7.0f, seed, 1.0f, &shade);
            Rgb col = stoneColour(px, py, lambert(0.0f, 0.0f, 1.0f) * shadeK, shade,
                                  float(seed + 5), px, py) *
                      k;
            // The walk behind the merlons lies in shadow.
            if (py < top + 2.0f && m >= 10.0f) col *= 0.55f;
            Rgb& o = c.at(x, y);
            o = mix(o, col, a);
            cov.at(x, y) = std::max(cov.at(x, y), a);
        }
}

// A lit (or dark) pointed window with a mullion and glow; width w, the
// sill at y. squeeze narrows it where the tower turns away.
void paintWindow(Image& c, Image& glow, float x, float y, float w, float h, float squeeze,
                 float warmth) {
    const float hw = w * 0.5f * squeeze;
    Layer win(kCanvas, kCanvas), frame(kCanvas, kCanvas);
    const float spring = y - h + hw / std::max(squeeze, 0.2f) * 0.9f;
    win.stamp((x - hw - 2) * kScale, (y - h - 2) * kScale, (x + hw + 2) * kScale, (y + 2) * kScale,
              [&](V2 t) {
                  const V2 p = t * (1.0f / kScale);
                  V2 q{x + (p.x - x) / std::max(squeeze, 0.2f), p.y};
                  return sdGothicArch(q, x, spring, y, w * 0.5f) * squeeze * kScale;
              });
    frame.stamp((x - hw - 4) * kScale, (y - h - 4) * kScale, (x + hw + 4) * kScale,
                (y + 4) * kScale, [&](V2 t) {
                    const V2 p = t * (1.0f / kScale);
                    V2 q{x + (p.x - x) / std::max(squeeze, 0.2f), p.y};
                    return (sdGothicArch(q, x, spring, y, w * 0.5f) - 1.8f) * squeeze * kScale;
                });
    // The stone surround, then the glass.
    for (int yy = std::max(0, texel(y - h - 4.0f)); yy < std::min(kCanvas, texel(y + 4.0f)); ++yy)
        for (int xx = std::max(0, texel(x - hw - 4.0f));
             xx < std::min(kCanvas, texel(x + hw + 5.0f)); ++xx) {
            const float ux = units(xx), uy = units(yy);
            const float f = frame.at(xx, yy) - win.at(xx, yy);
            if (f > 0.0f) c.at(xx, yy) = mix(c.at(xx, yy), hex(0x6A7288), f * 0.8f);
            const float a = win.at(xx, yy);
            if (a <= 0.0f) continue;
            const float py = (uy - (y - h)) / h;
            // Leaded panes: a mullion, a transom and small quarries.
            const float mx = std::fabs(ux - x);
            const float lead = (mx < 0.8f || std::fabs(py - 0.45f) < 0.04f) ? 1.0f : 0.0f;
            const float diag =
                std::fabs(std::fmod((ux + uy) * 0.5f, 3.0f) - 1.5f) < 0.25f ||
                        std::fabs(std::fmod((ux - uy + 512.0f) * 0.5f, 3.0f) - 1.5f) < 0.25f
                    ? 0.35f
                    : 0.0f;
            const Rgb light = warmth > 0.0f
                                  ? mix(hex(0xFF9A3A), hex(0xFFE2A0), (1.0f - py) * 0.8f) * warmth
                                  : hex(0x0A0E18);
            const Rgb col = light * (1.0f - std::max(lead, diag)) + hex(0x100C0A) * lead;
            c.at(xx, yy) = mix(c.at(xx, yy), col, a);
        }
    if (warmth > 0.0f) addLayer(glow, win.blurred(5.0f * kScale), pal::kCandle, 0.9f * warmth);
}

}  // namespace

Image paintChateau(const Entry& e) {
    // A square canvas, as the quad is shown; the pan runs up the middle
    // third from the gate to the spire and the moon.
    Image c(kCanvas, kCanvas);
    const float cx = float(kDesign) * 0.5f;
    // Stars are candidates per small cell of texels: as many as at 512.
    paintNightSky(c, 131, 0.8f, 0.5f / (kScale * kScale), 0.7f);
    paintMoon(c, atTexels({cx + 48.0f, 58.0f}), 24.0f * kScale, 1.1f);
    Layer cov(kCanvas, kCanvas);
    Image glow(kCanvas, kCanvas);

    // Back: the flanking towers and the curtain walls between them.
    const Round left{cx - 104.0f, 212.0f, 430.0f, 34.0f, 128.0f};
    const Round right{cx + 108.0f, 200.0f, 430.0f, 36.0f, 112.0f};
    const Round farLeft{cx - 186.0f, 290.0f, 440.0f, 24.0f, 232.0f};
    const Round farRight{cx + 190.0f, 282.0f, 440.0f, 25.0f, 222.0f};
    paintWall(c, cov, cx - 190.0f, cx + 192.0f, 318.0f, 440.0f, 0.75f, 152);
    for (const Round& t : {farLeft, farRight, left, right})
        paintRoundTower(c, cov, t, 153 + std::uint32_t(t.x));
    // The keep: the tallest round tower in the middle, and its stair turret.
    const Round turret{cx - 46.0f, 118.0f, 300.0f, 14.0f, 76.0f};
    paintRoundTower(c, cov, turret, 157);
    const Round keep{cx, 150.0f, 430.0f, 56.0f, 36.0f};
    paintRoundTower(c, cov, keep, 158);
    // The gatehouse in front, with a lit archway.
    paintWall(c, cov, cx - 46.0f, cx + 46.0f, 338.0f, 440.0f, 1.35f, 159);

    // Windows: rows up the keep, a few on the other towers; most are lit.
    Rng rng(160);
    auto towerWindows = [&](const Round& t, float from, float to, float step, int perRow) {
        for (float y = from; y < to; y += step)
            for (int k = 0; k < perRow; ++k) {
                const float th =
                    (float(k) - float(perRow - 1) * 0.5f) * 0.75f + rng.range(-0.15f, 0.15f);
                if (std::fabs(th) > 1.15f) continue;
                const bool on = rng.uniform() < 0.8f;
                const float lit = on ? rng.range(0.75f, 1.2f) : 0.0f;
                paintWindow(c, glow, t.x + std::sin(th) * t.r, y, t.r * 0.24f, t.r * 0.42f,
                            std::cos(th), lit);
            }
    };
    towerWindows(keep, 196.0f, 330.0f, 46.0f, 3);
    towerWindows(left, 258.0f, 320.0f, 44.0f, 2);
    towerWindows(right, 246.0f, 320.0f, 44.0f, 2);
    towerWindows(turret, 150.0f, 260.0f, 40.0f, 1);
    for (float x = cx - 170.0f; x < cx + 175.0f; x += 24.0f) {
        if (std::fabs(x - cx) < 60.0f || std::fabs(std::fabs(x - cx) - 106.0f) < 40.0f) continue;
        paintWindow(c, glow, x, 372.0f, 7.0f, 14.0f, 1.0f, rng.uniform() < 0.6f ? 0.9f : 0.0f);
    }
    paintWindow(c, glow, cx - 22.0f, 372.0f, 8.0f, 16.0f, 1.0f, 1.0f);
    paintWindow(c, glow, cx + 22.0f, 372.0f, 8.0f, 16.0f, 1.0f, 1.0f);
    // The gate: a pointed arch glowing through a portcullis.
    {
        Layer gate(kCanvas, kCanvas);
        gate.stamp((cx - 22) * kScale, 390 * kScale, (cx + 22) * kScale, 442 * kScale, [&](V2 t) {
            return sdGothicArch(t * (1.0f / kScale), cx, 410.0f, 442.0f, 18.0f) * kScale;
        });
        for (int y = texel(380.0f); y < texel(444.0f); ++y)
            for (int x = texel(cx - 24.0f); x < texel(cx + 24.0f); ++x) {
                const float a = gate.at(x, y);
                if (a <= 0.0f) continue;
                const int ux = int(units(x)), uy = int(units(y));
                const bool bar = (ux % 6) == 0 || (uy % 7) == 0;
                const float depth = clamp01((units(y) - 392.0f) / 50.0f);
                const Rgb inside = mix(hex(0xE09040), hex(0x501C06), depth);
                c.at(x, y) = mix(c.at(x, y), bar ? hex(0x0C0806) : inside, a);
            }
        addLayer(glow, gate.blurred(9.0f * kScale), pal::kCandle, 0.45f);
    }

    // The rock the château stands on, with a path up to the gate.
    Layer hill(kCanvas, kCanvas);
    hill.stamp(0, 380 * kScale, float(kCanvas), float(kCanvas), [&](V2 t) {
        const V2 p = t * (1.0f / kScale);
        const float ridge = 436.0f + 60.0f * std::pow(std::fabs(p.x - cx) / 256.0f, 1.8f) +
                            8.0f * (fbm(p.x * 0.04f, 0.0f, 161, 4) - 0.5f);
        return (ridge - p.y) * kScale;
    });
    const Image rock = shadeInflated(
        hill, 6.0f * kScale, 0.7f, -0.5f, 0.5f,
        [&](int x, int y) {
            const float ux = units(x), uy = units(y);
            const float cr = ridged(ux * 0.05f, uy * 0.08f, 162, 4);
            return hex(0x20242E) * (0.5f + 0.7f * fbm(ux * 0.08f, uy * 0.08f, 163, 4)) *
                   (0.6f + 0.5f * cr);
        },
        hex(0x6A80B0) * 0.6f, Rgb(0.012f));
    Layer path(kCanvas, kCanvas);
    for (int i = 0; i < 30; ++i) {
        auto at = [&](float t) {
            return V2{cx + 60.0f * std::sin(t * 5.0f) * t, 440.0f + t * 80.0f};
        };
        const float t0 = float(i) / 30.0f, t1 = float(i + 1) / 30.0f;
        path.taper(atTexels(at(t0)), atTexels(at(t1)), (6.0f + 10.0f * t0) * kScale,
                   (6.0f + 10.0f * t1) * kScale);
    }
    for (int y = 0; y < kCanvas; ++y)
        for (int x = 0; x < kCanvas; ++x) {
            const float a = hill.at(x, y);
            if (a <= 0.0f) continue;
            Rgb col = mix(rock.at(x, y), hex(0x3A3A40) * 0.8f, path.at(x, y) * 0.7f);
            // Lantern light from the gate on the path.
            const float d = length(V2{units(x) - cx, units(y) - 445.0f});
            col += pal::kCandle * (0.25f * std::exp(-d * d / 1200.0f));
            c.at(x, y) = mix(c.at(x, y), col, a);
        }
    c.add(glow);
    // Thin mist round the foot of the walls.
    addMist(c, 137, 0.8f, 0.35f, hex(0x2A3450));
    Image out = toStored(c, e);
    if (e.index == 2) out.toGrey();
    return out;
}

namespace {

// The gargoyle itself, modelled in its own frame of 512 rows: wing, body,
// head and claws over whatever the image already holds.
void paintGargoyleFigure(Image& c) {
    const int w = c.width(), h = c.height();
    // A wing, a stone membrane raised behind the body: the far one first,
    // higher, further back and in shadow, then the near one.
    auto wing = [&](V2 o, float lit) {
        Layer g(w, h);
        // A raised bat wing: arm bones from the shoulder to the wrist, four
        // fingers fanning back from the wrist, and the membrane between them
        // hanging in a shallow inward curve from tip to tip.
        const V2 shoulder = V2{175.0f, 300.0f} + o, elbow = V2{204.0f, 226.0f} + o,
                 wrist = V2{246.0f, 142.0f} + o;
        const V2 tips[4] = {V2{302.0f, 150.0f} + o, V2{322.0f, 214.0f} + o, V2{308.0f, 282.0f} + o,
                            V2{272.0f, 334.0f} + o};
        const V2 attach = V2{214.0f, 338.0f} + o;
        g.stamp(140 + o.x, 110 + o.y, 330 + o.x, 350 + o.y, [&](V2 p) {
            std::vector<V2> outline{shoulder, elbow, wrist};
            for (const V2& t : tips)
                outline.push_back(t);
            outline.push_back(attach);
            float d = sdPolygon(p, outline);
            // Each span of membrane between two tips sags towards the wrist.
            V2 from = tips[0];
            for (int k = 1; k <= 4; ++k) {
                const V2 to = k < 4 ? tips[k] : attach;
                const V2 mid = (from + to) * 0.5f, along = to - from;
                const float len = length(along);
                V2 out{along.y / len, -along.x / len};
                if (dot(out, mid - wrist) < 0.0f) out = out * -1.0f;
                const float sag = len * 0.16f,
                            radius = (len * len / 4.0f + sag * sag) / (2.0f * sag);
                d = std::max(d, -sdCircle(p, mid + out * (radius - sag), radius));
                from = to;
            }
            return d;
        });
        Layer bones(w, h);
        bones.taper(shoulder, elbow, 7.0f, 5.0f);
        bones.taper(elbow, wrist, 5.0f, 3.5f);
        for (const V2& t : tips)
            bones.taper(wrist, t, 3.0f, 1.0f);
        curveStroke(bones, wrist, wrist + V2{2.0f, -10.0f}, wrist + V2{-6.0f, -16.0f}, 3.0f, 0.5f,
                    8);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                g.at(x, y) = std::max(g.at(x, y), bones.at(x, y));
        const Layer boneShadow = bones.blurred(2.5f);
        const Image wingStone = shadeInflated(
            g, 10.0f, 0.75f, -0.55f, 0.45f,
            [&](int x, int y) {
                const float n = fbm(float(x) * 0.05f, float(y) * 0.05f, 142, 6);
                const float bone = bones.at(x, y);
                const float beside =
                    clamp01(boneShadow.at(std::max(0, x - 2), std::max(0, y - 2)) - bone);
                return hex(0x7A7878) *
                       (lit * (0.6f + 0.6f * n) * (1.0f + 0.5f * bone) * (1.0f - 0.5f * beside));
            },
            hex(0xA8B8E0), hex(0x141a26));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const float a = g.at(x, y);
                if (a > 0.0f) c.at(x, y) = mix(c.at(x, y), wingStone.at(x, y) * lit, a);
            }
    };
    wing({-34.0f, -26.0f}, 0.45f);
    wing({0.0f, 0.0f}, 1.0f);
    // The body carved in the round: haunch, back and chest, the neck
    // thrust forward, a horned head with a heavy brow and a gaping spout of
    // a mouth, forelegs gripping the ledge with hooked claws, and the tail
    // curling down over the edge.
    enum { kStone = 0, kHorn = 1, kClaw = 2 };
    Relief r(w, h);
    r.ellipsoid({244.0f, 368.0f}, {50.0f, 46.0f}, 30.0f, 52.0f, kStone, 10.0f);
    r.ellipsoid({192.0f, 330.0f}, {76.0f, 48.0f}, 40.0f, 50.0f, kStone, 16.0f, 0.35f);
    r.ellipsoid({142.0f, 326.0f}, {40.0f, 46.0f}, 48.0f, 46.0f, kStone, 14.0f);
    r.ellipsoid({178.0f, 296.0f}, {30.0f, 22.0f}, 62.0f, 26.0f, kStone, 12.0f, 0.5f);
    r.limb({146.0f, 302.0f}, {104.0f, 256.0f}, 27.0f, 21.0f, 70.0f, 72.0f, kStone, 10.0f);
    // Knobs of the spine along the back and over the neck.
    for (int k2 = 0; k2 < 7; ++k2) {
        const V2 p = bezier({116.0f, 248.0f}, {172.0f, 270.0f}, {258.0f, 332.0f}, float(k2) / 6.0f);
        r.ellipsoid(p, {6.0f, 5.0f}, 84.0f - float(k2) * 4.0f, 6.0f, kStone, 8.0f);
    }
    // Head: skull, brow, snout and the lower jaw hanging open.
    r.ellipsoid({94.0f, 236.0f}, {34.0f, 27.0f}, 74.0f, 30.0f, kStone, 10.0f, -0.15f);
    r.limb({66.0f, 224.0f}, {110.0f, 220.0f}, 8.0f, 9.0f, 100.0f, 98.0f, kStone, 5.0f);
    r.limb({82.0f, 244.0f}, {32.0f, 255.0f}, 19.0f, 12.0f, 92.0f, 88.0f, kStone, 8.0f);
    r.limb({76.0f, 272.0f}, {38.0f, 282.0f}, 11.0f, 7.0f, 84.0f, 80.0f, kStone, 6.0f);
    r.ellipsoid({30.0f, 252.0f}, {8.0f, 7.0f}, 96.0f, 8.0f, kStone, 4.0f);
    r.bump({80.0f, 232.0f}, {9.0f, 7.0f}, -8.0f);                                    // eye socket
    r.bump({34.0f, 248.0f}, {3.0f, 2.5f}, -5.0f);                                    // nostril
    r.ellipsoid({116.0f, 222.0f}, {9.0f, 14.0f}, 96.0f, 10.0f, kStone, 4.0f, 0.6f);  // ear
    // Horns sweeping back, ringed.
    r.curve({96.0f, 214.0f}, {122.0f, 178.0f}, {162.0f, 168.0f}, 9.0f, 1.5f, 104.0f, 96.0f, kHorn,
            24, 3.0f);
    r.curve({80.0f, 214.0f}, {86.0f, 190.0f}, {108.0f, 175.0f}, 6.0f, 1.0f, 108.0f, 102.0f, kHorn,
            18, 3.0f);
    // Forelegs, jointed like a crouching beast's: a muscled upper arm
    // running back to the elbow, a lean forearm slanting forward to the
    // wrist, a knuckled hand on the ledge and long claws hooked over its edge.
    for (int leg = 0; leg < 2; ++leg) {
        const float x = leg == 0 ? 132.0f : 166.0f, zz = leg == 0 ? 110.0f : 96.0f;
        const V2 shoulder{x + 8.0f, 326.0f}, elbow{x + 14.0f, 366.0f}, wrist{x - 8.0f, 398.0f};
        r.limb(shoulder, elbow, 16.0f, 10.0f, zz, zz + 2.0f, kStone, 8.0f);
        r.ellipsoid(elbow, {8.0f, 7.0f}, zz + 2.0f, 8.0f, kStone, 4.0f);
        r.limb(elbow, wrist, 9.0f, 6.0f, zz + 2.0f, zz + 6.0f, kStone, 4.0f);
        r.ellipsoid({x - 14.0f, 406.0f}, {12.0f, 6.0f}, zz + 4.0f, 7.0f, kStone, 4.0f);
        for (int k2 = 0; k2 < 3; ++k2) {
            const float fx = x - 26.0f + float(k2) * 8.0f;
            r.curve({fx, 404.0f}, {fx - 8.0f, 410.0f}, {fx - 7.0f, 428.0f}, 4.0f, 0.6f, zz + 8.0f,
                    zz + 6.0f, kClaw, 12, 1.5f);
        }
    }
    // Hind leg folded under the haunch, its foot on the ledge.
    r.limb({256.0f, 388.0f}, {262.0f, 408.0f}, 22.0f, 13.0f, 60.0f, 66.0f, kStone, 8.0f);
    for (int k2 = 0; k2 < 3; ++k2) {
        const float fx = 248.0f + float(k2) * 11.0f;
        r.curve({fx, 410.0f}, {fx - 4.0f, 415.0f}, {fx - 3.0f, 423.0f}, 4.0f, 0.8f, 74.0f, 72.0f,
                kClaw, 10, 1.5f);
    }
    r.curve({284.0f, 378.0f}, {344.0f, 398.0f}, {318.0f, 470.0f}, 12.0f, 2.5f, 50.0f, 70.0f, kStone,
            30, 3.0f);
    // Carved and weathered stone: chisel grooves in short slanting runs,
    // pits and fine grain.
    r.detail([](int x, int y, int m) {
        if (m != kStone) return 0.0f;
        const float fx = float(x), fy = float(y);
        const float pits = smoothstep(0.62f, 0.75f, fbm(fx * 0.12f, fy * 0.12f, 145, 3));
        const float turn = 2.5f * fbm(fx * 0.02f, fy * 0.02f, 147, 2);
        const float along = fx * std::cos(turn) + fy * std::sin(turn);
        const float groove = std::pow(0.5f + 0.5f * std::sin(along * 0.9f), 6.0f) *
                             smoothstep(0.4f, 0.6f, fbm(fx * 0.06f, fy * 0.06f, 148, 2));
        return 0.5f * fbm(fx * 0.25f, fy * 0.25f, 146, 2) - 0.5f * pits - 0.8f * groove;
    });
    const std::vector<float> ao = r.occlusion(12.0f, 24.0f);
    auto unit = [](float x, float y, float z) {
        const float l = std::sqrt(x * x + y * y + z * z);
        return std::array<float, 3>{x / l, y / l, z / l};
    };
    // Moonlight from the upper right, a cold rim from behind, the city's
    // faint amber from below.
    const auto key = unit(0.6f, -0.55f, 0.55f), rim = unit(0.7f, -0.3f, -0.6f),
               under = unit(-0.2f, 0.9f, 0.4f);
    const auto half = unit(key[0], key[1], key[2] + 1.0f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float a = r.coverage(x, y);
            if (a <= 0.0f) continue;
            float nx, ny, nz;
            r.normal(x, y, nx, ny, nz);
            auto lit = [&](const std::array<float, 3>& l) {
                return std::max(0.0f, nx * l[0] + ny * l[1] + nz * l[2]);
            };
            const int m = r.material(x, y);
            const float t = r.param(x, y);
            const float occ = ao[std::size_t(y) * std::size_t(w) + std::size_t(x)];
            const float n = fbm(float(x) * 0.05f, float(y) * 0.05f, 142, 6);
            const float lichen =
                smoothstep(0.6f, 0.8f, fbm(float(x) * 0.02f, float(y) * 0.02f, 143, 4));
            // Pale limestone, darkened by rain streaks running down from
            // every ledge of the carving, with patches of lichen.
            const float streak =
                smoothstep(0.45f, 0.75f, fbm(float(x) * 0.09f, float(y) * 0.012f, 149, 3));
            const float grain = rand01(x, y, 150);
            Rgb albedo = mix(hex(0x8C8880), hex(0x5E6A4A), lichen * 0.5f) * (0.7f + 0.45f * n) *
                         (1.0f - 0.35f * streak) * (0.92f + 0.16f * grain);
            float shine = 0.12f;
            if (m == kHorn) {
                albedo = hex(0x4A4644) * (0.75f + 0.25f * std::sin(t * 60.0f));
                shine = 0.3f;
            } else if (m == kClaw) {
                albedo = mix(hex(0x3A3838), hex(0x8A8884), t);
                shine = 0.4f;
            }
            const float spec = std::pow(lit(half), 24.0f) * shine;
            const Rgb col = albedo * (Rgb(0.03f) + hex(0xA8BCE8) * (lit(key) * 1.15f * occ) +
                                      hex(0x705030) * (lit(under) * 0.2f * occ)) +
                            hex(0x9FB8F0) * (std::pow(lit(rim), 2.0f) * 0.4f) +
                            hex(0xD0DCFF) * (spec * occ);
            c.at(x, y) = mix(c.at(x, y), col, a);
        }
    // The spout's throat and an ember of an eye.
    Layer throat(w, h);
    throat.stamp(20, 250, 80, 285, [&](V2 p) {
        return sdPolygon(p, {{28.0f, 262.0f}, {76.0f, 258.0f}, {34.0f, 274.0f}});
    });
    paintLayer(c, throat.blurred(1.0f), hex(0x040406), 0.9f);
    addGlow(c, {81.0f, 233.0f}, 3.0f, hex(0xFF7020), 0.8f);
}

}  // namespace

Image paintGargoyle(const Entry& e) {
    // The vault scene's quad is 2:3 in the world but 8:9 on screen, with its
    // right fourteenth and its lower seventh past the screen's edges: the
    // gargoyle crouches on a cathedral ledge in the part left in view, in
    // profile, looking out over the city with the moon behind its wing.
    Image c = makeCanvas(512, 8.0f / 9.0f);
    const int w = c.width(), h = c.height();
    // Where the figure's own frame starts, and how wide it is.
    const int ox = 44, fw = 380;
    // The picture is added over the crypt: the figure stands on pure black.
    Image fig(fw, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < fw; ++x)
            fig.at(x, y) = c.at(ox + x, y);
    paintGargoyleFigure(fig);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < fw; ++x)
            c.at(ox + x, y) = fig.at(x, y);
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
    vignette(c, 0.5f, 8.0f / 9.0f);
    // A soft falloff toward the two edges in view (left and top), and black
    // at the two that lie past the screen's edges.
    fadeToBlackOutside(c, 6.0f, 6.0f, 1e9f, 1e9f, 70.0f);
    fadeToBlackOutside(c, -1e9f, -1e9f, float(w) - 12.0f, float(h) - 12.0f, 16.0f);
    return toStored(c, e);
}

}  // namespace assetgen
