// A light of a scene file. Ordinary lights are folded into the vertex colours
// at load time; a light whose name holds "lensflare" is drawn as a
// camera-facing sprite, one whose name holds "fly" leaves a trail of sprites.
#pragma once

#include <string>

#include "d3d/d3d.h"
#include "data/texture.h"
#include "scene/fly_trail.h"
#include "scene/track.h"

namespace qm {

class Light {
  public:
    // Sets the lens-flare and fly flags from the name, without regard to case.
    explicit Light(std::string lightName);
    virtual ~Light() = default;

    Light* next = nullptr;
    // Scratch of the pre-lighting: the rotation that looks from the light
    // towards the vertex being lit (3 rows of 4, translation 0).
    float orientation[3][4] = {};
    D3DVECTOR position{0, 0, 0};
    std::string name;
    D3DVECTOR colour{1, 1, 1};        // red, green, blue
    Texture* flareTexture = nullptr;  // belongs to the code that owns the scene
    float attenuationScale = 15.0f;
    Track positionTrack;
    FlyTrail flyTrail;
    bool lensFlare = false;
    bool fly = false;
};

}  // namespace qm
