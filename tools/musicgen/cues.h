#pragma once

// The moments of the timeline that the soundtrack's figures are taken at.

#include <algorithm>
#include <vector>

#include "driver/timeline.h"

namespace musicgen {

// Every flash of the picture, in time order.
inline std::vector<double> flashCues() {
    std::vector<double> t = {cue::titleFlash, cue::creatureFlash, cue::cityFlash};
    t.insert(t.end(), cue::slideFlashes.begin(), cue::slideFlashes.end());
    t.insert(t.end(), cue::ghostFlashes.begin(), cue::ghostFlashes.end());
    t.insert(t.end(), cue::sphereFlashes.begin(), cue::sphereFlashes.end());
    t.insert(t.end(), cue::waterFlashes.begin(), cue::waterFlashes.end());
    std::sort(t.begin(), t.end());
    return t;
}

// The greetings whose chime is clear of a water flash's tail (`tail` seconds).
inline std::vector<double> chimesClearOfFlashes(double tail) {
    std::vector<double> clear;
    for (double g : cue::greetings) {
        const bool inTail = std::any_of(cue::waterFlashes.begin(), cue::waterFlashes.end(),
                                        [&](double f) { return g > f && g < f + tail; });
        if (!inTail) clear.push_back(g);
    }
    return clear;
}

}  // namespace musicgen
