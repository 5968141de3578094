#pragma once

#include <cstdint>
#include <vector>

namespace assetgen {

// A linear RGB colour with components nominally in 0..1 (values above 1 are
// allowed while painting and clipped when the picture is written).
struct Rgb {
    float r = 0.0f, g = 0.0f, b = 0.0f;
    constexpr Rgb() = default;
    constexpr Rgb(float red, float green, float blue) : r(red), g(green), b(blue) {}
    constexpr explicit Rgb(float grey) : r(grey), g(grey), b(grey) {}
    float luma() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
};

constexpr Rgb operator+(Rgb a, Rgb b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}
constexpr Rgb operator-(Rgb a, Rgb b) {
    return {a.r - b.r, a.g - b.g, a.b - b.b};
}
constexpr Rgb operator*(Rgb a, Rgb b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b};
}
constexpr Rgb operator*(Rgb a, float k) {
    return {a.r * k, a.g * k, a.b * k};
}
constexpr Rgb operator*(float k, Rgb a) {
    return a * k;
}
inline Rgb& operator+=(Rgb& a, Rgb b) {
    return a = a + b;
}
inline Rgb& operator*=(Rgb& a, float k) {
    return a = a * k;
}
constexpr Rgb mix(Rgb a, Rgb b, float t) {
    return a + (b - a) * t;
}
// A colour from 0xRRGGBB.
constexpr Rgb hex(std::uint32_t v) {
    return {float((v >> 16) & 255) / 255.0f, float((v >> 8) & 255) / 255.0f,
            float(v & 255) / 255.0f};
}

// A picture being painted: width x height colours, rows top to bottom.
class Image {
  public:
    Image() = default;
    Image(int width, int height, Rgb fill = Rgb());

    int width() const { return w_; }
    int height() const { return h_; }
    Rgb& at(int x, int y) { return px_[std::size_t(y) * std::size_t(w_) + std::size_t(x)]; }
    const Rgb& at(int x, int y) const {
        return px_[std::size_t(y) * std::size_t(w_) + std::size_t(x)];
    }
    // Wraps coordinates around the edges (for tiling textures).
    const Rgb& wrapped(int x, int y) const;
    // Bilinear sample at pixel coordinates, clamped to the edges.
    Rgb sample(float x, float y) const;
    std::vector<Rgb>& pixels() { return px_; }
    const std::vector<Rgb>& pixels() const { return px_; }

    // Calls f(x, y) -> Rgb for every pixel, with u, v in 0..1 at pixel centres.
    template <class F>
    void shade(F&& f) {
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x)
                at(x, y) = f((float(x) + 0.5f) / float(w_), (float(y) + 0.5f) / float(h_));
    }

    // Separable box blur repeated three times (close to a gaussian of sigma
    // about radius / 1.7). wrap = true treats the picture as a tile.
    void blur(float radius, bool wrap = false);
    void add(const Image& other, float k = 1.0f);
    void multiply(float k);
    void clamp();
    // Replaces every colour by its grey level (same byte in all channels).
    void toGrey();
    Image resized(int width, int height) const;

  private:
    int w_ = 0, h_ = 0;
    std::vector<Rgb> px_;
};

// 8-bit samples of a finished picture, 1 (grey) or 3 (RGB) per pixel.
struct Bytes {
    int width = 0, height = 0, channels = 3;
    std::vector<std::uint8_t> data;
};
Bytes toBytes(const Image& image, bool grey);

}  // namespace assetgen
