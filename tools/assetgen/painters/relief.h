#pragma once

#include <vector>

#include "tools/assetgen/draw.h"

namespace assetgen {

// A body modelled as a height field of rounded solids, in pixel units with z
// towards the viewer: limbs, skulls and claws that light like sculpture. Each
// solid carries a material number and a parameter along its length, so the
// painter can colour horn rings or claw tips.
class Relief {
  public:
    Relief(int w, int h);
    int width() const { return w_; }
    int height() const { return h_; }

    // A half ellipsoid with radii r (pixels), rising rz above z0.
    void ellipsoid(V2 c, V2 r, float z0, float rz, int material, float blend = 6.0f,
                   float angle = 0.0f);
    // A round limb from a to b: radius ra to rb, axis depth za to zb; t0..t1
    // is the parameter stored along it.
    void limb(V2 a, V2 b, float ra, float rb, float za, float zb, int material, float blend = 4.0f,
              float t0 = 0.0f, float t1 = 1.0f);
    // A limb bent along a quadratic curve.
    void curve(V2 a, V2 b, V2 c, float r0, float r1, float z0, float z1, int material, int steps,
               float blend = 2.0f);
    // Raises (amp > 0) or hollows (amp < 0) the surface already there with
    // a smooth rounded bump of radii r.
    void bump(V2 c, V2 r, float amp, float angle = 0.0f);
    // Adds fine detail: f(x, y) returns a height offset, applied where the
    // body covers the pixel.
    template <class F>
    void detail(F&& f) {
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x)
                if (sd_[idx(x, y)] < 1.0f) z_[idx(x, y)] += f(x, y, mat_[idx(x, y)]);
    }

    float z(int x, int y) const { return z_[idx(x, y)]; }
    float coverage(int x, int y) const { return cover(sd_[idx(x, y)], 1.0f); }
    int material(int x, int y) const { return mat_[idx(x, y)]; }
    float param(int x, int y) const { return t_[idx(x, y)]; }
    // The unit surface normal (x right, y down, z to the viewer).
    void normal(int x, int y, float& nx, float& ny, float& nz) const;
    // Occlusion in 0..1 (1 = open): how far the surface lies below the
    // average of its surroundings within radius.
    std::vector<float> occlusion(float radius, float depth) const;

  private:
    std::size_t idx(int x, int y) const {
        return std::size_t(y) * std::size_t(w_) + std::size_t(x);
    }
    void put(int x, int y, float sd, float z, int material, float t, float blend);
    int w_, h_;
    std::vector<float> z_, sd_, t_;
    std::vector<int> mat_;
};

}  // namespace assetgen
