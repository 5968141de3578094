// PIC1..PIC18: small glowing emblems on black, cycled one after another over
// the spheres (5:6, added to the picture).
#include <cmath>

#include "tools/assetgen/painters/common.h"
#include "tools/assetgen/painters/painters.h"

namespace assetgen {

namespace {

// Drawing surface for one emblem. Positions are given as fractions of the canvas height from the
// centre, with negative y upwards, and the methods convert them to pixels in the layer. On a
// canvas 5/6 as wide as it is high, x is visible only to about 0.417 either side, which is why the
// shapes stay narrower than that.
struct Sigil {
    Layer l;
    float s;  // canvas height
    V2 c;     // centre
    Sigil(int w, int h) : l(w, h), s(float(h)), c{float(w) * 0.5f, float(h) * 0.5f} {}
    // The end points are in height fractions but r is in pixels, so callers pass g.s * 0.02f and
    // the like. Zero or less selects the default of 0.012 of the height.
    void line(V2 a, V2 b, float r = 0.0f) {
        const float rr = r > 0.0f ? r : s * 0.012f;
        l.taper(c + a * s, c + b * s, rr, rr);
    }
    // As in line(), ctr and r are height fractions while width is in pixels. The width counts from
    // the circle to either side, so the band is twice that thick.
    void ring(V2 ctr, float r, float width = 0.0f) {
        const float wd = width > 0.0f ? width : s * 0.011f;
        const V2 p0 = c + ctr * s;
        l.stamp(p0.x - r * s - 3, p0.y - r * s - 3, p0.x + r * s + 3, p0.y + r * s + 3,
                [&](V2 p) { return std::fabs(sdCircle(p, p0, r * s)) - wd; });
    }
    // The shape is evaluated in height fractions, then its distance is multiplied by s to be in
    // pixels again: with s = 300, a result of 0.01 becomes 3 pixels. Without that factor the layer
    // would see distances far too small at the edges.
    void fill(const std::function<float(V2)>& sdf) {
        l.stamp(0, 0, float(l.width()), float(l.height()),
                [&](V2 p) { return sdf((p - c) * (1.0f / s)) * s; });
    }
    // Taken by value because the points are converted to pixels in place.
    void poly(std::vector<V2> pts) {
        for (V2& p : pts)
            p = c + p * s;
        l.polygon(pts);
    }
};

// Signed distance, negative inside the bone. The cranium and jaw are blended first and the holes
// cut afterwards with max(d, -hole); cutting earlier would let the blend fill the holes again.
float skullSdf(V2 q) {
    float d = smin(sdEllipse(q, {0.0f, -0.05f}, {0.22f, 0.21f}),
                   sdBox(q, {0.0f, 0.13f}, {0.12f, 0.09f}), 0.06f);
    for (float side : {-1.0f, 1.0f})
        d = std::max(d, -sdEllipse(q, {0.085f * side, 0.0f}, {0.06f, 0.05f}));
    d = std::max(d, -sdPolygon(q, {{0.0f, 0.05f}, {0.025f, 0.1f}, {-0.025f, 0.1f}}));
    // Five narrow slots, from x = -0.09 to 0.09 in steps of 0.045, split the lower jaw into teeth.
    for (int t = -2; t <= 2; ++t)
        d = std::max(d, -sdBox(q, {float(t) * 0.045f, 0.19f}, {0.006f, 0.03f}));
    return d;
}

// Adds the shapes of one emblem to g.l. Within a single fill, min() joins shapes, max() intersects
// them and max(a, -b) cuts b out of a. A cut works only inside its own fill and does not remove
// what an earlier call drew.
void draw(Sigil& g, int index) {
    switch (index) {
        case 1:  // crescent and star
            g.fill([](V2 q) {
                // The cutting circle sits up and to the right by about 0.125, so the crescent is
                // thickest at the lower left, about 0.165, and open on the opposite side.
                return std::max(sdCircle(q, {0.0f, 0.0f}, 0.3f),
                                -sdCircle(q, {0.11f, -0.06f}, 0.26f));
            });
            g.fill([](V2 q) {
                const float a = std::atan2(q.y + 0.12f, q.x - 0.18f),
                            r = length(q - V2{0.18f, -0.12f});
                // Five points, because |cos(2.5a)| peaks five times a turn; the radius runs from
                // 0.03 between points to 0.07 at the tips. The absolute value also hides the jump
                // of atan2 at half a turn, where the cosine would change sign.
                return r - 0.03f - 0.04f * std::pow(std::fabs(std::cos(a * 2.5f)), 8.0f);
            });
            break;
        case 2:  // the eye
            g.fill([](V2 q) {
                // Two circles of radius 0.37, set 0.25 above and below, overlap in an almond 0.12
                // high either side of the middle. Taking fabs() then keeps just its outline.
                const float lid =
                    std::max(sdCircle(q, {0.0f, 0.25f}, 0.37f), sdCircle(q, {0.0f, -0.25f}, 0.37f));
                return std::fabs(lid) - 0.012f;
            });
            g.fill([](V2 q) {
                return std::min(std::fabs(sdCircle(q, {0.0f, 0.0f}, 0.1f)) - 0.015f,
                                sdCircle(q, {0.0f, 0.0f}, 0.045f));
            });
            for (int k = 0; k < 9; ++k) {
                // The lashes fan over the top from -27 to -153 degrees; k = 4 lands on -90,
                // straight up, so the fan is symmetrical.
                const float a = -kPi * 0.15f - float(k) * kPi * 0.0875f;
                g.line({std::cos(a) * 0.2f, std::sin(a) * 0.2f - 0.02f},
                       {std::cos(a) * 0.34f, std::sin(a) * 0.34f - 0.02f}, g.s * 0.006f);
            }
            break;
        case 3:  // a raven's skull: a skull with a long beak
            g.fill([](V2 q) {
                const float head = sdEllipse(q, {0.1f, -0.02f}, {0.16f, 0.13f});
                const float beak = sdPolygon(q, {{0.0f, -0.08f}, {-0.36f, 0.04f}, {0.0f, 0.06f}});
                // Head and beak are merged before the eye and the mouth slit are cut, so the blend
                // cannot close either of them.
                float d = smin(head, beak, 0.03f);
                d = std::max(d, -sdCircle(q, {0.1f, -0.03f}, 0.055f));
                d = std::max(d, -sdBox(q, {-0.15f, 0.01f}, {0.12f, 0.005f}));
                return d;
            });
            break;
        case 4:  // rune of protection in a circle
            g.ring({0.0f, 0.0f}, 0.33f);
            g.line({0.0f, -0.25f}, {0.0f, 0.27f}, g.s * 0.02f);
            g.line({0.0f, -0.02f}, {-0.17f, -0.2f}, g.s * 0.02f);
            g.line({0.0f, -0.02f}, {0.17f, -0.2f}, g.s * 0.02f);
            break;
        case 5:  // angel's wings
            for (float side : {-1.0f, 1.0f})
                for (int f = 0; f < 5; ++f) {
                    // t goes from 0 for the top feather to 1 for the lowest, sliding the tip from
                    // (0.36, -0.1) to (0.31, 0.03) and thinning the root slightly.
                    const float t = float(f) / 4.0f;
                    // curveStroke writes to the layer directly, so the conversion from height
                    // fractions to pixels that line() does must be done here by hand.
                    curveStroke(g.l, g.c + V2{0.03f * side, -0.05f} * g.s,
                                g.c + V2{(0.2f + 0.05f * t) * side, (-0.3f + 0.1f * t)} * g.s,
                                g.c + V2{(0.36f - 0.05f * t) * side, (-0.1f + 0.13f * t)} * g.s,
                                g.s * (0.03f - 0.004f * t), g.s * 0.004f, 20);
                }
            break;
        case 6:  // candle
            g.fill([](V2 q) { return sdBox(q, {0.0f, 0.15f}, {0.06f, 0.2f}); });
            g.fill([](V2 q) {
                const V2 f = q - V2{0.0f, -0.12f};
                // The flame is 0.1 tall above its centre and 0.08 below. Both halves share the
                // width 0.035, so they meet without a step, and the bottom at y = -0.04 overlaps
                // the candle's top at -0.05.
                return sdEllipse(f, {0.0f, 0.0f},
                                 {0.035f, 0.08f + 0.02f * (f.y < 0 ? 1.0f : 0.0f)});
            });
            break;
        case 7: {  // pentacle in a circle
            g.ring({0.0f, 0.0f}, 0.33f);
            V2 pts[5];
            for (int k = 0; k < 5; ++k) {
                // Starts at -90 degrees so that the first point is at the top.
                const float a = -kPi * 0.5f + float(k) * 2.0f * kPi / 5.0f;
                pts[k] = {std::cos(a) * 0.31f, std::sin(a) * 0.31f};
            }
            // Joining each point to the second one after it visits 0, 2, 4, 1, 3 and returns to 0,
            // which closes the star in one stroke.
            for (int k = 0; k < 5; ++k)
                g.line(pts[k], pts[(k + 2) % 5]);
            break;
        }
        case 8:  // bat
            g.fill([](V2 q) {
                const float body = sdEllipse(q, {0.0f, 0.02f}, {0.05f, 0.09f});
                // Folding x with fabs() mirrors one outline to both sides. The inner corners of
                // wing and ear lie inside the body ellipse, so the halves join with no gap.
                float wing = sdPolygon({std::fabs(q.x), q.y}, {{0.03f, -0.04f},
                                                               {0.2f, -0.12f},
                                                               {0.38f, -0.06f},
                                                               {0.34f, 0.06f},
                                                               {0.26f, 0.02f},
                                                               {0.2f, 0.08f},
                                                               {0.12f, 0.03f},
                                                               {0.04f, 0.06f}});
                const float ears = sdPolygon({std::fabs(q.x), q.y},
                                             {{0.01f, -0.06f}, {0.04f, -0.13f}, {0.05f, -0.05f}});
                return std::min({body, wing, ears});
            });
            break;
        case 9:  // skeleton key
            g.ring({0.0f, -0.2f}, 0.09f, g.s * 0.02f);
            g.line({0.0f, -0.11f}, {0.0f, 0.3f}, g.s * 0.022f);
            g.fill([](V2 q) {
                // Both bits of the key start at x = 0, inside the shaft, and reach out to 0.1 and
                // 0.08.
                return std::min(sdBox(q, {0.05f, 0.24f}, {0.05f, 0.02f}),
                                sdBox(q, {0.04f, 0.3f}, {0.04f, 0.02f}));
            });
            break;
        case 10:  // hooded face
            g.fill([](V2 q) {
                const float hood = std::max(sdCircle(q, {0.0f, 0.05f}, 0.32f),
                                            -sdEllipse(q, {0.0f, 0.08f}, {0.17f, 0.23f}));
                // Cuts the hood off flat at y = 0.3; the circle alone would continue to 0.37.
                return std::max(hood, q.y - 0.3f);
            });
            for (float side : {-1.0f, 1.0f})
                g.fill([side](V2 q) {
                    return sdEllipse(q, {0.06f * side, 0.06f}, {0.035f, 0.014f});
                });
            break;
        case 11:  // hourglass
            // The waist has two separate corners, 0.04 apart, which keeps the outline from
            // crossing itself and leaves a neck between the bulbs.
            g.poly({{-0.17f, -0.28f},
                    {0.17f, -0.28f},
                    {0.02f, 0.0f},
                    {0.17f, 0.28f},
                    {-0.17f, 0.28f},
                    {-0.02f, 0.0f}});
            g.line({-0.22f, -0.3f}, {0.22f, -0.3f}, g.s * 0.02f);
            g.line({-0.22f, 0.3f}, {0.22f, 0.3f}, g.s * 0.02f);
            break;
        case 12:  // thorned rose
            g.fill([](V2 q) {
                const V2 p = q - V2{0.0f, -0.12f};
                const float r = length(p), a = std::atan2(p.y, p.x);
                // The half angle makes the pattern a spiral: atan2 jumps by a full turn, the sine
                // only changes sign, and fabs() removes that, so no seam shows. Along a radius the
                // bands repeat every pi / 30, about 0.105.
                const float spiral = std::fabs(std::sin(a * 0.5f + r * 30.0f));
                // Keeps the parts where the wave is below 0.75, leaving dark grooves between
                // petals. The factor 0.05 tames the steep slope of the wave so that it acts
                // roughly like a distance.
                return std::max(r - 0.16f, (spiral - 0.75f) * 0.05f);
            });
            curveStroke(g.l, g.c + V2{0.0f, 0.04f} * g.s, g.c + V2{0.06f, 0.2f} * g.s,
                        g.c + V2{-0.02f, 0.36f} * g.s, g.s * 0.012f, g.s * 0.01f, 20);
            for (float t : {0.12f, 0.2f, 0.28f})
                g.line({0.02f, t}, {0.06f + 0.02f * (t > 0.15f ? -1.0f : 1.0f) * 0.0f, t - 0.03f},
                       g.s * 0.006f);
            break;
        case 13:  // rune of night
            g.line({-0.12f, -0.3f}, {-0.12f, 0.3f}, g.s * 0.02f);
            g.line({0.12f, -0.3f}, {0.12f, 0.3f}, g.s * 0.02f);
            g.line({-0.12f, -0.3f}, {0.12f, 0.0f}, g.s * 0.02f);
            g.line({0.12f, 0.0f}, {-0.12f, 0.3f}, g.s * 0.02f);
            g.ring({0.0f, 0.0f}, 0.05f);
            break;
        case 14:  // spider in its web
            for (int k = 0; k < 8; ++k) {
                const float a = float(k) * kPi / 4.0f;
                g.line({0.0f, 0.0f}, {std::cos(a) * 0.36f, std::sin(a) * 0.36f}, g.s * 0.004f);
            }
            // Rings at 0.08, 0.16, 0.24 and 0.32 stay within the threads, which end at 0.36.
            for (int r = 1; r <= 4; ++r)
                g.ring({0.0f, 0.0f}, 0.08f * float(r), g.s * 0.003f);
            g.fill([](V2 q) {
                return std::min(sdCircle(q, {0.06f, 0.07f}, 0.035f),
                                sdCircle(q, {0.06f, 0.02f}, 0.022f));
            });
            for (int k = 0; k < 4; ++k)
                for (float side : {-1.0f, 1.0f})
                    g.line({0.06f, 0.05f}, {0.06f + side * 0.08f, 0.0f + float(k) * 0.03f},
                           g.s * 0.004f);
            break;
        case 15:  // crowned skull
            // Lowering the skull by 0.06 puts its top at about -0.2, so the crown's base at -0.15
            // overlaps it.
            g.fill([](V2 q) { return skullSdf(q - V2{0.0f, 0.06f}); });
            g.poly({{-0.17f, -0.15f},
                    {-0.19f, -0.33f},
                    {-0.09f, -0.22f},
                    {0.0f, -0.36f},
                    {0.09f, -0.22f},
                    {0.19f, -0.33f},
                    {0.17f, -0.15f}});
            break;
        case 16:  // ankh
            g.ring({0.0f, -0.16f}, 0.1f, g.s * 0.025f);
            g.line({0.0f, -0.05f}, {0.0f, 0.32f}, g.s * 0.03f);
            g.line({-0.17f, -0.01f}, {0.17f, -0.01f}, g.s * 0.03f);
            break;
        case 17:  // the face of the moon, a thin sickle with a sleeping profile
            g.fill([](V2 q) {
                // The cut leaves a sickle about 0.16 thick at the left. The nose is joined after
                // the cut because it juts into the hollow and would otherwise be removed.
                const float disc =
                    std::max(sdCircle(q, {0.0f, 0.0f}, 0.32f), -sdCircle(q, {0.14f, 0.0f}, 0.3f));
                const float nose =
                    sdPolygon(q, {{-0.15f, -0.02f}, {-0.1f, 0.04f}, {-0.16f, 0.05f}});
                return std::min(disc, nose);
            });
            break;
        // Also catches any index outside 1 to 17, so an unexpected number still draws this emblem.
        default:  // 18: winged hourglass sigil
            g.poly({{-0.08f, -0.16f},
                    {0.08f, -0.16f},
                    {0.01f, 0.0f},
                    {0.08f, 0.16f},
                    {-0.08f, 0.16f},
                    {-0.01f, 0.0f}});
            for (float side : {-1.0f, 1.0f})
                for (int f = 0; f < 4; ++f) {
                    const float t = float(f) / 3.0f;
                    curveStroke(g.l, g.c + V2{0.1f * side, 0.0f} * g.s,
                                g.c + V2{(0.22f) * side, (-0.16f + 0.1f * t)} * g.s,
                                g.c + V2{(0.36f - 0.04f * t) * side, (-0.05f + 0.09f * t)} * g.s,
                                g.s * 0.018f, g.s * 0.004f, 16);
                }
            break;
    }
}

}  // namespace

// Draws the emblem into a coverage layer first, then derives both the shaded body and the glows
// from that layer, so draw() must run before any of them.
Image paintPicture(const Entry& e) {
    Image c = makeCanvas(256, 5.0f / 6.0f);
    Sigil g(c.width(), c.height());
    draw(g, e.index);
    // Alternate cold moonlight and warm candle colours through the series.
    const Rgb tints[3] = {hex(0x9FC0FF), hex(0xFFB060), hex(0xE8E8FF)};
    // Index 1 gives the warm colour, 2 the pale one, 3 the blue one, then the cycle repeats. The
    // index must not be negative, as the remainder would then fall outside the array.
    const Rgb tint = tints[e.index % 3];
    Image sh = shadeInflated(
        g.l, 3.0f, -0.5f, -0.7f, 0.6f, [&](int, int) { return tint; }, Rgb(1.0f), Rgb(0.35f));
    c.add(sh);
    // Two glows, a tight one and a wider, dimmer one. Both blur the emblem's own layer and not the
    // canvas, so the shading does not affect them. The radii do not scale with the canvas size.
    addLayer(c, g.l.blurred(6.0f), tint, 0.55f);
    addLayer(c, g.l.blurred(18.0f), tint * 0.7f, 0.5f);
    // A faint ring of light frames each emblem.
    Layer frame(c.width(), c.height());
    // A separate layer lets the ring have its own blur and strength. Its radius of 0.44 lies
    // outside the emblems; the bat's wing tips, for instance, reach about 0.385.
    frame.stamp(0, 0, float(c.width()), float(c.height()), [&](V2 p) {
        return std::fabs(sdCircle(p, g.c, float(c.height()) * 0.44f)) - 0.8f;
    });
    addLayer(c, frame.blurred(3.0f), tint, 0.25f);
    return toStored(c, e);
}

}  // namespace assetgen
