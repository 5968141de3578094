/*
 * Turns integer lattice points and seeds into repeatable noise. The hashes feed rand01, which
 * gives a lattice corner its value; valueNoise blends four corners, and fbm and ridged sum it over
 * octaves of doubling frequency. worley instead uses a cell's hash to place one feature point in
 * it. With a positive period, cell indices are wrapped before hashing, so opposite edges of a tile
 * meet.
 */
#include "tools/assetgen/noise.h"

#include <cmath>

namespace assetgen {

std::uint32_t hash32(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}

std::uint32_t hash2(int x, int y, std::uint32_t seed) {
    return hash32(std::uint32_t(x) * 0x8DA6B343u ^ hash32(std::uint32_t(y) * 0xD8163841u ^ seed));
}

std::uint32_t hashName(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (char c : name)
        h = (h ^ std::uint8_t(c)) * 16777619u;
    return hash32(h);
}

float rand01(int x, int y, std::uint32_t seed) {
    // 24 bits fit a float exactly, so the top value is 16777215/16777216 and 1 is not reached.
    return float(hash2(x, y, seed) >> 8) * (1.0f / 16777216.0f);
}

std::uint32_t Rng::next() {
    state_ = state_ * 1664525u + 1013904223u;
    return hash32(state_);
}

namespace {

int wrapCell(int i, int period) {
    if (period <= 0) return i;
    // % keeps the sign of the dividend: with period 4, cell -1 gives -1 and is then lifted to 3.
    i %= period;
    return i < 0 ? i + period : i;
}

float smooth(float t) {
    // First and second derivatives are zero at 0 and 1, so neighbouring cells join without a
    // crease.
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

}  // namespace

float valueNoise(float x, float y, std::uint32_t seed, int period) {
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = int(fx), iy = int(fy);
    const float tx = smooth(x - fx), ty = smooth(y - fy);
    const int x0 = wrapCell(ix, period), x1 = wrapCell(ix + 1, period);
    const int y0 = wrapCell(iy, period), y1 = wrapCell(iy + 1, period);
    const float a = rand01(x0, y0, seed), b = rand01(x1, y0, seed);
    const float c = rand01(x0, y1, seed), d = rand01(x1, y1, seed);
    return a + (b - a) * tx + (c - a) * ty + (a - b - c + d) * tx * ty;
}

float fbm(float x, float y, std::uint32_t seed, int octaves, int period, float gain) {
    float sum = 0.0f, amp = 0.5f, norm = 0.0f;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * valueNoise(x, y, seed + std::uint32_t(o) * 1013u, period);
        norm += amp;
        amp *= gain;
        x *= 2.0f;
        y *= 2.0f;
        // Doubles with the coordinates so that each octave still closes on the tile: 4 cells, then
        // 8, then 16.
        if (period > 0) period *= 2;
        // A small rotation between octaves hides the lattice (only for free noise).
        if (period <= 0) {
            const float nx = 0.8f * x - 0.6f * y, ny = 0.6f * x + 0.8f * y;
            x = nx + 17.3f;
            y = ny + 5.1f;
        }
    }
    // octaves must be at least 1, or this divides zero by zero.
    return sum / norm;
}

float ridged(float x, float y, std::uint32_t seed, int octaves, int period) {
    float sum = 0.0f, amp = 0.5f, norm = 0.0f;
    for (int o = 0; o < octaves; ++o) {
        const float n = valueNoise(x, y, seed + std::uint32_t(o) * 7919u, period);
        const float r = 1.0f - std::fabs(2.0f * n - 1.0f);
        sum += amp * r * r;
        norm += amp;
        amp *= 0.5f;
        x *= 2.0f;
        y *= 2.0f;
        if (period > 0) period *= 2;
    }
    return sum / norm;
}

Cell worley(float x, float y, std::uint32_t seed, int period, float jitter) {
    const int ix = int(std::floor(x)), iy = int(std::floor(y));
    Cell c;
    c.d1 = c.d2 = 1e9f;
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) {
            const int cx = ix + i, cy = iy + j;
            const int wx = wrapCell(cx, period), wy = wrapCell(cy, period);
            const std::uint32_t h = hash2(wx, wy, seed);
            // The unwrapped cx keeps distances right across a tile edge, though the hash came from
            // the wrapped cell. Jitter 0.9 puts the point 0.05 to 0.95 into its cell.
            const float px = float(cx) + 0.5f + jitter * (float(h & 0xFFFF) / 65535.0f - 0.5f);
            const float py = float(cy) + 0.5f + jitter * (float(h >> 16) / 65535.0f - 0.5f);
            const float d = std::hypot(px - x, py - y);
            if (d < c.d1) {
                c.d2 = c.d1;
                c.d1 = d;
                c.id = h;
                c.cx = px;
                c.cy = py;
            } else if (d < c.d2) {
                c.d2 = d;
            }
        }
    return c;
}

}  // namespace assetgen
