// CAV_ and TOUR textures.
#include <cmath>

#include "tools/assetgen/painters/common.h"
#include "tools/assetgen/painters/painters.h"

namespace assetgen {

namespace {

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

Image paintCaveTexture(const Entry& e) {
    const int n = e.width;
    Image img(n, n);
    if (e.index == 3) {  // crystal facets
        img.shade([](float u, float v) {
            const Cell c = worley(u * 6.0f, v * 6.0f, 801, 6, 0.95f);
            const float facet = float(c.id & 255) / 255.0f;
            const float edge = std::exp(-(c.d2 - c.d1) * 18.0f);
            const float grad = clamp01(0.5f + (u * 6.0f - c.cx) * 0.8f);
            Rgb col = mix(hex(0x201850), hex(0x6A5AD8), facet) * (0.5f + 0.7f * grad);
            col += hex(0xC8E0FF) * (edge * 0.9f);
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
                base += hex(0xA0C0E0) * (wet * std::pow(l, 8.0f) * 0.8f);
            }
            if (e.index == 4) {  // moss in the hollows
                const float moss = smoothstep(0.5f, 0.3f, ht) *
                                   smoothstep(0.4f, 0.6f, fbm(u * 8.0f, v * 8.0f, 830, 4, 8));
                base =
                    mix(base, hex(0x3A6A28) * (0.7f + 0.5f * fbm(u * 40.0f, v * 40.0f, 831, 3, 40)),
                        moss);
            }
            img.at(x, y) = base * (0.35f + 0.8f * l);
        }
    return img;
}

Image paintTowerTexture(const Entry& e) {
    const int n = e.width;
    Image img(n, n);
    if (e.index == 1) {  // brick
        img.shade([](float u, float v) {
            float shade = 0.0f;
            const float b = stoneBlocks(u, v, 901, 8, 24, 0.12f, &shade);
            return mix(hex(0x4A2218), hex(0x6A3422), shade) * (0.35f + 0.65f * b);
        });
    } else if (e.index == 2) {  // stone courses with an arrow slit
        img.shade([](float u, float v) {
            float shade = 0.0f;
            const float b = stoneBlocks(u, v, 902, 4, 8, 0.05f, &shade);
            Rgb c = mix(hex(0x5A5650), hex(0x7A746A), shade) * (0.45f + 0.5f * b);
            const float slit = std::max(std::fabs(u - 0.5f) - 0.02f, std::fabs(v - 0.5f) - 0.2f);
            const float cross =
                std::max(std::fabs(u - 0.5f) - 0.06f, std::fabs(v - 0.45f) - 0.015f);
            if (std::min(slit, cross) < 0.0f) c = hex(0x050506);
            return c;
        });
    } else {  // roof of scale slates
        img.shade([](float u, float v) {
            const float y = v * 14.0f;
            const int row = int(y);
            const float x = u * 8.0f + ((row & 1) ? 0.5f : 0.0f);
            const float fx = x - std::floor(x) - 0.5f, fy = y - float(row);
            const float scale = std::hypot(fx * 1.6f, fy - 0.1f);
            const float edge = smoothstep(0.8f, 0.7f, scale);
            const float tone = rand01(int(std::floor(x)) & 7, row % 14, 903);
            return mix(hex(0x1E2430), hex(0x3A4456), tone) *
                   (0.3f + 0.7f * edge * (1.0f - 0.4f * fy));
        });
    }
    return img;
}

}  // namespace assetgen
