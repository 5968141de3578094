// Further singles: material maps for the scene files and sprites for the
// lens-flare and trail lights.
#include <cmath>

#include "tools/assetgen/painters/common.h"
#include "tools/assetgen/painters/painters.h"

namespace assetgen {

namespace {

// Paints one of a numbered set of square pictures, surface textures and sprites, chosen by the
// entry's index. Surfaces are mostly a colour function of (u, v) run over the whole image, while
// sprites get an empty image and a mask layer to draw in; a few cases call the shared painters
// directly. Noise and random draws use fixed seeds, a different one for each use, so changing one
// picture's seed leaves the others alone. The first helper only shades: whether a picture repeats
// without a seam depends on the function it is given.
Image tileable(int n, const std::function<Rgb(float, float)>& f) {
    Image img(n, n);
    img.shade(f);
    return img;
}

// The layer is scratch space. Only the image is returned, so a callback that draws into the layer
// must also paint it into the image. The float passed on is the side in pixels, for scaling
// shapes.
Image sprite(int n, const std::function<void(Image&, Layer&, float)>& f) {
    Image img(n, n);
    Layer l(n, n);
    f(img, l, float(n));
    return img;
}

}  // namespace

// Only the width sets the size; the height is not read, so the result is always square. An index
// without a case of its own gets the skull.
Image paintExtra(const Entry& e) {
    const int n = e.width;
    switch (e.index) {
        case 1:  // ghost's shroud
            // Made to be added up: soft pale folds with dark creases between
            // them, thinning to dark towards the hem (v = 1), so where layers
            // overlap they glow instead of burning white.
            return tileable(n, [](float u, float v) {
                // Five whole waves across u, so the sine itself meets at the left and right edges;
                // the noise bends the folds.
                const float folds =
                    0.5f + 0.5f * std::sin(u * 2.0f * kPi * 5.0f +
                                           3.0f * fbm(u * 3.0f, v * 2.0f, 1101, 4, 3));
                const float n1 = fbm(u * 6.0f, v * 6.0f, 1102, 5, 6);
                const float crease = std::pow(folds, 1.6f);
                // The edges run backwards: 1 down to v = 0.55, then falling to 0 at v = 1.
                // Halfway, at v = 0.775, it is 0.5, which scales the brightness by 0.625; at the
                // hem a quarter remains.
                const float hem = smoothstep(1.0f, 0.55f, v);
                const float k = (0.15f + 0.6f * crease + 0.25f * n1) * (0.25f + 0.75f * hem);
                return mix(hex(0x0A0E18), hex(0xA8B8D8), k);
            });
        case 2: {  // night sky
            Image img(n, n);
            paintNightSky(img, 1103, 1.0f, 0.7f, 0.8f);
            return img;
        }
        case 3: {  // the moon's face
            Image img(n, n);
            // The radius of 0.49 leaves a margin of one hundredth of the side, about 2.6 pixels at
            // 256.
            paintMoon(img, {float(n) * 0.5f, float(n) * 0.5f}, float(n) * 0.49f, 0.0f);
            return img;
        }
        case 4:  // a leaded lancet window, lit warm from within
            return tileable(n, [](float u, float v) {
                // Diamond quarries between lead cames, a ruby and blue border,
                // a dark iron frame; brightest where the candle stands behind.
                const float du = (u - 0.5f) * 7.0f, dv = (v - 0.5f) * 5.0f;
                // Whole values of a and b are the two sets of slanting lead lines. They enclose
                // diamonds 1/7 of the picture wide and 1/5 high.
                const float a = du + dv, b = du - dv;
                // floor() keeps the fraction in 0 to 1 for negative values too: -0.25 gives 0.75,
                // where fmod would give -0.25.
                const float fa = a - std::floor(a), fb = b - std::floor(b);
                const float came = std::min(std::min(fa, 1.0f - fa), std::min(fb, 1.0f - fb));
                const int qa = int(std::floor(a)), qb = int(std::floor(b));
                // Hashing the cell's whole numbers gives one tone to the entire pane.
                const float pane = rand01(qa, qb, 1104);
                const float glow =
                    std::exp(-((u - 0.5f) * (u - 0.5f) * 5.0f + (v - 0.62f) * (v - 0.62f) * 3.0f));
                Rgb glass = mix(hex(0xE8A050), hex(0xFFD890), pane) * (0.35f + 0.75f * glow) *
                            (0.85f + 0.3f * fbm(u * 18.0f, v * 18.0f, 1105, 3));
                const float edge = std::min(std::min(u, 1.0f - u), std::min(v, 1.0f - v));
                // The outer tenth replaces the diamonds. Its colour changes with v in twelfths: v
                // = 0.3 gives 3, odd, so red; v = 0.5 gives 6, so blue.
                if (edge < 0.1f)
                    glass = ((int(v * 12.0f) & 1) ? hex(0xA01828) : hex(0x2038A0)) *
                            (0.5f + 0.5f * glow);
                // The comparison counts as 0 or 1 and switches the diamond lines off in the
                // border. The second term draws the lead strip where border and diamonds meet.
                const float lead = std::max(smoothstep(0.05f, 0.02f, came) * (edge >= 0.1f),
                                            smoothstep(0.015f, 0.0f, std::fabs(edge - 0.1f)));
                const float frame = smoothstep(0.035f, 0.02f, edge);
                return mix(glass, hex(0x0A0806), std::max(lead, frame));
            });
        case 5: {  // wrought-iron railing against black
            Image img(n, n);
            Layer l(n, n);
            const float s = float(n);
            for (int k = 0; k < 8; ++k) {
                // Bars stand half a step in from the sides, at 16, 48 and so on to 240 for a side
                // of 256, so the spacing carries on across a repeat.
                const float x = (float(k) + 0.5f) * s / 8.0f;
                l.taper({x, s * 0.15f}, {x, s}, 2.2f, 2.2f);
                l.polygon({{x - 6.0f, s * 0.16f}, {x, s * 0.04f}, {x + 6.0f, s * 0.16f}});
                // The absolute distance less 1.4 turns the circle into a ring 2.8 pixels thick. It
                // reaches 11.4 pixels from its centre, so the stamped area must stay larger than
                // that.
                l.stamp(x - 14, s * 0.55f, x + 14, s * 0.75f, [&](V2 p) {
                    return std::fabs(sdCircle(p, {x, s * 0.65f}, 10.0f)) - 1.4f;
                });
            }
            l.taper({0.0f, s * 0.25f}, {s, s * 0.25f}, 2.0f, 2.0f);
            l.taper({0.0f, s * 0.9f}, {s, s * 0.9f}, 2.0f, 2.0f);
            const Image iron = shadeInflated(
                l, 2.0f, 0.6f, -0.6f, 0.6f, [](int, int) { return hex(0x3A3C40); }, hex(0xA0B0D0),
                Rgb(0.1f));
            img.add(iron);
            return img;
        }
        case 6:  // graveyard earth with dead leaves
            return tileable(n, [](float u, float v) {
                const float n1 = fbm(u * 12.0f, v * 12.0f, 1106, 5, 12);
                Rgb c = hex(0x2A1E14) * (0.6f + 0.6f * n1);
                const Cell leaf = worley(u * 10.0f, v * 10.0f, 1107, 10, 0.9f);
                // The two lowest bits of the cell's id pick which cells hold a leaf, and bits 8 to
                // 15 pick its tint, so the tint does not depend on the choice. A leaf darkens to
                // 0.45 at its rim.
                if (leaf.d1 < 0.22f && (leaf.id & 3) == 0)
                    c = mix(hex(0x6A3A12), hex(0x8A5A1A), float(leaf.id >> 8 & 255) / 255.0f) *
                        (1.0f - leaf.d1 * 2.5f);
                return c;
            });
        case 7:  // dark oak planks
            return tileable(n, [](float u, float v) {
                const float plank = std::fmod(u * 4.0f, 1.0f);
                // Distance to the nearer plank edge: the gap fades out within 3% of a plank, about
                // 2 pixels when the side is 256.
                const float seam = smoothstep(0.03f, 0.0f, std::min(plank, 1.0f - plank));
                const float ring =
                    0.5f + 0.5f * std::sin((u * 4.0f + fbm(u * 4.0f, v * 2.0f, 1108, 4, 4) * 2.0f) *
                                           30.0f);
                return hex(0x3A2210) * (0.6f + 0.3f * ring) * (1.0f - 0.7f * seam);
            });
        case 8:  // black veined marble
            return tileable(n, [](float u, float v) {
                const float warp = fbm(u * 3.0f, v * 3.0f, 1109, 5, 3);
                // Veins lie where the sine crosses zero, and the power thins them: a sine of 0.1
                // still gives 0.28, 0.2 only 0.07. One step in u or v moves the phase by three
                // half-waves, which the absolute value hides, so the lines meet at the edges.
                const float vein =
                    std::pow(1.0f - std::fabs(std::sin((u + v + warp * 1.5f) * kPi * 3.0f)), 12.0f);
                return hex(0x101214) + hex(0xC8C8D0) * (vein * 0.7f) +
                       hex(0x202430) * fbm(u * 10.0f, v * 10.0f, 1110, 3, 10);
            });
        case 9:  // bronze with verdigris
            return tileable(n, [](float u, float v) {
                const float n1 = fbm(u * 8.0f, v * 8.0f, 1111, 5, 8);
                const float verd = smoothstep(0.5f, 0.7f, fbm(u * 5.0f, v * 5.0f, 1112, 5, 5));
                return mix(hex(0x7A5028) * (0.6f + 0.6f * n1), hex(0x4A9A80), verd * 0.8f);
            });
        case 10:  // bark
            return tileable(n, [](float u, float v) {
                // The noise runs four times as fast across as along, which draws the ridges out
                // lengthwise.
                const float ridges = ridged(u * 8.0f, v * 2.0f, 1113, 5, 8);
                return hex(0x3A2E24) * (0.3f + 0.9f * ridges);
            });
        case 11:  // candle flame sprite
            return sprite(n, [](Image& img, Layer&, float s) {
                paintCandle(img, {s * 0.5f, s * 0.85f}, 0.0f, 0.0f, s * 0.18f);
            });
        case 12:  // smoke puff
            return sprite(n, [](Image& img, Layer&, float) {
                img.shade([](float u, float v) {
                    const float r = std::hypot(u - 0.5f, v - 0.5f) * 2.0f;
                    // Reaches black at r = 1, the circle touching the sides, so the square's
                    // outline does not show.
                    return Rgb(0.6f * fbm(u * 5.0f, v * 5.0f, 1114, 5) * smoothstep(1.0f, 0.2f, r));
                });
            });
        case 13:  // flying raven
        case 14:  // bat
            return sprite(n, [&](Image& img, Layer& l, float s) {
                const bool raven = e.index == 13;
                l.stamp(0, 0, s, s, [&](V2 p) {
                    // Centred and scaled to -0.5 to 0.5, so the outlines below are shares of the
                    // side.
                    const V2 q{(p.x - s * 0.5f) / s, (p.y - s * 0.5f) / s};
                    const float body =
                        sdEllipse(q, {0.0f, 0.0f}, {raven ? 0.06f : 0.05f, raven ? 0.14f : 0.09f});
                    std::vector<V2> wing =
                        raven ? std::vector<V2>{{0.03f, -0.03f},
                                                {0.2f, -0.15f},
                                                {0.45f, -0.1f},
                                                {0.3f, 0.0f},
                                                {0.1f, 0.04f}}
                              : std::vector<V2>{{0.03f, -0.03f}, {0.2f, -0.12f}, {0.42f, -0.06f},
                                                {0.36f, 0.06f},  {0.26f, 0.02f}, {0.18f, 0.08f},
                                                {0.1f, 0.03f},   {0.04f, 0.05f}};
                    // Taking |x| mirrors the single wing outline to both sides. Multiplying by s
                    // turns the distance back into pixels, the unit the other stamps use.
                    return std::min(body, sdPolygon({std::fabs(q.x), q.y}, wing)) * s;
                });
                paintSilhouette(img, l, hex(0x06060A), hex(0x8FA8E0), {0.3f, -1.0f}, 2.0f);
            });
        case 15:  // twinkling star
            return sprite(n, [](Image& img, Layer&, float) {
                img.shade([](float u, float v) {
                    const float x = std::fabs(u - 0.5f) * 2.0f, y = std::fabs(v - 0.5f) * 2.0f;
                    // Each term is 1 along one axis and narrows away from the centre, giving a
                    // four-pointed star. The factor 1 - max(x, y) below brings the rays to zero at
                    // the edge.
                    const float rays =
                        std::exp(-x * 40.0f * (y + 0.02f)) + std::exp(-y * 40.0f * (x + 0.02f));
                    const float core = std::exp(-(x * x + y * y) * 30.0f);
                    return hex(0xE0E8FF) * (rays * 0.8f * (1.0f - std::max(x, y)) + core);
                });
            });
        case 16:  // band of drifting mist
            return sprite(n, [](Image& img, Layer&, float) {
                img.shade([](float u, float v) {
                    const float band = std::exp(-std::pow((v - 0.5f) * 4.0f, 2.0f));
                    return hex(0x8090B0) * (band * fbm(u * 4.0f, v * 8.0f, 1115, 5, 4) *
                                            smoothstep(0.0f, 0.2f, u) * smoothstep(1.0f, 0.8f, u));
                });
            });
        case 17:  // dewy spider web
            return sprite(n, [](Image& img, Layer& l, float s) {
                const V2 c{s * 0.5f, s * 0.5f};
                for (int k = 0; k < 12; ++k) {
                    const float a = float(k) * kPi / 6.0f;
                    l.taper(c, c + V2{std::cos(a), std::sin(a)} * (s * 0.5f), 0.5f, 0.5f);
                }
                // Six rings, 0.075 of the side apart, end at 0.45, just inside the spokes' ends at
                // 0.5.
                for (int r = 1; r <= 6; ++r)
                    l.stamp(0, 0, s, s, [&](V2 p) {
                        return std::fabs(sdCircle(p, c, s * 0.075f * float(r))) - 0.4f;
                    });
                addLayer(img, l, hex(0xC8D8F0), 0.8f);
                addLayer(img, l.blurred(3.0f), hex(0x6080C0), 0.5f);
            });
        case 18:  // forked lightning
            return sprite(n, [](Image& img, Layer& l, float s) {
                Rng rng(1116);
                V2 p{s * 0.5f, 0.0f};
                for (int k = 0; k < 12; ++k) {
                    // Twelve steps of a twelfth of the side bring the bolt exactly to the bottom
                    // edge.
                    const V2 q = p + V2{rng.range(-12.0f, 12.0f), s / 12.0f};
                    l.taper(p, q, 1.5f, 1.3f);
                    // The fork leaves at mid-height and always drifts right, ending at 0.5 + 5/16
                    // = 0.81 of the side. It draws from the same generator as the trunk, so
                    // changing its steps also changes the trunk below.
                    if (k == 5) {
                        V2 f = q;
                        for (int j = 0; j < 5; ++j) {
                            const V2 g = f + V2{rng.range(4.0f, 12.0f), s / 16.0f};
                            l.taper(f, g, 1.0f, 0.7f);
                            f = g;
                        }
                    }
                    p = q;
                }
                addLayer(img, l, Rgb(1.0f));
                addLayer(img, l.blurred(8.0f), hex(0x7090FF), 0.9f);
            });
        default: {  // skull lit from above
            return sprite(n, [](Image& img, Layer& l, float s) {
                l.stamp(0, 0, s, s, [&](V2 p) {
                    // One unit is 0.4 of the side; the distance is scaled back to pixels at the
                    // end.
                    const V2 q = (p - V2{s * 0.5f, s * 0.5f}) * (1.0f / (s * 0.4f));
                    float d = smin(sdEllipse(q, {0.0f, -0.2f}, {0.9f, 0.85f}),
                                   sdBox(q, {0.0f, 0.55f}, {0.5f, 0.35f}), 0.25f);
                    // Sockets, nose and tooth gaps are cut out with max() of a negated distance,
                    // so they must come after the skull and jaw are joined.
                    for (float side : {-1.0f, 1.0f})
                        d = std::max(d, -sdEllipse(q, {0.36f * side, 0.05f}, {0.24f, 0.2f}));
                    d = std::max(d, -sdPolygon(q, {{0.0f, 0.22f}, {0.1f, 0.45f}, {-0.1f, 0.45f}}));
                    for (int t = -2; t <= 2; ++t)
                        d = std::max(d, -sdBox(q, {float(t) * 0.18f, 0.78f}, {0.02f, 0.12f}));
                    return d * s * 0.4f;
                });
                img.add(shadeInflated(
                    l, 6.0f, 0.0f, -1.0f, 0.5f, [](int, int) { return hex(0xD8CCB0); }, Rgb(1.0f),
                    Rgb(0.05f)));
            });
        }
    }
}

}  // namespace assetgen
