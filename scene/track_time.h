// Where a draw reads the baked tracks: one record, or (the enhanced look) a
// point between a record and the next by the fraction of the half-frame, so
// that a display whose refresh is not a divisor of 66 a second sees every
// frame move by the same amount.
#pragma once

#include <cstdint>

#include "scene/track.h"

namespace qm {

struct TrackTime {
    uint32_t record = 0;
    uint32_t next = 0;  // record + 1, or record itself at a track's end
    float between = 0;  // 0 .. 1 toward `next`; 0 reads `record` as it is

    // Record `record` of a track of `frameCount` records, `between` of the
    // way to the next one. A fraction of 0 or less (or none), or the last
    // record, reads the record alone; a fraction of 1 or more reads the next.
    static TrackTime at(uint32_t record, uint32_t frameCount, float between = 0);

    // Positions, roll and field of view: straight between the two records.
    TrackRecord value(const Track& track) const;
    // Orientations: the normalised straight blend of the two quaternions,
    // on the shorter way round.
    TrackRecord rotation(const Track& track) const;
};

}  // namespace qm
