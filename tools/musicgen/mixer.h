#pragma once

#include <vector>

#include "tools/musicgen/score.h"

namespace musicgen {

struct StereoBuffer {
    std::vector<float> left, right;
};

// Seconds spent in each stage, for the --times report.
struct MixTimes {
    double notes = 0.0;
    double effects = 0.0;
};

// Plays every note of the score into a dry bus and two sends (echo, reverb),
// in parallel over fixed slices of the song so that the result does not depend
// on the number of threads, then runs the echo and the reverb and sums it all.
StereoBuffer mixScore(const Score& score, unsigned threads, MixTimes* times = nullptr);

}  // namespace musicgen
