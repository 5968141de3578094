// CIM_ textures and the 23 engraved tombstones of the crypt.
#include <cmath>
#include <string>

#include "tools/assetgen/painters/common.h"
#include "tools/assetgen/painters/painters.h"
#include "tools/assetgen/painters/tombstone_data.h"

namespace assetgen {

namespace {

// A skull drawn into a layer: cranium, cheekbones and jaw, with the eye
// sockets, nose and teeth cut out.
void skullShape(Layer& l, V2 c, float s) {
    // The stamped box has to enclose the whole skull, or its outline is clipped. In units of s the
    // cranium reaches 0.9 sideways and 1.05 up, and the jaw 0.9 down, so the box leaves a margin
    // on each side.
    l.stamp(c.x - s * 1.2f, c.y - s * 1.3f, c.x + s * 1.2f, c.y + s * 1.4f, [&](V2 p) {
        // Everything below is measured in skull units, with y growing downwards. Dividing by s
        // here is undone by d * s at the end, so that the returned distance is in texels again.
        const V2 q = (p - c) * (1.0f / s);
        float d = smin(sdEllipse(q, {0.0f, -0.2f}, {0.9f, 0.85f}),
                       sdBox(q, {0.0f, 0.55f}, {0.5f, 0.35f}), 0.25f);
        // Taking the maximum with a negated distance subtracts that shape, so the sockets, nose
        // and tooth gaps become holes in the mask.
        for (float side : {-1.0f, 1.0f})
            d = std::max(d, -sdEllipse(q, {0.36f * side, 0.05f}, {0.24f, 0.2f}));
        d = std::max(d, -sdPolygon(q, {{0.0f, 0.22f}, {0.1f, 0.45f}, {-0.1f, 0.45f}}));
        // Five slots at x = -0.36 to 0.36 in steps of 0.18. Each spans y = 0.66 to 0.90 and so
        // runs out through the jaw's lower edge at 0.55 + 0.35 = 0.90.
        for (int t = -2; t <= 2; ++t)
            d = std::max(d, -sdBox(q, {float(t) * 0.18f, 0.78f}, {0.02f, 0.12f}));
        return d * s;
    });
}

// Adds one emblem to the mask without clearing it, so callers can combine it with other shapes.
// Offsets and thicknesses are multiples of s, which acts as a rough half height. There is no
// default case: a new Emblem value draws nothing until it gets one.
void emblem(Layer& l, Emblem kind, V2 c, float s) {
    switch (kind) {
        case Emblem::Cross:
            l.stamp(c.x - s, c.y - s, c.x + s, c.y + s, [&](V2 p) {
                return std::min(sdBox(p, c + V2{0.0f, s * 0.1f}, {s * 0.12f, s * 0.8f}),
                                sdBox(p, c - V2{0.0f, s * 0.3f}, {s * 0.5f, s * 0.12f}));
            });
            break;
        case Emblem::Rose:
            // Neighbouring petals are about 0.41 s apart with radius 0.3 s, so they overlap into
            // one flower. Their centres lie 0.35 s out, which leaves a tiny gap open in the
            // middle.
            for (int k = 0; k < 5; ++k) {
                const float a = float(k) * 2.0f * kPi / 5.0f;
                l.disc(c + V2{std::cos(a), std::sin(a)} * (s * 0.35f), s * 0.3f);
            }
            l.taper(c + V2{0.0f, s * 0.5f}, c + V2{s * 0.1f, s * 1.0f}, s * 0.05f, s * 0.04f);
            break;
        case Emblem::Urn:
            l.stamp(c.x - s, c.y - s, c.x + s, c.y + s, [&](V2 p) {
                const float body = sdEllipse(p, c + V2{0.0f, s * 0.1f}, {s * 0.45f, s * 0.5f});
                const float neck = sdBox(p, c - V2{0.0f, s * 0.45f}, {s * 0.2f, s * 0.15f});
                const float lip = sdBox(p, c - V2{0.0f, s * 0.62f}, {s * 0.35f, s * 0.06f});
                const float foot = sdBox(p, c + V2{0.0f, s * 0.72f}, {s * 0.3f, s * 0.08f});
                return std::min({body, neck, lip, foot});
            });
            break;
        case Emblem::Star:
            l.stamp(c.x - s, c.y - s, c.x + s, c.y + s, [&](V2 p) {
                const V2 q = p - c;
                const float a = std::atan2(q.y, q.x), r = length(q);
                // Folds the angle into five equal sectors. Adding 2.5 pi keeps the fmod argument
                // positive, since atan2 can return -pi. k is then 1 at a point and cos 36 degrees
                // = 0.81 between points; the twelfth power drops that to about 0.08, so the radius
                // swings between roughly 0.38 s and 0.70 s.
                const float k = std::cos(std::fmod(a + kPi * 2.5f, 2.0f * kPi / 5.0f) - kPi / 5.0f);
                return r - s * (0.35f + 0.35f * std::pow(k, 12.0f));
            });
            break;
        case Emblem::Skull:
            skullShape(l, c, s * 0.6f);
            break;
        case Emblem::Anchor:
            l.taper(c - V2{0.0f, s * 0.7f}, c + V2{0.0f, s * 0.6f}, s * 0.08f, s * 0.08f);
            // Both ends lie at y = -0.35 s, one by subtracting and one by adding a negative
            // offset, so the bar is level.
            l.taper(c - V2{s * 0.4f, s * 0.35f}, c + V2{s * 0.4f, -s * 0.35f}, s * 0.07f,
                    s * 0.07f);
            curveStroke(l, c + V2{-s * 0.6f, s * 0.2f}, c + V2{0.0f, s * 1.0f},
                        c + V2{s * 0.6f, s * 0.2f}, s * 0.07f, s * 0.07f, 20);
            // The absolute value turns the disc into a ring 0.05 s thick to either side of its
            // radius. It reaches up to 0.8 + 0.14 + 0.05 = 0.99 s, just inside the stamped box.
            l.stamp(c.x - s, c.y - s, c.x + s, c.y, [&](V2 p) {
                return std::fabs(sdCircle(p, c - V2{0.0f, s * 0.8f}, s * 0.14f)) - s * 0.05f;
            });
            break;
        case Emblem::Hourglass:
            // The corners follow the outline in order. The waist keeps a width of 0.12 s, so the
            // two bulbs stay joined and the edges do not cross.
            l.polygon({c + V2{-s * 0.45f, -s * 0.7f}, c + V2{s * 0.45f, -s * 0.7f},
                       c + V2{s * 0.06f, 0.0f}, c + V2{s * 0.45f, s * 0.7f},
                       c + V2{-s * 0.45f, s * 0.7f}, c + V2{-s * 0.06f, 0.0f}});
            l.taper(c + V2{-s * 0.55f, -s * 0.78f}, c + V2{s * 0.55f, -s * 0.78f}, s * 0.07f,
                    s * 0.07f);
            l.taper(c + V2{-s * 0.55f, s * 0.78f}, c + V2{s * 0.55f, s * 0.78f}, s * 0.07f,
                    s * 0.07f);
            break;
    }
}

// Colour of one stone at u, v. The kind wraps modulo 4, so callers can pass a running number. Uses
// seed to seed + 2; other noise laid over the same stone should take different offsets.
Rgb stoneKind(int kind, float u, float v, std::uint32_t seed) {
    const float n = fbm(u * 8.0f, v * 8.0f, seed, 6, 8);
    const float fine = fbm(u * 40.0f, v * 40.0f, seed + 1, 3, 40);
    switch (kind % 4) {
        case 0:
            return hex(0x7A7874) * (0.75f + 0.35f * n) * (0.9f + 0.2f * fine);  // grey granite
        case 1:
            return hex(0xA49A86) * (0.75f + 0.3f * n);  // pale limestone
        case 2:
            return hex(0x3A3E44) * (0.8f + 0.4f * n) * (0.9f + 0.2f * fine);  // dark slate
        default: {                                                            // mossy sandstone
            // Moss needs both a noise patch and height: the second factor is zero above v = 0.3
            // and grows to full at the bottom edge.
            const float moss = smoothstep(0.55f, 0.75f, fbm(u * 5.0f, v * 5.0f, seed + 2, 4, 5)) *
                               smoothstep(0.3f, 1.0f, v);
            return mix(hex(0x8A7A60) * (0.7f + 0.4f * n), hex(0x3A5A2A) * (0.6f + 0.6f * fine),
                       moss * 0.8f);
        }
    }
}

Image vaultWall(int n, std::uint32_t seed, int columns, int rows) {
    Image img(n, n);
    img.shade([&](float u, float v) {
        float shade = 0.0f;
        // stoneBlocks returns the block relief and also writes a tone through the pointer. The
        // tone picks the colour between the two browns, while the relief sets the brightness from
        // 0.45 to 0.9.
        const float b = stoneBlocks(u, v, seed, columns, rows, 0.05f, &shade);
        const float damp = smoothstep(0.6f, 1.0f, v) * fbm(u * 6.0f, v * 3.0f, seed + 3, 4, 6);
        return mix(hex(0x5E5850), hex(0x3A3630), shade) * (0.45f + 0.45f * b) *
               (1.0f - 0.4f * damp);
    });
    return img;
}

}  // namespace

Image paintTombstone(const Entry& e) {
    const int n = e.width;
    // Entries count from one and the table from zero, so e.index must name an existing row of
    // kTombstones.
    const int i = e.index - 1;
    const TombstoneText& t = kTombstones[i];
    // Seeds are seven apart, so the offsets 0 to 2 used by stoneKind and 4 used by the streaks do
    // not meet those of the next stone.
    const std::uint32_t seed = 600 + std::uint32_t(i) * 7;
    Image img(n, n);
    img.shade([&](float u, float v) {
        Rgb c = stoneKind(i, u, v, seed);
        // Weathering: darker near the ground and in streaks from the top.
        c *= 1.0f - 0.3f * smoothstep(0.7f, 1.0f, v) -
             0.15f * smoothstep(0.6f, 0.9f, fbm(u * 20.0f, v * 2.0f, seed + 4, 3, 20));
        return c;
    });
    const float s = float(n);
    // Border, emblem and lettering gather in one mask, so a single engrave call cuts them all to
    // the same strength.
    Layer cut(n, n);
    // A carved border: straight or with an arched top line.
    cut.stamp(0, 0, s, s, [&](V2 p) {
        // The frame cycles by three and the stone by four, so a pairing returns only after twelve
        // tombstones.
        const float frame =
            i % 3 == 0   ? sdGothicArch(p, s * 0.5f, s * 0.36f, s * 0.92f, s * 0.4f)
            : i % 3 == 1 ? sdRoundBox(p, {s * 0.5f, s * 0.52f}, {s * 0.42f, s * 0.42f}, s * 0.12f)
                         : sdBox(p, {s * 0.5f, s * 0.52f}, {s * 0.42f, s * 0.42f});
        // Keeps just a band around the frame's edge, 0.008 of the width to either side: about 4
        // texels in all at a width of 256.
        return std::fabs(frame) - s * 0.008f;
    });
    emblem(cut, t.emblem, {s * 0.5f, s * 0.26f}, s * 0.11f);
    drawTextFit(cut, FontId::Serif, s * 0.085f, t.name, s * 0.5f, s * 0.55f, s * 0.76f);
    drawText(cut, FontId::Serif, s * 0.07f, t.dates, s * 0.5f, s * 0.67f, 0.5f);
    drawTextFit(cut, FontId::SerifItalic, s * 0.06f, t.motto, s * 0.5f, s * 0.8f, s * 0.7f);
    // Letters cut into dark stone catch a little moonlight on their lower walls.
    engrave(img, cut, i % 4 == 2 ? 0.9f : 0.75f);
    // The remainder 2 must stay in step with the dark slate case in stoneKind, here and in the
    // engrave strength above.
    if (i % 4 == 2) addLayer(img, cut, hex(0x8090A8), 0.4f);
    // Lichen grows over part of some stones.
    if (i % 5 == 2)
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // The noise is sampled per texel, not per u and v, so patches keep their texel
                // size when the texture size changes. Applied after engraving, the lichen also
                // tints the letters, by at most half.
                const float l =
                    smoothstep(0.6f, 0.75f, fbm(float(x) * 0.04f, float(y) * 0.04f, seed + 8, 5));
                img.at(x, y) = mix(img.at(x, y), hex(0x8A9A5A), l * 0.5f);
            }
    return img;
}

Image paintCemeteryTexture(const Entry& e) {
    const int n = e.width;
    // Index 8 and any value without its own case end in the default, the door.
    switch (e.index) {
        case 1:
            return vaultWall(n, 701, 3, 6);
        case 2: {  // ossuary: rows of skulls between bones
            Image img(n, n, hex(0x0E0C0A));
            Layer bones(n, n);
            const float s = float(n);
            for (int row = 0; row < 4; ++row) {
                const float y = (float(row) + 0.5f) * s / 4.0f;
                for (int k = 0; k < 5; ++k) {
                    // Odd rows shift by half a skull spacing. In even rows the first and fifth
                    // skulls sit on the left and right edges, each cut in half, so the rows join
                    // up when the texture repeats sideways.
                    const float x = (float(k) + 0.5f * float(row & 1)) * s / 4.0f;
                    skullShape(bones, {x, y - s * 0.02f}, s * 0.075f);
                }
                // Long bones stacked between the rows.
                for (int b = 0; b < 3; ++b) {
                    // The stack runs from y + 0.093 s to y + 0.131 s, between the jaws above (y +
                    // 0.048 s) and the next craniums (y + 0.151 s). A step of 0.012 s is less than
                    // the bone thickness of 0.014 s, so the bones touch.
                    const float by = y + s * 0.1f + float(b) * s * 0.012f;
                    bones.taper({0.0f, by}, {s, by}, s * 0.007f, s * 0.007f);
                }
            }
            const Image lit = shadeInflated(
                bones, 3.0f, -0.4f, -0.6f, 0.7f,
                [](int x, int y) {
                    return hex(0xC8B894) *
                           (0.8f + 0.3f * fbm(float(x) * 0.1f, float(y) * 0.1f, 703, 3));
                },
                hex(0xFFE0B0), hex(0x181410));
            // The bone mask decides where the shaded relief replaces the dark ground, which stays
            // visible in the gaps.
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x)
                    img.at(x, y) = mix(img.at(x, y), lit.at(x, y), bones.at(x, y));
            // The ossuary lines the far walls, many times over: softened so
            // the small skulls do not crawl in the distance.
            softenFineDetail(img, 0.35f);
            return img;
        }
        case 3: {  // worn floor slabs
            Image img(n, n);
            img.shade([](float u, float v) {
                float shade = 0.0f;
                const float b = stoneBlocks(u, v, 710, 2, 3, 0.02f, &shade);
                const float worn = fbm(u * 10.0f, v * 10.0f, 711, 5, 10);
                return mix(hex(0x4A4640), hex(0x6A645A), shade) * (0.4f + 0.45f * b) *
                       (0.8f + 0.3f * worn);
            });
            return img;
        }
        case 4: {  // black and white tiles, set diagonally, worn
            Image img(n, n);
            img.shade([](float u, float v) {
                const float a = (u + v) * 4.0f, b = (u - v) * 4.0f;
                // floor is needed because b is negative where v exceeds u. At u = 0.1, v = 0.3, a
                // = 1.6 and b = -0.8 give 1 + -1 = 0, a black tile; plain truncation would give 1.
                // A whole step in u or v changes the sum by an even number, so the pattern repeats
                // without a break.
                const bool black = (int(std::floor(a)) + int(std::floor(b))) % 2 == 0;
                const float fa = a - std::floor(a), fb = b - std::floor(b);
                const float joint =
                    smoothstep(0.0f, 0.04f, std::min({fa, 1.0f - fa, fb, 1.0f - fb}));
                const float wear = fbm(u * 12.0f, v * 12.0f, 720, 5, 12);
                // The wear factor belongs to the pale branch only; black tiles keep a flat colour.
                Rgb c = black ? hex(0x16161A) : hex(0xB8B2A4) * (0.7f + 0.3f * wear);
                return c * (0.5f + 0.5f * joint);
            });
            return img;
        }
        case 5: {  // vault ceiling: ribs radiating from a boss
            Image img(n, n);
            img.shade([](float u, float v) {
                const float x = u - 0.5f, y = v - 0.5f;
                const float r = std::hypot(x, y), a = std::atan2(y, x);
                // sin(4a) is zero in eight directions, giving eight ribs. Multiplying by r cancels
                // the spreading of the angle, so a rib keeps nearly the same width from centre to
                // edge.
                const float rib = std::exp(-std::pow(std::sin(a * 4.0f) * r * 40.0f, 2.0f)) *
                                  smoothstep(0.06f, 0.09f, r);
                // A second, broader band along the two diagonals, which makes those ribs heavier
                // than the straight ones.
                const float diag = std::max(
                    std::exp(-std::pow((std::fabs(x) - std::fabs(y)) * 30.0f, 2.0f)), 0.0f);
                float shade = 0.0f;
                // Passing radius and angle in place of u and v bends the block courses around the
                // centre.
                const float b = stoneBlocks(r * 2.0f, a / kPi, 730, 8, 6, 0.04f, &shade);
                Rgb c = hex(0x3E3A34) * (0.5f + 0.4f * b + 0.1f * shade);
                c = mix(c, hex(0x8A8070), std::max(rib, diag) * 0.9f);
                // With its edges reversed, smoothstep falls from one at r = 0.05 to zero at 0.08.
                // Mixed in last, the boss covers the spot where the ribs meet.
                c = mix(c, hex(0x9A8A60), smoothstep(0.08f, 0.05f, r));  // carved boss
                return c * (0.6f + 0.6f * std::exp(-r * 3.0f));
            });
            return img;
        }
        case 6: {  // fluted column stone, the flutes run along v
            Image img(n, n);
            img.shade([](float u, float v) {
                // Twelve whole periods across u, so the left and right edges meet on the same
                // crest when wrapped round a column.
                const float flute = 0.5f + 0.5f * std::cos(u * 2.0f * kPi * 12.0f);
                const float n1 = fbm(u * 12.0f, v * 12.0f, 740, 5, 12);
                return hex(0x8A8680) * (0.55f + 0.35f * flute) * (0.8f + 0.3f * n1);
            });
            return img;
        }
        case 7: {  // carved side of a sarcophagus: three panels with quatrefoils
            Image img(n, n);
            img.shade([](float u, float v) { return stoneKind(1, u, v, 750) * 0.9f; });
            Layer cut(n, n);
            const float s = float(n);
            for (int k = 0; k < 3; ++k) {
                // Centres at 0.18, 0.50 and 0.82 with a half width of 0.13 give panels from 0.05
                // to 0.31, 0.37 to 0.63 and 0.69 to 0.95.
                const V2 c{s * (0.18f + 0.32f * float(k)), s * 0.5f};
                cut.stamp(c.x - s * 0.15f, c.y - s * 0.35f, c.x + s * 0.15f, c.y + s * 0.35f,
                          [&](V2 p) {
                              // Line thickness is in texels here and in the lobes, so it does not
                              // grow with the texture.
                              return std::fabs(sdBox(p, c, {s * 0.13f, s * 0.32f})) - 1.2f;
                          });
                for (int q = 0; q < 4; ++q) {
                    const float a = float(q) * kPi * 0.5f;
                    // The offset equals the lobe radius, so all four circles pass through the
                    // panel's centre.
                    const V2 lobe = c + V2{std::cos(a), std::sin(a)} * (s * 0.045f);
                    cut.stamp(lobe.x - s * 0.06f, lobe.y - s * 0.06f, lobe.x + s * 0.06f,
                              lobe.y + s * 0.06f, [&](V2 p) {
                                  return std::fabs(sdCircle(p, lobe, s * 0.045f)) - 1.0f;
                              });
                }
            }
            engrave(img, cut, 0.8f);
            return img;
        }
        default: {  // iron-bound crypt door
            Image img(n, n);
            img.shade([](float u, float v) {
                const float plank = std::fmod(u * 5.0f, 1.0f);
                const float seam = smoothstep(0.04f, 0.0f, std::min(plank, 1.0f - plank));
                Rgb c = hex(0x3A2412) * (0.6f + 0.5f * fbm(u * 30.0f, v * 3.0f, 760, 5)) *
                        (1.0f - 0.7f * seam);
                for (float sy : {0.15f, 0.5f, 0.85f}) {
                    const float strap = smoothstep(0.006f, 0.0f, std::fabs(v - sy) - 0.035f);
                    // Scaling the cell position back by 0.1 puts it in the same units as v, which
                    // keeps the rivets round. They sit at u = 0.05, 0.15 and so on, two to a plank
                    // and clear of the seams.
                    const float rivet =
                        smoothstep(0.012f, 0.006f,
                                   std::hypot(std::fmod(u * 10.0f, 1.0f) * 0.1f - 0.05f, v - sy));
                    c = mix(c,
                            hex(0x26282C) * (0.8f + 0.3f * fbm(u * 50.0f, v * 50.0f, 761, 2)) *
                                (1.0f + 0.8f * rivet),
                            strap);
                }
                return c;
            });
            return img;
        }
    }
}

}  // namespace assetgen
