#include "scene/fly_trail.h"

namespace qm {

void FlyTrail::emit(const D3DVECTOR& at) {
    particles.push_back({at, newLife});
}

size_t FlyTrail::update(const D3DMATRIX& view) {
    // Expired particles go first, so the pointers in the sort array stay
    // valid until the next update.
    size_t kept = 0;
    for (size_t i = 0; i < particles.size(); ++i)
        if (particles[i].life >= 0) particles[kept++] = particles[i];
    particles.resize(kept);

    size_t count = 0;
    for (FlyParticle& p : particles) {
        p.life -= 1.0f;
        p.position.x -= drift.x;
        p.position.y -= drift.y;
        p.position.z -= drift.z;
        if (count == kSortSlots) continue;
        const float depth =
            p.position.x * view._13 + p.position.y * view._23 + p.position.z * view._33 + view._43;
        sorted[count++] = {depth, &p};
    }

    // Insertion sort: at most fifty pairs, stable, and no allocation.
    for (size_t i = 1; i < count; ++i) {
        const auto pair = sorted[i];
        size_t j = i;
        for (; j > 0 && sorted[j - 1].first > pair.first; --j)
            sorted[j] = sorted[j - 1];
        sorted[j] = pair;
    }
    return count;
}

}  // namespace qm
