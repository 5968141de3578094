// Key 3, from about 107 s to 156 s: a slide show timed to the music. The
// creature fades up out of the dark, drifts and dissolves; nine pictures
// follow as three ghost copies staggered in depth while the camera sways;
// white flashes mark the cuts; the château fades in, pans upwards and fades
// to black. Hands over to key 12.
#pragma once

#include <array>
#include <memory>

#include "data/texture.h"
#include "driver/demo.h"
#include "fx/fade_quad.h"

namespace qm {

struct CreatureChateauState {
    std::unique_ptr<Texture> creature;               // "Creature1medium.jpg"
    std::array<std::unique_ptr<Texture>, 9> slides;  // "img01.jpg".."img09.jpg"
    std::unique_ptr<Texture> white;                  // "blanc.jpg"
    std::unique_ptr<Texture> chateau;                // "Chateau.jpg"
    std::unique_ptr<Texture> creatureNB;             // "Creature1mediumNB.jpg"
    std::unique_ptr<Texture> chateauNB;              // "ChateauNB.jpg"
    // Flashes A to L in drawing order.
    std::array<std::unique_ptr<FadeQuad>, 12> flashes;
    // The château pan's last offset: the fade-out holds it. Kept across
    // entries, 0 at program start.
    float scroll = 0;
};

// Makes the first `count` of the scene's pictures that are not made yet (in
// the order the scene makes them): the scene before it spreads them over its
// last frames so that the entry, which makes whatever is still missing, does
// not make them all in one frame. The leave routine releases them.
constexpr int kCreatureChateauPictures = 14;
void creatureChateauLoadAhead(Demo& demo, int count);

void creatureChateauEnter(Demo& demo);
void creatureChateauFrame(Demo& demo);
void creatureChateauLeave(Demo& demo);

}  // namespace qm
