/*
 * Paints night scenery, stone, candles and carved text, one pixel at a time. A picture starts with
 * makeCanvas and ends with toStored. In between, the painters change the Image they are given, by
 * mixing over it or adding light, so the order of calls is the order of the layers. paintNightSky
 * overwrites the whole canvas and has to come first. Stroke helpers such as curveStroke and
 * bareTree draw coverage into a Layer, which paintSilhouette or shadeInflated can then turn into
 * colour. Nothing is kept between calls, and randomness comes from seeds, so equal arguments
 * repeat the same picture.
 */
#include "tools/assetgen/painters/common.h"

#include <cmath>

namespace assetgen {

Image makeCanvas(int height, float aspect, Rgb fill) {
    // The width is rounded and held to at least one pixel, so a very narrow aspect still gives a
    // column to paint. Height 512 with aspect 1.5 gives 768 by 512.
    return Image(std::max(1, int(std::lround(float(height) * aspect))), height, fill);
}

void softenFineDetail(Image& img, float keep) {
    // The copy must be taken before img is scaled. The weights keep and 1 - keep add up to 1, so
    // flat areas hold their brightness and only detail fades; keep = 1 changes nothing.
    Image soft = img;
    soft.blur(1.0f, true);
    soft.multiply(1.0f - keep);
    img.multiply(keep);
    img.add(soft, 1.0f);
}

Image toStored(const Image& canvas, const Entry& e) {
    if (canvas.width() == e.width && canvas.height() == e.height) return canvas;
    return canvas.resized(e.width, e.height);
}

void paintNightSky(Image& img, std::uint32_t seed, float horizon, float starDensity, float cloud) {
    const int w = img.width(), h = img.height();
    // Both axes are divided by the height, so noise features keep their proportions on wide
    // canvases; u runs past 1 there.
    const float scale = 1.0f / float(h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float u = float(x) * scale, v = float(y) * scale;
            // The lower bound on horizon prevents a division by zero. Squaring t holds the dark
            // top colour longer: halfway to the horizon only a quarter of the horizon colour is
            // mixed in. Below the horizon t stays at 1.
            const float t = clamp01(v / std::max(horizon, 0.01f));
            Rgb c = mix(pal::kNightTop, pal::kNightHorizon, t * t);
            if (cloud > 0.0f) {
                const float n = fbm(u * 3.0f, v * 7.0f, seed + 11, 6);
                const float c2 = smoothstep(0.5f, 0.75f, n) * cloud;
                const float lit = fbm(u * 5.0f + 3.0f, v * 9.0f, seed + 12, 4);
                c = mix(c, mix(hex(0x141A28), hex(0x5A6A8C), lit * lit), c2 * 0.8f);
            }
            img.at(x, y) = c;
        }
    // Stars: one candidate per small cell, brightness falling towards the horizon.
    const int cell = 6;
    for (int cy = 0; cy * cell < int(float(h) * horizon); ++cy)
        for (int cx = 0; cx * cell < w; ++cx) {
            // One hash supplies all of a star's properties from separate bits: 0-15 decide whether
            // it exists, 16-18 and 19-21 its offset, 22-29 its brightness, 30 its tint. Offsets
            // reach 7 * 0.75 = 5.25, which keeps the centre inside its 6-pixel cell.
            const std::uint32_t hsh = hash2(cx, cy, seed);
            if (float(hsh & 0xFFFF) / 65535.0f > starDensity) continue;
            const float sx = float(cx * cell) + float((hsh >> 16) & 7) * 0.75f;
            const float sy = float(cy * cell) + float((hsh >> 19) & 7) * 0.75f;
            // Cubing makes bright stars rare: a middling byte of 128 gives about 0.13 before the
            // fade towards the horizon.
            const float b = std::pow(float((hsh >> 22) & 255) / 255.0f, 3.0f) *
                            (1.0f - sy / (float(h) * horizon));
            const Rgb tint = ((hsh >> 30) & 1) ? hex(0xFFE8C8) : hex(0xC8D8FF);
            const float r = 0.6f + 1.2f * b;
            for (int y = int(sy - 2); y <= int(sy + 2); ++y)
                for (int x = int(sx - 2); x <= int(sx + 2); ++x) {
                    if (x < 0 || y < 0 || x >= w || y >= h) continue;
                    const float d = std::hypot(float(x) + 0.5f - sx, float(y) + 0.5f - sy);
                    img.at(x, y) += tint * (b * 1.4f * std::exp(-d * d / (r * r * 0.5f)));
                }
        }
}

void paintMoon(Image& img, V2 c, float radius, float halo, Rgb tint) {
    // The seed is fixed and the noise is sampled in disc coordinates, so each moon shows the same
    // markings whatever its radius.
    const std::uint32_t seed = 77;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const V2 p{float(x) + 0.5f, float(y) + 0.5f};
            const float d = length(p - c) / radius;
            Rgb& o = img.at(x, y);
            // Distances are in radii. The extra 0.02 leaves room for the soft edge, and there 1 -
            // nx² - ny² turns negative, hence the clamp before the square root below.
            if (d < 1.02f) {
                const float cov = cover((d - 1.0f) * radius, 1.2f);
                const float nx = (p.x - c.x) / radius, ny = (p.y - c.y) / radius;
                const float mz = std::sqrt(std::max(0.0f, 1.0f - nx * nx - ny * ny));
                const float maria =
                    smoothstep(0.45f, 0.7f, fbm(nx * 2.2f + 5.0f, ny * 2.2f, seed, 5));
                const float crater = fbm(nx * 9.0f, ny * 9.0f, seed + 3, 3);
                const float shade = (0.55f + 0.45f * std::pow(mz, 0.4f)) * (1.0f - 0.32f * maria) *
                                    (0.9f + 0.2f * crater);
                o = mix(o, tint * shade * 1.05f, cov);
            }
            // The halo is added light that fades in between 0.9 and 1.05 radii, which keeps it off
            // most of the disc. At 1.5 radii g is down to about 0.12.
            if (halo > 0.0f && d > 0.9f) {
                const float g =
                    std::exp(-(d - 1.0f) * 2.2f) * 0.35f + std::exp(-(d - 1.0f) * 9.0f) * 0.4f;
                o += pal::kMoonlight * (halo * g * smoothstep(0.9f, 1.05f, d));
            }
        }
}

void addGlow(Image& img, V2 c, float radius, Rgb colour, float k) {
    const int x0 = std::max(0, int(c.x - radius * 3)),
              x1 = std::min(img.width() - 1, int(c.x + radius * 3));
    const int y0 = std::max(0, int(c.y - radius * 3)),
              y1 = std::min(img.height() - 1, int(c.y + radius * 3));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float d = length(V2{float(x) + 0.5f, float(y) + 0.5f} - c) / radius;
            // At the centre the two terms add up to 1, so k is the peak strength. The second term
            // has a long tail, still about 0.005 at three radii; the descending smoothstep takes
            // it to zero there, so the edge of the loop's box doesn't show.
            img.at(x, y) +=
                colour * (k * (std::exp(-d * d * 2.0f) * 0.7f + 0.3f / (1.0f + 6.0f * d * d)) *
                          smoothstep(3.0f, 2.2f, d));
        }
}

void paintSilhouette(Image& img, const Layer& shape, Rgb body, Rgb rim, V2 toLight,
                     float rimWidth) {
    const float len = std::max(length(toLight), 1e-6f);
    // Only the direction of toLight counts; its length is replaced by rimWidth. With (3, -4) and a
    // rimWidth of 4 the offset is (2.4, -3.2).
    const V2 dir = toLight * (rimWidth / len);
    const Layer soft = shape.blurred(rimWidth * 0.35f);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const float a = shape.at(x, y);
            if (a <= 0.0f) continue;
            // Light reaches the pixels whose neighbour towards the light is outside.
            const float ahead = soft.sample(float(x) + 0.5f + dir.x, float(y) + 0.5f + dir.y);
            // The second factor dims the rim where the blurred shape is thin, so fine twigs don't
            // light up as strongly as the edge of a solid body.
            const float r = clamp01(1.0f - ahead) * clamp01(soft.at(x, y) * 1.5f);
            img.at(x, y) = mix(img.at(x, y), body + rim * r, a);
        }
}

void addMist(Image& img, std::uint32_t seed, float top, float density, Rgb colour) {
    const float h = float(img.height());
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const float v = float(y) / h, u = float(x) / h;
            const float band = smoothstep(top, 1.0f, v);
            const float n = fbm(u * 4.0f, v * 10.0f, seed, 5);
            // The 0.4 keeps some mist where the noise is low, and the clamp stops a high density
            // from mixing past the mist colour.
            img.at(x, y) = mix(img.at(x, y), colour, clamp01(band * density * (0.4f + n)));
        }
}

float stoneBlocks(float u, float v, std::uint32_t seed, int columns, int rows, float mortar,
                  float* blockShade) {
    const float y = v * float(rows);
    const int row = int(std::floor(y));
    // Odd rows shift by half a block. The pattern repeats vertically only if rows is even, since
    // otherwise the first row and the one that follows the last have different shifts.
    const float x = u * float(columns) + ((row & 1) ? 0.5f : 0.0f);
    const int col = int(std::floor(x));
    const float fx = x - float(col), fy = y - float(row);
    const float edge =
        std::min(std::min(fx, 1.0f - fx) / float(rows) * float(columns), std::min(fy, 1.0f - fy));
    // Wrapping gives a block cut by the tile's edge one shade on both sides. With 4 columns, u =
    // 0.9 on an odd row gives x = 4.1 and column 4, which wraps to 0, the block at u = 0. Adding
    // columns before the second remainder handles negative indices.
    const int wcol = ((col % columns) + columns) % columns;
    const int wrow = ((row % rows) + rows) % rows;
    const float shade = rand01(wcol, wrow, seed);
    if (blockShade) *blockShade = shade;
    // A mortar of 0.05 gives height 0 up to an edge distance of 0.025 and full height from 0.09.
    const float bevel = smoothstep(mortar * 0.5f, mortar * 1.8f, edge);
    const float rough = fbm(u * 24.0f, v * 24.0f, seed + 5, 4, 24);
    return bevel * (0.75f + 0.25f * rough);
}

Image reliefFromHeight(const std::vector<float>& height, int w, int h, float strength) {
    Image out(w, h);
    // Wraps neighbours around both borders, so the shading has no seam when the picture is tiled.
    // The vector must hold w * h values, row by row.
    auto H = [&](int x, int y) {
        x = (x % w + w) % w;
        y = (y % h + h) % h;
        return height[std::size_t(y) * std::size_t(w) + std::size_t(x)];
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float dx = (H(x + 1, y) - H(x - 1, y)) * strength;
            const float dy = (H(x, y + 1) - H(x, y - 1)) * strength;
            // Normal (-dx, -dy, 1), light from the upper left and the viewer.
            const float nl = (dx * 0.6f + dy * 0.6f + 1.0f) / std::sqrt(dx * dx + dy * dy + 1.0f);
            out.at(x, y) = Rgb(std::max(0.0f, nl));
        }
    return out;
}

// The wax goes first because the flame and the glow are added on top of it. The point top is the
// middle of the wax's upper edge, and width is the full width, so dx is -1 and 1 at the sides.
void paintCandle(Image& img, V2 top, float width, float height, float flameSize) {
    // Wax body lit from its own flame: bright near the top, darker at the sides.
    for (int y = int(top.y); y < std::min(img.height(), int(top.y + height)); ++y)
        for (int x = int(top.x - width); x <= int(top.x + width); ++x) {
            if (x < 0 || x >= img.width() || y < 0) continue;
            const float dx = (float(x) + 0.5f - top.x) / (width * 0.5f);
            const float cov = cover((std::fabs(dx) - 1.0f) * width * 0.5f, 1.0f);
            if (cov <= 0.0f) continue;
            const float dy = (float(y) - top.y) / height;
            const float lit = (1.0f - 0.6f * dx * dx) * (1.0f - 0.7f * dy);
            img.at(x, y) = mix(img.at(x, y), hex(0xF4E6C8) * (0.25f + 0.75f * lit), cov);
        }
    // Flame: a teardrop above the wick.
    const V2 f{top.x, top.y - flameSize * 1.1f};
    for (int y = int(f.y - flameSize * 2); y <= int(top.y); ++y)
        for (int x = int(f.x - flameSize); x <= int(f.x + flameSize); ++x) {
            if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) continue;
            const V2 p{float(x) + 0.5f, float(y) + 0.5f};
            const float ny = (p.y - f.y) / flameSize;
            // Half-width in units of flameSize: a rounded bottom below f and a straight taper
            // above it. Both give 0.45 at ny = 0, so they join smoothly, and the tip closes at ny
            // of about -1.82, inside the loop's range of -2.
            const float wdt = ny > 0 ? std::sqrt(std::max(0.0f, 1.0f - ny * ny)) * 0.45f
                                     : 0.45f * std::max(0.0f, 1.0f + ny * 0.55f);
            const float d = std::fabs(p.x - f.x) / flameSize - wdt;
            const float c = cover(d * flameSize, 1.5f);
            const float core =
                std::exp(-((p.x - f.x) * (p.x - f.x) +
                           (p.y - f.y - flameSize * 0.3f) * (p.y - f.y - flameSize * 0.3f)) /
                         (flameSize * flameSize * 0.12f));
            img.at(x, y) += (hex(0xFF8A20) * 0.9f + hex(0xFFF4D0) * core) * c;
        }
    addGlow(img, f, flameSize * 5.0f, pal::kCandle, 0.35f);
}

void engrave(Image& img, const Layer& text, float depth) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const float a = text.at(x, y);
            const float above = y > 1 ? text.at(x, y - 2) : 0.0f;
            const float below = y + 2 < img.height() ? text.at(x, y + 2) : 0.0f;
            // Inside the cut: darker, the upper wall in shadow, the lower wall lit.
            Rgb c = img.at(x, y) * (1.0f - depth * a);
            // A pixel is lit where the cut ends within two rows below it. Rows outside the picture
            // count as uncut, so text touching the bottom border is lit there too.
            c += Rgb(0.12f * depth) * clamp01(a - below);
            c *= 1.0f - 0.35f * depth * clamp01(above - a);
            img.at(x, y) = c;
        }
}

}  // namespace assetgen

namespace assetgen {

Image shadeInflated(const Layer& shape, float roundness, float lx, float ly, float lz,
                    const std::function<Rgb(int, int)>& albedo, Rgb lightColour, Rgb ambient) {
    const int w = shape.width(), h = shape.height();
    const Layer height = shape.blurred(roundness);
    // The light is scaled to unit length, so only its direction matters, but it must not be the
    // zero vector.
    const float ll = std::sqrt(lx * lx + ly * ly + lz * lz);
    lx /= ll;
    ly /= ll;
    lz /= ll;
    Image out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float a = shape.at(x, y);
            if (a <= 0.0f) continue;
            const int xm = std::max(x - 1, 0), xp = std::min(x + 1, w - 1);
            const int ym = std::max(y - 1, 0), yp = std::min(y + 1, h - 1);
            // A wider blur flattens the slope at the edge roughly in proportion, so scaling by
            // roundness keeps the tilt similar for small and large radii.
            const float k = roundness * 0.9f;
            const float dx = (height.at(xp, y) - height.at(xm, y)) * k;
            const float dy = (height.at(x, yp) - height.at(x, ym)) * k;
            // The surface rises towards the inside, so the normal leans outwards.
            const float nx = -dx, ny = -dy, nz = 1.0f;
            const float nl = std::sqrt(nx * nx + ny * ny + nz * nz);
            const float diff = std::max(0.0f, (nx * lx + ny * ly + nz * lz) / nl);
            // Coverage is not applied to the colour. Partly covered edge pixels hold the full lit
            // colour, and blending by shape is left to the caller.
            out.at(x, y) = albedo(x, y) * (ambient + lightColour * diff);
        }
    return out;
}

V2 bezier(V2 a, V2 b, V2 c, float t) {
    const float s = 1.0f - t;
    // The weights add up to 1. The curve starts at a, ends at c and is only pulled towards b: t =
    // 0.5 gives a quarter of a, half of b and a quarter of c.
    return a * (s * s) + b * (2.0f * s * t) + c * (t * t);
}

void curveStroke(Layer& l, V2 a, V2 b, V2 c, float r0, float r1, int steps) {
    for (int i = 0; i < steps; ++i) {
        const float t0 = float(i) / float(steps), t1 = float(i + 1) / float(steps);
        // Each piece ends at the point and radius where the next begins, so the stroke has no
        // gaps. With steps at 0 or less nothing is drawn.
        l.taper(bezier(a, b, c, t0), bezier(a, b, c, t1), lerp(r0, r1, t0), lerp(r0, r1, t1));
    }
}

}  // namespace assetgen

namespace assetgen {

namespace {

void branch(Layer& l, V2 from, float angle, float len, float r, Rng& rng, int depth) {
    const int segments = 4;
    V2 p = from;
    float a = angle;
    for (int s = 0; s < segments; ++s) {
        a += rng.range(-0.18f, 0.18f);
        // Angle 0 points up the picture because y grows downwards; positive angles lean right. The
        // wobble adds up, so a branch can bend by as much as 0.72 radians.
        const V2 q = p + V2{std::sin(a), -std::cos(a)} * (len / float(segments));
        // The shrink compounds over the four segments to about 0.73 of the starting radius. With
        // the 0.68 passed on below, a child starts at about half its parent's starting radius.
        const float r1 = r * (1.0f - 0.12f * float(s + 1) / float(segments));
        l.taper(p, q, r, r1);
        p = q;
        r = r1;
    }
    // Here r is the radius at the tip. Depth bounds the recursion, and thin twigs end it earlier.
    if (depth <= 0 || r < 0.35f) return;
    const int kids = 2 + (rng.uniform() < 0.3f ? 1 : 0);
    for (int k = 0; k < kids; ++k) {
        const float spread = rng.range(0.3f, 0.75f) * (k % 2 == 0 ? -1.0f : 1.0f);
        const float shorter = rng.range(0.62f, 0.8f);  // drawn before the branch draws its own
        branch(l, p, a + spread, len * shorter, r * 0.68f, rng, depth - 1);
    }
}

}  // namespace

void bareTree(Layer& l, V2 base, float height, float width, std::uint32_t seed, int depth) {
    // One generator runs through the whole recursion, so adding, removing or reordering a draw
    // changes the branches that follow it for existing seeds.
    Rng rng(seed);
    const float lean = rng.range(-0.1f, 0.1f);
    // The trunk takes 0.38 of height and the branches add the rest, so height sets the scale and
    // is not an exact limit. A depth of 0 draws the trunk alone.
    branch(l, base, lean, height * 0.38f, width, rng, depth);
}

}  // namespace assetgen
