// Animation keys and baked track records share one layout of nine 32-bit
// fields; which of them a track uses depends on what it animates:
//   position and scale: x, y, z       rotation: x, y, z, w, easeTo, easeFrom
//   field of view: fieldOfView         roll: roll
// Key frames are half-frames (the file's frame numbers doubled, wrapping).
#pragma once

#include <cstdint>
#include <vector>

namespace qm {

struct TrackRecord {
    float x = 0, y = 0, z = 0, w = 0;
    float fieldOfView = 0;
    float roll = 0;
    float easeTo = 0;
    float easeFrom = 0;
    int32_t frame = 0;  // keys only
};
static_assert(sizeof(TrackRecord) == 36);

// One record per half-frame of the scene once baked; empty when the node has
// no such track.
using Track = std::vector<TrackRecord>;

}  // namespace qm
