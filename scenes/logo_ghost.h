// Key 12, the group logo and the ghost: the preloaded "tour.mdl" plays in
// black fog, rising from black to white over its first six seconds; late in
// the animation its figure "Fantome" turns into a translucent ghost; the
// group's logo fades in and out low on the screen, two mask flashes follow,
// and the fog closes to black. Entered from the creature scene at about
// 156 s; hands over to the spheres after 210 s.
#pragma once

#include <memory>

#include "data/texture.h"
#include "driver/demo.h"
#include "fx/alpha_fade_quad.h"
#include "fx/fade_quad.h"
#include "scene/mesh_object.h"

namespace qm {

struct LogoGhostState {
    float enterTime = 0;             // demo time at entry, kept as a float
    std::unique_ptr<Texture> logo;   // "logovarko.jpg"
    std::unique_ptr<Texture> white;  // "blanc.jpg"
    std::unique_ptr<Texture> mask;   // "mask2.jpg"
    MeshObject* ghost = nullptr;     // "Fantome"
    std::unique_ptr<AlphaFadeQuad> opening;
    std::unique_ptr<FadeQuad> logoQuad;
    std::unique_ptr<FadeQuad> firstMask;
    std::unique_ptr<FadeQuad> secondMask;
};

void logoGhostEnter(Demo& demo);
void logoGhostFrame(Demo& demo);
void logoGhostLeave(Demo& demo);

}  // namespace qm
