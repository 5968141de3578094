#pragma once

#include <vector>

#include "tools/musicgen/mixer.h"
#include "tools/musicgen/score.h"

namespace musicgen {

// True-peak ceiling of the finished mix (-2 dBFS), far enough below -1 dBFS
// that the decoded MP3's overshoot stays under it.
inline constexpr float kCeiling = 0.794f;
// Integrated loudness of the finished mix.
inline constexpr double kLoudnessLufs = -16.0;

// Measured level of one section body before and after levelling, in dBFS RMS.
struct SectionLevel {
    double before, gainDb;
};

// Finishes the mix in place: draws the music back before each flash and lays
// the hits over it, balances the tone of the whole and of each scene, puts the
// low end in mono, brings every section body to its designed level and the
// whole to kLoudnessLufs, limits true peaks to kCeiling with a short
// look-ahead, and fades the two ends by two milliseconds.
std::vector<SectionLevel> masterMix(StereoBuffer& mix, const Score& score);

}  // namespace musicgen
