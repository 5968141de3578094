// The ten scenes in the order they play, with the demo time each one starts
// at and a short name for the player's bar. The title hands over on its
// animation's frame count rather than at a time: its start here is where
// that lands when the title is entered at the intro's end.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "driver/timeline.h"

namespace qm {

struct ScenePlace {
    int32_t key;
    double start;  // seconds of demo time
    const char* name;
};

inline constexpr std::array<ScenePlace, 10> kPlayOrder = {{
    {10, 0.0, "Intro"},
    {8, cue::introEnd, "Title"},
    {6, cue::introEnd + 1549.0 / 66.0, "Vault"},
    {3, cue::vaultEnd, "Creature"},
    {12, cue::creatureEnd, "Logo and ghost"},
    {5, cue::ghostEnd, "Spheres"},
    {7, cue::spheresEnd, "Water"},
    {9, cue::waterEnd, "Matrix"},
    {2, cue::matrixEnd, "City"},
    {11, cue::cityEnd, "Credits"},
}};

// The keys alone in play order, each once, the quit row last: the intro is
// entered first and every scene hands over to the next. A new scene goes in
// kPlayOrder where its predecessor switches to it.
inline constexpr std::array<int32_t, kPlayOrder.size() + 1> kScenePlayOrder = [] {
    std::array<int32_t, kPlayOrder.size() + 1> keys{};
    for (size_t i = 0; i < kPlayOrder.size(); ++i)
        keys[i] = kPlayOrder[i].key;
    keys.back() = 1;
    return keys;
}();

// The place of the scene `key` in the play order; null for the quit row and
// the unreached scene.
inline const ScenePlace* placeOf(int32_t key) {
    for (const ScenePlace& p : kPlayOrder)
        if (p.key == key) return &p;
    return nullptr;
}

}  // namespace qm
