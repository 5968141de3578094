#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/assetgen/image.h"

namespace assetgen {

constexpr float kPi = 3.14159265f;

inline float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
inline float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
inline float smoothstep(float e0, float e1, float x) {
    const float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}

struct V2 {
    float x = 0.0f, y = 0.0f;
};
inline V2 operator+(V2 a, V2 b) {
    return {a.x + b.x, a.y + b.y};
}
inline V2 operator-(V2 a, V2 b) {
    return {a.x - b.x, a.y - b.y};
}
inline V2 operator*(V2 a, float k) {
    return {a.x * k, a.y * k};
}
inline float dot(V2 a, V2 b) {
    return a.x * b.x + a.y * b.y;
}
inline float length(V2 a) {
    return std::sqrt(a.x * a.x + a.y * a.y);
}
inline V2 rotate(V2 p, float a) {
    const float c = std::cos(a), s = std::sin(a);
    return {c * p.x - s * p.y, s * p.x + c * p.y};
}

// Signed distances (negative inside).
inline float sdCircle(V2 p, V2 c, float r) {
    return length(p - c) - r;
}
inline float sdBox(V2 p, V2 c, V2 half) {
    const float dx = std::fabs(p.x - c.x) - half.x, dy = std::fabs(p.y - c.y) - half.y;
    const float ox = std::max(dx, 0.0f), oy = std::max(dy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(dx, dy), 0.0f);
}
inline float sdRoundBox(V2 p, V2 c, V2 half, float r) {
    return sdBox(p, c, {half.x - r, half.y - r}) - r;
}
inline float sdSegment(V2 p, V2 a, V2 b) {
    const V2 pa = p - a, ba = b - a;
    const float h = clamp01(dot(pa, ba) / std::max(dot(ba, ba), 1e-12f));
    return length(pa - ba * h);
}
// A capsule whose radius goes from ra at a to rb at b.
inline float sdTaper(V2 p, V2 a, V2 b, float ra, float rb) {
    const V2 pa = p - a, ba = b - a;
    const float h = clamp01(dot(pa, ba) / std::max(dot(ba, ba), 1e-12f));
    return length(pa - ba * h) - lerp(ra, rb, h);
}
inline float sdEllipse(V2 p, V2 c, V2 r) {
    // Scaled-circle approximation, good enough for shading and silhouettes.
    const V2 q{(p.x - c.x) / r.x, (p.y - c.y) / r.y};
    const float k = length(q);
    return (k - 1.0f) * std::min(r.x, r.y);
}
// A pointed (gothic) arch: a rectangle from the springing line down to
// bottom, topped by two circles of radius w meeting at the apex.
inline float sdGothicArch(V2 p, float cx, float spring, float bottom, float halfWidth) {
    const float w = halfWidth;
    const float rect = sdBox(p, {cx, (spring + bottom) * 0.5f}, {w, (bottom - spring) * 0.5f});
    // Centres of the two arcs lie on the springing line at the opposite sides.
    const float left = sdCircle(p, {cx + w, spring}, 2.0f * w);
    const float right = sdCircle(p, {cx - w, spring}, 2.0f * w);
    const float top = std::max(std::max(left, right), p.y - spring);
    return std::min(rect, top);
}
inline float sdPolygon(V2 p, const std::vector<V2>& v) {
    float d = dot(p - v[0], p - v[0]);
    float s = 1.0f;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const V2 e = v[j] - v[i], w = p - v[i];
        const V2 b = w - e * clamp01(dot(w, e) / std::max(dot(e, e), 1e-12f));
        d = std::min(d, dot(b, b));
        const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}
inline float smin(float a, float b, float k) {
    const float h = clamp01(0.5f + 0.5f * (b - a) / k);
    return lerp(b, a, h) - k * h * (1.0f - h);
}
// Anti-aliased coverage of a distance d, with edge width aa (same units).
inline float cover(float d, float aa) {
    return clamp01(0.5f - d / aa);
}

// A single-channel coverage layer for shapes rasterised in pixel units.
class Layer {
  public:
    Layer(int w, int h) : w_(w), h_(h), v_(std::size_t(w) * std::size_t(h), 0.0f) {}
    int width() const { return w_; }
    int height() const { return h_; }
    float& at(int x, int y) { return v_[std::size_t(y) * std::size_t(w_) + std::size_t(x)]; }
    float at(int x, int y) const { return v_[std::size_t(y) * std::size_t(w_) + std::size_t(x)]; }
    float sample(float x, float y) const;

    // Rasterises a distance function (pixel units) over a bounding box,
    // keeping the larger coverage.
    template <class F>
    void stamp(float x0, float y0, float x1, float y1, F&& sdf, float aa = 1.0f,
               float strength = 1.0f) {
        const int ix0 = std::max(0, int(std::floor(x0 - 2.0f)));
        const int iy0 = std::max(0, int(std::floor(y0 - 2.0f)));
        const int ix1 = std::min(w_ - 1, int(std::ceil(x1 + 2.0f)));
        const int iy1 = std::min(h_ - 1, int(std::ceil(y1 + 2.0f)));
        for (int y = iy0; y <= iy1; ++y)
            for (int x = ix0; x <= ix1; ++x) {
                const float c = cover(sdf(V2{float(x) + 0.5f, float(y) + 0.5f}), aa) * strength;
                float& d = at(x, y);
                d = std::max(d, c);
            }
    }
    void taper(V2 a, V2 b, float ra, float rb, float aa = 1.0f);
    void disc(V2 c, float r, float aa = 1.0f);
    void polygon(const std::vector<V2>& pts, float aa = 1.0f);
    void blur(float radius);
    // Distance-like falloff outside the shape, for glows: a blurred copy.
    Layer blurred(float radius) const;

  private:
    int w_, h_;
    std::vector<float> v_;
};

// Paints colour over the image where the layer covers it.
void paintLayer(Image& img, const Layer& layer, Rgb colour, float opacity = 1.0f);
void addLayer(Image& img, const Layer& layer, Rgb colour, float k = 1.0f);
// Adds a soft glow of the bright parts (values above threshold) of img.
void bloom(Image& img, float threshold, float radius, float k);
// Darkens the corners.
void vignette(Image& img, float strength, float aspect = 1.0f);
// For pictures drawn additively: black outside the rectangle x0..x1, y0..y1
// (pixels), rising smoothly to the picture over `ramp` pixels inside it.
void fadeToBlackOutside(Image& img, float x0, float y0, float x1, float y1, float ramp);
// The same for a rectangle `black` pixels inside each edge.
void fadeEdgesToBlack(Image& img, float black, float ramp);
// Hash-based film grain (deterministic).
void grain(Image& img, float amount, unsigned seed);

}  // namespace assetgen
