#pragma once

#include <vector>

#include "tools/musicgen/score.h"

namespace musicgen {

// The music (with its echoes and hall) and, apart, the dry hits, which the
// master lays over the music after clearing a little room for each.
struct StereoBuffer {
    std::vector<float> left, right;
    std::vector<float> hitLeft, hitRight;
};

// Seconds spent in each stage, for the --times report.
struct MixTimes {
    double notes = 0.0;
    double effects = 0.0;
};

// Plays every note of the score, in parallel, into the dry and hit buses and two
// sends (echo, reverb), then runs the echo and the reverb and sums them in.
StereoBuffer mixScore(const Score& score, unsigned threads, MixTimes* times = nullptr);

}  // namespace musicgen
