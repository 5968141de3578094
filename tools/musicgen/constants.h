#pragma once

#include <cstddef>

#include "driver/timeline.h"

namespace musicgen {

inline constexpr int kSampleRate = 44100;
inline constexpr double kSongSeconds = cue::creditsEnd;
inline constexpr std::size_t kSongFrames = static_cast<std::size_t>(kSongSeconds * kSampleRate);
inline constexpr double kPi = 3.14159265358979323846;

// Sample index of a time on the score; every onset lands on the sample nearest its time.
inline std::size_t frameAt(double seconds) {
    return seconds <= 0.0 ? 0 : static_cast<std::size_t>(seconds * kSampleRate + 0.5);
}

}  // namespace musicgen
