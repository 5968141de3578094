// The keys of one animated node (a camera, a camera's target, a mesh or a
// light), as read from the file. Rotation keys hold absolute orientations,
// accumulated while reading. Baking turns them into per-half-frame tracks.
#pragma once

#include <string>
#include <vector>

#include "scene/track.h"

namespace qm {

class Animation {
  public:
    virtual ~Animation() = default;

    std::vector<TrackRecord> positionKeys;
    std::vector<TrackRecord> rotationKeys;
    std::vector<TrackRecord> scaleKeys;  // read and kept; nothing uses them
    std::vector<TrackRecord> rollKeys;
    std::vector<TrackRecord> fieldOfViewKeys;
    std::string name;
    Animation* next = nullptr;
};

}  // namespace qm
