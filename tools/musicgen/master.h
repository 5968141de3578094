#pragma once

#include <vector>

#include "tools/musicgen/mixer.h"
#include "tools/musicgen/score.h"

namespace musicgen {

// Peak ceiling of the finished mix, far enough below full scale that the
// peaks between samples and the decoded MP3's overshoot stay under -1 dBFS.
inline constexpr float kCeiling = 0.70f;
// Integrated loudness of the finished mix.
inline constexpr double kLoudnessLufs = -16.0;

// Measured level of one section body before and after levelling, in dBFS RMS.
struct SectionLevel {
    double before, gainDb;
};

// Finishes the mix in place: lays the hits over the ducked music, balances the
// tone, brings every section body to its level and the whole to kLoudnessLufs,
// limits peaks to kCeiling with a short look-ahead, and fades to silence where
// the score says and at both ends.
std::vector<SectionLevel> masterMix(StereoBuffer& mix, const Score& score);

}  // namespace musicgen
