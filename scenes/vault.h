// Key 6, the vault: the preloaded "Cimetierre.mdl" plays in black fog, its
// six columns mirror an environment map, a gargoyle fades in and out low
// on the right of the screen, and at the end a flash falls from white to black
// while the fog closes in. Entered from the title at about 57.5 s, in the
// middle of its white flash; hands over to the creature scene after 107 s.
#pragma once

#include <array>
#include <memory>

#include "data/texture.h"
#include "driver/demo.h"
#include "fx/alpha_fade_quad.h"
#include "fx/fade_quad.h"
#include "scene/mesh_object.h"

namespace qm {

struct VaultState {
    float enterTime = 0;                   // demo time at entry, kept as a float
    std::unique_ptr<Texture> gargoyle;     // "Gargouille.jpg"
    std::unique_ptr<Texture> white;        // "blanc.jpg"
    std::unique_ptr<Texture> environment;  // "envmap.jpg"
    std::array<MeshObject*, 6> columns{};  // the environment-mapped meshes
    std::unique_ptr<FadeQuad> gargoyleQuad;
    std::unique_ptr<AlphaFadeQuad> closingFlash;
    std::unique_ptr<FadeQuad> entryFlash;
};

void vaultEnter(Demo& demo);
void vaultFrame(Demo& demo);
void vaultLeave(Demo& demo);

}  // namespace qm
