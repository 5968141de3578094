// CAV_ and TOUR textures.
#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/assetgen/painters/common.h"
#include "tools/assetgen/painters/painters.h"

namespace assetgen {

namespace {

// Builds a row-major height map from creased and soft noise. The weights add up to 1, so heights
// stay in about 0..1, which the moss thresholds in paintCaveTexture rely on. Each coordinate scale
// equals its period (4 and 8), so column n - 1 runs on into column 0.
std::vector<float> rockHeight(int n, std::uint32_t seed) {
    std::vector<float> h(std::size_t(n) * std::size_t(n));
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float u = float(x) / float(n), v = float(y) / float(n);
            const float r = ridged(u * 4.0f, v * 4.0f, seed, 6, 4);
            const float b = fbm(u * 8.0f, v * 8.0f, seed + 1, 4, 8);
            h[std::size_t(y) * std::size_t(n) + std::size_t(x)] = 0.6f * r + 0.4f * b;
        }
    return h;
}

}  // namespace

// Paints a square of e.width pixels a side. Index 3 returns early with crystal made straight from
// cell noise; other indices share the rock height map and its relief, with 2 adding wet streaks
// and 4 adding moss.
Image paintCaveTexture(const Entry& e) {
    const int n = e.width;
    Image img(n, n);
    if (e.index == 3) {  // crystal facets
        img.shade([](float u, float v) {
            // Facets of cold quartz in dark rock: each face tilted its own
            // way, so only some catch the light; fine fractures inside.
            const Cell c = worley(u * 6.0f, v * 6.0f, 801, 6, 0.95f);
            // Separate bytes of the cell's id set brightness and tilt, so both are constant over a
            // facet and match across the tile edge.
            const float facet = float(c.id & 255) / 255.0f;
            const float tilt = float((c.id >> 8) & 255) / 255.0f * 6.2832f;
            // d2 - d1 is 0 on the border between two facets, giving 1 there; a gap of 0.1 already
            // drops it to about 0.11.
            const float edge = std::exp(-(c.d2 - c.d1) * 22.0f);
            const float gx = u * 6.0f - c.cx, gy = v * 6.0f - c.cy;
            const float grad = clamp01(0.5f + (gx * std::cos(tilt) + gy * std::sin(tilt)) * 0.9f);
            const float crack = smoothstep(0.9f, 0.97f, ridged(u * 14.0f, v * 14.0f, 802, 3, 14));
            Rgb col = mix(hex(0x10121C), hex(0x4A5478), facet * 0.8f) * (0.35f + 0.8f * grad);
            col = mix(col, hex(0x5A4E86), 0.25f * facet * grad);
            col += hex(0xB8C8E8) * (edge * 0.45f + crack * 0.2f + std::pow(grad, 12.0f) * 0.35f);
            return col;
        });
        return img;
    }
    const std::vector<float> h = rockHeight(n, 810 + std::uint32_t(e.index));
    const Image relief = reliefFromHeight(h, n, n, 40.0f);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float u = float(x) / float(n), v = float(y) / float(n);
            const float ht = h[std::size_t(y) * std::size_t(n) + std::size_t(x)];
            const float l = relief.at(x, y).r;
            Rgb base = mix(hex(0x3A322A), hex(0x6A5E50), ht);
            if (e.index == 2) {  // wet: darker, glistening streaks running down
                base = base * 0.6f;
                const float wet = smoothstep(0.55f, 0.8f, fbm(u * 24.0f, v * 3.0f, 820, 4, 24));
                // The eighth power confines the glint to brightly lit relief: l of 0.5 leaves only
                // 0.004.
                base += hex(0xA0C0E0) * (wet * std::pow(l, 8.0f) * 0.8f);
            }
            if (e.index == 4) {  // moss in the hollows
                // The edges run from high to low, so the mask grows as the height falls: 0 at
                // 0.62, 1 at 0.36.
                const float moss = smoothstep(0.62f, 0.36f, ht) *
                                   smoothstep(0.3f, 0.55f, fbm(u * 8.0f, v * 8.0f, 830, 4, 8));
                // Dull olive tufts, lighter on their tips, with brown rock showing through.
                const float tuft = fbm(u * 48.0f, v * 48.0f, 831, 3, 48);
                base =
                    mix(base, mix(hex(0x1E2A16), hex(0x56683A), tuft * tuft) * (0.6f + 0.6f * tuft),
                        moss * smoothstep(0.12f, 0.4f, tuft));
            }
            img.at(x, y) = base * (0.35f + 0.8f * l);
        }
    return img;
}

Image paintTowerTexture(const Entry& e) {
    const int n = e.width;
    Image img(n, n);
    if (e.index == 1) {  // the tower's masonry
        // Big rough-hewn courses (four blocks by six a tile, about 0.4 by
        // 0.33 m on the wall) with deep joints, lit from the upper left so
        // each block stands out, weathered lighter and darker block by block.
        std::vector<float> height(std::size_t(n) * std::size_t(n));
        std::vector<float> tone(height.size());
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const float u = (float(x) + 0.5f) / float(n), v = (float(y) + 0.5f) / float(n);
                float shade = 0.0f;
                const std::size_t i = std::size_t(y) * std::size_t(n) + std::size_t(x);
                // One call yields both the block profile for the relief and the per-block shade
                // for the colour. The height array must be full before reliefFromHeight turns it
                // into light.
                height[i] = stoneBlocks(u, v, 901, 4, 6, 0.035f, &shade);
                tone[i] = shade;
            }
        const Image relief = reliefFromHeight(height, n, n, 3.5f);
        img.shade([&](float u, float v) {
            const int x = std::min(n - 1, int(u * float(n))),
                      y = std::min(n - 1, int(v * float(n)));
            const std::size_t i = std::size_t(y) * std::size_t(n) + std::size_t(x);
            const float grime = fbm(u * 6.0f, v * 6.0f, 905, 5, 6);
            const float pit = fbm(u * 40.0f, v * 40.0f, 906, 3, 40);
            const Rgb stone = mix(hex(0x6E5C4A), hex(0xC4B092), tone[i]) * (0.65f + 0.55f * grime) *
                              (0.85f + 0.3f * pit);
            // The profile doubles as a mask: heights under 0.15 show only the dark joint colour,
            // those above 0.55 only stone.
            const float joint = smoothstep(0.15f, 0.55f, height[i]);
            return mix(hex(0x1E1814), stone * relief.at(x, y).r, joint);
        });
    } else if (e.index == 2) {  // dressed stone courses (stair, newel, floor, reveals)
        img.shade([](float u, float v) {
            float shade = 0.0f;
            const float b = stoneBlocks(u, v, 902, 4, 8, 0.05f, &shade);
            return mix(hex(0x5A5650), hex(0x7A746A), shade) * (0.45f + 0.5f * b);
        });
    } else {  // roof of scale slates
        img.shade([](float u, float v) {
            const float y = v * 14.0f;
            const int row = int(y);
            // Odd rows shift by half a slate; as 14 is even, the stagger carries on across the
            // tile's top and bottom edges.
            const float x = u * 8.0f + ((row & 1) ? 0.5f : 0.0f);
            const float fx = x - std::floor(x) - 0.5f, fy = y - float(row);
            const float scale = std::hypot(fx * 1.6f, fy - 0.1f);
            // Full slate within radius 0.7, none beyond 0.8. Down the middle (fx 0) the fade runs
            // from fy 0.8 to 0.9, which rounds the lower end.
            const float edge = smoothstep(0.8f, 0.7f, scale);
            // & 7 wraps the shifted column: near u = 1 an odd row reaches x 8.4, column 8, which
            // becomes 0 and matches the half slate at the left edge.
            const float tone = rand01(int(std::floor(x)) & 7, row % 14, 903);
            return mix(hex(0x1E2430), hex(0x3A4456), tone) *
                   (0.3f + 0.7f * edge * (1.0f - 0.4f * fy));
        });
    }
    return img;
}

}  // namespace assetgen
