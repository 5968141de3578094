// A stand-in for every scene whose own work has not landed yet: it clears
// to a colour of its key and hands over at that row's time, so the whole
// timeline plays. Its rows go one by one as the scenes arrive, and the file
// goes with the last of them.
#pragma once

#include <cstdint>

#include "app/demo.h"

namespace qm {

struct TemporarySceneState {
    double enterTime = 0;
};

// The colour the stand-in of a key clears to (0x00RRGGBB).
uint32_t temporarySceneColour(int32_t key);

void temporarySceneEnter(Demo& demo, int32_t key);
void temporarySceneFrame(Demo& demo, int32_t key);
void temporarySceneLeave(Demo& demo, int32_t key);

template <int32_t Key>
void temporaryEnter(Demo& demo) {
    temporarySceneEnter(demo, Key);
}
template <int32_t Key>
void temporaryFrame(Demo& demo) {
    temporarySceneFrame(demo, Key);
}
template <int32_t Key>
void temporaryLeave(Demo& demo) {
    temporarySceneLeave(demo, Key);
}

}  // namespace qm
