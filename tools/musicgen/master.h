#pragma once

#include <vector>

#include "tools/musicgen/mixer.h"
#include "tools/musicgen/score.h"

namespace musicgen {

// Peak ceiling of the finished mix, below full scale so that the decoded MP3,
// which overshoots a little, never reaches it.
inline constexpr float kCeiling = 0.80f;

// Measured level of one section body before and after levelling, in dBFS RMS.
struct SectionLevel {
    double before, gainDb;
};

// Finishes the mix in place: removes rumble, brings every section body to its
// loudness, limits peaks to kCeiling with a short look-ahead, and fades to
// silence where the score says and at both ends.
std::vector<SectionLevel> masterMix(StereoBuffer& mix, const Score& score);

}  // namespace musicgen
