#include "scenes/scene_table.h"

#include "driver/quit_scene.h"
#include "scenes/city_scroller.h"
#include "scenes/creature_chateau.h"
#include "scenes/end_credits.h"
#include "scenes/intro.h"
#include "scenes/logo_ghost.h"
#include "scenes/matrix.h"
#include "scenes/spheres.h"
#include "scenes/title.h"
#include "scenes/unreached.h"
#include "scenes/vault.h"
#include "scenes/water_bump_greetings.h"

namespace qm {

// One row per key, in key order: key, frame, enter, leave. Key 4 is in the
// table but no scene switches to it.
const SceneTable& sceneTable() {
    static const SceneTable table{{
        {1, quitFrame, quitEnter, quitLeave},
        {2, cityScrollerFrame, cityScrollerEnter, cityScrollerLeave},           // city scroller
        {3, creatureChateauFrame, creatureChateauEnter, creatureChateauLeave},  // creature, château
        {4, unreachedFrame, unreachedEnter, unreachedLeave},                    // unreached
        {5, spheresFrame, spheresEnter, spheresLeave},                          // spheres
        {6, vaultFrame, vaultEnter, vaultLeave},                                // vault
        {7, waterFrame, waterEnter, waterLeave},                  // water, bump, greetings
        {8, titleFrame, titleEnter, titleLeave},                  // title
        {9, matrixFrame, matrixEnter, matrixLeave},               // matrix
        {10, introFrame, introEnter, introLeave},                 // intro
        {11, endCreditsFrame, endCreditsEnter, endCreditsLeave},  // end credits
        {12, logoGhostFrame, logoGhostEnter, logoGhostLeave},     // logo and ghost
    }};
    return table;
}

const char* sceneName(int32_t key) {
    static constexpr const char* kNames[kSceneCount] = {"quit",    "city",  "creature", "unreached",
                                                        "spheres", "vault", "water",    "title",
                                                        "matrix",  "intro", "credits",  "ghost"};
    return key >= 1 && key <= kSceneCount ? kNames[key - 1] : "?";
}

}  // namespace qm
