/*
 * Implements the float picture used while painting and its conversion to 8-bit samples. Pixels lie
 * in one vector, row after row, so a row is walked with stride 1 and a column with stride w_,
 * which lets one box filter serve both directions of blur. Values may leave 0..1 along the way;
 * clamp, or the rounding in toBytes, brings them back. blur and the arithmetic work in place,
 * while resized returns a new picture.
 */
#include "tools/assetgen/image.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

Image::Image(int width, int height, Rgb fill)
    : w_(width), h_(height), px_(std::size_t(width) * std::size_t(height), fill) {}

const Rgb& Image::wrapped(int x, int y) const {
    x %= w_;
    y %= h_;
    // % keeps the sign of the left operand: for a width of 256, -1 stays -1 and becomes 255 here.
    if (x < 0) x += w_;
    if (y < 0) y += h_;
    return at(x, y);
}

Rgb Image::sample(float x, float y) const {
    // Pixel centres lie at half coordinates, so sample(0.5, 0.5) is exactly pixel (0, 0) and x =
    // 1.0 is halfway between columns 0 and 1. The clamps repeat the edge pixels outward.
    x = std::clamp(x - 0.5f, 0.0f, float(w_ - 1));
    y = std::clamp(y - 0.5f, 0.0f, float(h_ - 1));
    const int x0 = int(x), y0 = int(y);
    const int x1 = std::min(x0 + 1, w_ - 1), y1 = std::min(y0 + 1, h_ - 1);
    const float fx = x - float(x0), fy = y - float(y0);
    return mix(mix(at(x0, y0), at(x1, y0), fx), mix(at(x0, y1), at(x1, y1), fx), fy);
}

namespace {

// One box pass of width 2r+1 along a line of n samples with stride.
void boxLine(Rgb* line, int n, int stride, int r, bool wrap, std::vector<Rgb>& tmp) {
    // The line is copied first because results overwrite it while the window still needs the old
    // samples.
    tmp.resize(std::size_t(n));
    for (int i = 0; i < n; ++i)
        tmp[std::size_t(i)] = line[std::size_t(i) * std::size_t(stride)];
    auto get = [&](int i) -> const Rgb& {
        if (wrap) {
            i %= n;
            if (i < 0) i += n;
        } else {
            i = std::clamp(i, 0, n - 1);
        }
        return tmp[std::size_t(i)];
    };
    Rgb sum;
    for (int i = -r; i <= r; ++i)
        sum += get(i);
    const float k = 1.0f / float(2 * r + 1);
    for (int i = 0; i < n; ++i) {
        line[std::size_t(i) * std::size_t(stride)] = sum * k;
        // Slides the window by one: the sample entering on the right is added and the one leaving
        // on the left is taken off, so the cost per sample does not grow with r.
        sum += get(i + r + 1) - get(i - r);
    }
}

}  // namespace

void Image::blur(float radius, bool wrap) {
    // Radius 4 gives 4 / 1.7 = 2.35, so r = 2 and a window of 5 samples. A positive radius uses at
    // least r = 1.
    const int r = std::max(1, int(std::lround(radius / 1.7f)));
    if (radius <= 0.0f) return;
    std::vector<Rgb> tmp;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h_; ++y)
            boxLine(&at(0, y), w_, 1, r, wrap, tmp);
        for (int x = 0; x < w_; ++x)
            boxLine(&at(x, 0), h_, w_, r, wrap, tmp);
    }
}

void Image::add(const Image& other, float k) {
    // Pixels are paired by position in the vector, so other must have the same size as this
    // picture.
    for (std::size_t i = 0; i < px_.size(); ++i)
        px_[i] += other.px_[i] * k;
}

void Image::multiply(float k) {
    for (auto& p : px_)
        p *= k;
}

void Image::clamp() {
    for (auto& p : px_) {
        p.r = std::clamp(p.r, 0.0f, 1.0f);
        p.g = std::clamp(p.g, 0.0f, 1.0f);
        p.b = std::clamp(p.b, 0.0f, 1.0f);
    }
}

void Image::toGrey() {
    for (auto& p : px_)
        p = Rgb(p.luma());
}

Image Image::resized(int width, int height) const {
    Image out(width, height);
    // Area average when shrinking by a whole factor, bilinear otherwise.
    if (w_ % width == 0 && h_ % height == 0) {
        // Going from 512 x 512 to 256 x 256 averages blocks of 2 x 2 with k = 1/4. Enlarging
        // leaves a remainder and takes the bilinear path below.
        const int fx = w_ / width, fy = h_ / height;
        const float k = 1.0f / float(fx * fy);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                Rgb s;
                for (int j = 0; j < fy; ++j)
                    for (int i = 0; i < fx; ++i)
                        s += at(x * fx + i, y * fy + j);
                out.at(x, y) = s * k;
            }
        return out;
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out.at(x, y) = sample((float(x) + 0.5f) * float(w_) / float(width),
                                  (float(y) + 0.5f) * float(h_) / float(height));
    return out;
}

Bytes toBytes(const Image& image, bool grey) {
    Bytes b;
    b.width = image.width();
    b.height = image.height();
    b.channels = grey ? 1 : 3;
    b.data.reserve(std::size_t(b.width) * std::size_t(b.height) * std::size_t(b.channels));
    // Rounds to the nearest step and then limits: 0.5 gives 127.5 and so 128, and 1.2 gives 306
    // and so 255.
    auto q = [](float v) { return std::uint8_t(std::clamp(int(std::lround(v * 255.0f)), 0, 255)); };
    for (const Rgb& p : image.pixels()) {
        if (grey) {
            b.data.push_back(q(p.luma()));
        } else {
            b.data.push_back(q(p.r));
            b.data.push_back(q(p.g));
            b.data.push_back(q(p.b));
        }
    }
    return b;
}

}  // namespace assetgen
