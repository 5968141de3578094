#pragma once

#include <string>
#include <vector>

#include "tools/musicgen/score.h"

namespace musicgen {

// The music and, apart, the hits, which the master lays over the music after
// clearing a little room for each.
struct StereoBuffer {
    std::vector<float> left, right;
    std::vector<float> hitLeft, hitRight;
};

// Plays the score through the SoundFont: every section's music and its hits
// are parts of their own, rendered side by side on up to `threads` threads and
// summed in a fixed order, so the result does not depend on the thread count.
StereoBuffer mixScore(const Score& score, const std::string& soundFont, unsigned threads);

}  // namespace musicgen
