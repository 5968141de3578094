// The trail of small sprites a fly light leaves behind: particles in creation
// order that sink a little and age by one at every draw, and a fixed sort
// array that orders the live ones by depth for drawing.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "d3d/d3d.h"

namespace qm {

struct FlyParticle {
    D3DVECTOR position{0, 0, 0};
    float life = 0;
};

class FlyTrail {
  public:
    static constexpr size_t kSortSlots = 50;

    FlyTrail() { particles.reserve(kSortSlots + 8); }

    // A new particle at `at` with the trail's starting life.
    void emit(const D3DVECTOR& at);
    // Ages every particle once and drops the expired ones, then fills the
    // sort array with the live ones (at most kSortSlots) ordered by
    // increasing depth along the view direction (column 3 of `view`).
    // Returns the number of sorted pairs.
    size_t update(const D3DMATRIX& view);

    std::vector<FlyParticle> particles;  // creation order
    float newLife = 50.0f;
    D3DVECTOR drift{0, 0.005f, 0};
    std::array<std::pair<float, FlyParticle*>, kSortSlots> sorted{};
};

}  // namespace qm
