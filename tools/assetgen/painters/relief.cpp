/*
 * Builds a height field from rounded solids and derives normals and occlusion from it for a
 * painter to light. ellipsoid(), limb() and curve() all end in put(), which merges a pixel's
 * height, outline distance, material and parameter into four arrays of the same layout. bump()
 * then alters heights inside the outline those solids have left, so it has no effect before them.
 * normal() and occlusion() read the heights as they stand at the call, and so belong after the
 * last change.
 */
#include "tools/assetgen/painters/relief.h"

#include <cmath>

#include "tools/assetgen/image.h"
#include "tools/assetgen/painters/common.h"

namespace assetgen {

namespace {

// Marks a pixel without a body. Tests compare with half of it, so the heights of a body must stay
// above -5000.
constexpr float kOutside = -1.0e4f;

// The larger of two heights, blended over k where they are close.
float smax(float a, float b, float k) {
    if (k <= 0.0f || std::fabs(a - b) >= k) return std::max(a, b);
    // Equal heights come out k / 4 higher: 88 and 88 with k = 8 give 90. At a difference of k the
    // result meets the plain maximum, so no step shows.
    const float h = clamp01(0.5f + 0.5f * (a - b) / k);
    return lerp(b, a, h) + k * h * (1.0f - h);
}

}  // namespace

Relief::Relief(int w, int h)
    : w_(w),
      h_(h),
      z_(std::size_t(w) * std::size_t(h), kOutside),
      sd_(std::size_t(w) * std::size_t(h), 1.0e4f),
      t_(std::size_t(w) * std::size_t(h), 0.0f),
      mat_(std::size_t(w) * std::size_t(h), -1) {}

void Relief::put(int x, int y, float sd, float z, int material, float t, float blend) {
    const std::size_t i = idx(x, y);
    if (sd >= 1.0f) return;
    if (sd < sd_[i]) sd_[i] = sd;
    // Compared before the merge below: afterwards the stored height would be at least z, and the
    // higher solid could no longer claim the pixel.
    if (z > z_[i]) {
        mat_[i] = material;
        t_[i] = t;
    }
    z_[i] = smax(z_[i], z, blend);
}

void Relief::ellipsoid(V2 c, V2 r, float z0, float rz, int material, float blend, float angle) {
    const float m = std::max(r.x, r.y) + 2.0f;
    const int x0 = std::max(0, int(c.x - m)), x1 = std::min(w_ - 1, int(c.x + m));
    const int y0 = std::max(0, int(c.y - m)), y1 = std::min(h_ - 1, int(c.y + m));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const V2 p = rotate(V2{float(x) + 0.5f, float(y) + 0.5f} - c, -angle);
            const float q = length(V2{p.x / r.x, p.y / r.y});
            const float sd = (q - 1.0f) * std::min(r.x, r.y);
            const float zz = z0 + rz * std::sqrt(std::max(0.0f, 1.0f - q * q));
            put(x, y, sd, zz, material, q, blend);
        }
}

void Relief::limb(V2 a, V2 b, float ra, float rb, float za, float zb, int material, float blend,
                  float t0, float t1) {
    const float m = std::max(ra, rb) + 2.0f;
    const int x0 = std::max(0, int(std::min(a.x, b.x) - m)),
              x1 = std::min(w_ - 1, int(std::max(a.x, b.x) + m));
    const int y0 = std::max(0, int(std::min(a.y, b.y) - m)),
              y1 = std::min(h_ - 1, int(std::max(a.y, b.y) + m));
    const V2 ba = b - a;
    // Keeps h finite when a and b coincide; the limb is then a ball at a.
    const float bb = std::max(dot(ba, ba), 1e-9f);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const V2 p{float(x) + 0.5f, float(y) + 0.5f};
            const float h = clamp01(dot(p - a, ba) / bb);
            const float d = length(p - a - ba * h);
            const float r = std::max(lerp(ra, rb, h), 0.05f);
            const float q = std::min(d / r, 1.0f);
            put(x, y, d - r, lerp(za, zb, h) + r * std::sqrt(1.0f - q * q), material,
                lerp(t0, t1, h), blend);
        }
}

void Relief::curve(V2 a, V2 b, V2 c, float r0, float r1, float z0, float z1, int material,
                   int steps, float blend) {
    for (int i = 0; i < steps; ++i) {
        const float s0 = float(i) / float(steps), s1 = float(i + 1) / float(steps);
        limb(bezier(a, b, c, s0), bezier(a, b, c, s1), lerp(r0, r1, s0), lerp(r0, r1, s1),
             lerp(z0, z1, s0), lerp(z0, z1, s1), material, blend, s0, s1);
    }
}

void Relief::bump(V2 c, V2 r, float amp, float angle) {
    const float m = std::max(r.x, r.y) + 1.0f;
    const int x0 = std::max(0, int(c.x - m)), x1 = std::min(w_ - 1, int(c.x + m));
    const int y0 = std::max(0, int(c.y - m)), y1 = std::min(h_ - 1, int(c.y + m));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const std::size_t i = idx(x, y);
            if (sd_[i] >= 1.0f) continue;
            const V2 p = rotate(V2{float(x) + 0.5f, float(y) + 0.5f} - c, -angle);
            const float q2 = (p.x * p.x) / (r.x * r.x) + (p.y * p.y) / (r.y * r.y);
            if (q2 >= 1.0f) continue;
            const float k = 1.0f - q2;
            // The squared term reaches zero with zero slope at the rim, so the bump leaves no
            // crease.
            z_[i] += amp * k * k;
        }
}

void Relief::normal(int x, int y, float& nx, float& ny, float& nz) const {
    auto at = [&](int xx, int yy) {
        xx = std::clamp(xx, 0, w_ - 1);
        yy = std::clamp(yy, 0, h_ - 1);
        const float v = z_[idx(xx, yy)];
        // Off the body the surface drops to its own edge height.
        return v <= kOutside * 0.5f ? z_[idx(x, y)] - 6.0f : v;
    };
    // At the rim, a flat body with nothing to its right gives dx = -3 and nx of about 0.95, so the
    // edge turns away from the viewer.
    const float dx = (at(x + 1, y) - at(x - 1, y)) * 0.5f;
    const float dy = (at(x, y + 1) - at(x, y - 1)) * 0.5f;
    const float l = std::sqrt(dx * dx + dy * dy + 1.0f);
    nx = -dx / l;
    ny = -dy / l;
    nz = 1.0f / l;
}

std::vector<float> Relief::occlusion(float radius, float depth) const {
    Image avg(w_, h_);
    float lo = 1e9f;
    for (float v : z_)
        if (v > kOutside * 0.5f) lo = std::min(lo, v);
    if (lo > 1e8f) lo = 0.0f;
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            const float v = z_[idx(x, y)];
            // Empty pixels count as lying depth below the lowest point of the body, which keeps
            // the marker value out of the average and the outer rim open.
            avg.at(x, y) = Rgb(v > kOutside * 0.5f ? v : lo - depth);
        }
    avg.blur(radius);
    std::vector<float> out(z_.size(), 1.0f);
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            const float v = z_[idx(x, y)];
            if (v <= kOutside * 0.5f) continue;
            // With depth 16, a point 4 below its surroundings gets 0.75, and one 16 or more below
            // gets 0.
            out[idx(x, y)] = clamp01(1.0f - std::max(0.0f, avg.at(x, y).r - v) / depth);
        }
    return out;
}

}  // namespace assetgen
