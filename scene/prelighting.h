// Load-time lighting: every ordinary light of the scene is folded into the
// diffuse and specular colours of every mesh vertex, once. Lens-flare and fly
// lights take no part.
#pragma once

#include "d3d/d3d.h"

namespace qm {

class Light;
class Scene;

// Fills the light's orientation with the rotation that looks from the light
// towards p: its third row is the unit direction from the light to p.
void LookAt(Light& light, const D3DVECTOR& p);

// Lights every vertex of every mesh, raises each channel to the scene's
// lighting floor, spills what passes 255 into the specular colour, and frees
// the meshes' lighting scratch.
void PreLight(Scene& scene);

}  // namespace qm
