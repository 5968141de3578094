#pragma once

#include <cstdint>
#include <string_view>

namespace assetgen {

// Integer hashes: the only source of randomness in the generator, so every
// picture is the same at every run.
std::uint32_t hash32(std::uint32_t x);
std::uint32_t hash2(int x, int y, std::uint32_t seed);
std::uint32_t hashName(std::string_view name);
// A value in 0..1 from a lattice point.
float rand01(int x, int y, std::uint32_t seed);

// Small deterministic generator for placing things (stars, windows, cracks).
class Rng {
  public:
    explicit Rng(std::uint32_t seed) : state_(hash32(seed ^ 0x9E3779B9u)) {}
    std::uint32_t next();
    float uniform() { return float(next() >> 8) * (1.0f / 16777216.0f); }
    float range(float lo, float hi) { return lo + (hi - lo) * uniform(); }
    int below(int n) { return int(next() % std::uint32_t(n)); }

  private:
    std::uint32_t state_;
};

// Smooth value noise in about 0..1. A period > 0 makes it tile with that
// many lattice cells.
float valueNoise(float x, float y, std::uint32_t seed, int period = 0);
// Fractal sum of octaves, normalised to about 0..1.
float fbm(float x, float y, std::uint32_t seed, int octaves, int period = 0, float gain = 0.5f);
// 1 - |2n - 1| summed: sharp creases (veins, cracks, lightning).
float ridged(float x, float y, std::uint32_t seed, int octaves, int period = 0);

// Cellular noise: distance to the nearest and second-nearest feature point,
// in cell units, and the id of the nearest cell.
struct Cell {
    float d1 = 0.0f, d2 = 0.0f;
    std::uint32_t id = 0;
    float cx = 0.0f, cy = 0.0f;  // the nearest feature point
};
Cell worley(float x, float y, std::uint32_t seed, int period = 0, float jitter = 0.9f);

}  // namespace assetgen
