/*
 * Rasterises shapes into coverage layers and applies colour and whole-picture effects to images.
 * The Layer shape methods work out a bounding box and pass a signed distance to stamp(), which
 * keeps the larger coverage, so overlapping shapes merge instead of adding up. A layer has no
 * colour until paintLayer or addLayer puts it on an Image. The effects change the image in place,
 * so each works on the result of those before it.
 */
#include "tools/assetgen/draw.h"

#include <algorithm>

#include "tools/assetgen/noise.h"

namespace assetgen {

// Pixel centres lie at half units, hence the shift by 0.5: x = 2.25 becomes 1.75, a quarter of
// pixel 1 and three quarters of pixel 2. Positions past an edge take the edge's value.
float Layer::sample(float x, float y) const {
    x = std::clamp(x - 0.5f, 0.0f, float(w_ - 1));
    y = std::clamp(y - 0.5f, 0.0f, float(h_ - 1));
    const int x0 = int(x), y0 = int(y);
    const int x1 = std::min(x0 + 1, w_ - 1), y1 = std::min(y0 + 1, h_ - 1);
    const float fx = x - float(x0), fy = y - float(y0);
    return lerp(lerp(at(x0, y0), at(x1, y0), fx), lerp(at(x0, y1), at(x1, y1), fx), fy);
}

// The box uses the larger radius at both ends: loose around the thin end, but it cannot cut the
// thick one.
void Layer::taper(V2 a, V2 b, float ra, float rb, float aa) {
    const float r = std::max(ra, rb);
    stamp(
        std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r,
        std::max(a.y, b.y) + r, [&](V2 p) { return sdTaper(p, a, b, ra, rb); }, aa);
}

void Layer::disc(V2 c, float r, float aa) {
    stamp(
        c.x - r, c.y - r, c.x + r, c.y + r, [&](V2 p) { return sdCircle(p, c, r); }, aa);
}

// With no points the box stays inside out, so stamp() visits no pixel and sdPolygon never reads a
// first point that is not there.
void Layer::polygon(const std::vector<V2>& pts, float aa) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (V2 p : pts) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    stamp(
        x0, y0, x1, y1, [&](V2 p) { return sdPolygon(p, pts); }, aa);
}

// Borrows the blur of Image: the coverage goes in as grey and comes back from the red channel.
void Layer::blur(float radius) {
    Image tmp(w_, h_);
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x)
            tmp.at(x, y) = Rgb(at(x, y));
    tmp.blur(radius);
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x)
            at(x, y) = tmp.at(x, y).r;
}

Layer Layer::blurred(float radius) const {
    Layer l = *this;
    l.blur(radius);
    return l;
}

void paintLayer(Image& img, const Layer& layer, Rgb colour, float opacity) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const float a = layer.at(x, y) * opacity;
            if (a > 0.0f) img.at(x, y) = mix(img.at(x, y), colour, a);
        }
}

// Light adds up here and is not limited, so a pixel can pass 1.
void addLayer(Image& img, const Layer& layer, Rgb colour, float k) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.at(x, y) += colour * (layer.at(x, y) * k);
}

void bloom(Image& img, float threshold, float radius, float k) {
    Image b(img.width(), img.height());
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const Rgb p = img.at(x, y);
            const float l = std::max({p.r, p.g, p.b});
            // One factor for all three channels keeps the hue, and it starts from zero at the
            // threshold so the glow has no hard edge. A brightest channel of 1.0 over a threshold
            // of 0.8 keeps a fifth of the colour.
            b.at(x, y) = l > threshold ? p * ((l - threshold) / std::max(l, 1e-6f)) : Rgb();
        }
    b.blur(radius);
    img.add(b, k);
}

void vignette(Image& img, float strength, float aspect) {
    img.shade([&, copy = img](float u, float v) {
        const float dx = (u - 0.5f) * aspect * 2.0f, dy = (v - 0.5f) * 2.0f;
        // Dividing by aspect squared plus one makes r2 exactly 1 in the corners for every aspect,
        // so they get the full strength; below 0.15 the picture is unchanged.
        const float r2 = (dx * dx + dy * dy) / (aspect * aspect + 1.0f);
        const float k = 1.0f - strength * smoothstep(0.15f, 1.0f, r2);
        const int x = std::min(copy.width() - 1, int(u * float(copy.width())));
        const int y = std::min(copy.height() - 1, int(v * float(copy.height())));
        return copy.at(x, y) * k;
    });
}

void fadeToBlackOutside(Image& img, float x0, float y0, float x1, float y1, float ramp) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const float px = float(x) + 0.5f, py = float(y) + 0.5f;
            // The distance to the nearest side, negative outside the rectangle, where smoothstep
            // gives 0. With a ramp of 10, a pixel 5 inside keeps half its value.
            const float inside = std::min(std::min(px - x0, x1 - px), std::min(py - y0, y1 - py));
            img.at(x, y) *= smoothstep(0.0f, ramp, inside);
        }
}

void fadeEdgesToBlack(Image& img, float black, float ramp) {
    fadeToBlackOutside(img, black, black, float(img.width()) - black, float(img.height()) - black,
                       ramp);
}

void grain(Image& img, float amount, unsigned seed) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const float n = (rand01(x, y, seed) - 0.5f) * amount;
            img.at(x, y) += Rgb(n);
        }
}

}  // namespace assetgen
