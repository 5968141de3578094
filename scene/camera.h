// A camera of a scene file: where it stands, what it looks at, and the tracks
// that move it (empty when not animated).
#pragma once

#include <string>

#include "d3d/d3d.h"
#include "scene/track.h"

namespace qm {

class Camera {
  public:
    virtual ~Camera() = default;

    Camera* next = nullptr;
    D3DVECTOR position{0, 0, 0};
    D3DVECTOR target{0, 0, 0};
    float fieldOfView = 0;
    float roll = 0;
    Track positionTrack;
    Track targetTrack;
    Track fieldOfViewTrack;
    Track rollTrack;
    std::string name;
    // The first animation that reaches the camera fills its position track,
    // the next one its target track.
    bool positionAssigned = false;
};

}  // namespace qm
