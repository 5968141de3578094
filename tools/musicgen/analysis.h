#pragma once

// Figures of a stretch of a recording beyond its loudness: how it moves
// (loudness range, short peaks), how it sits (the low band's stereo
// correlation, runs of exact silence) and what it plays (pitch-class
// profiles). musicgen reports them and the soundtrack test checks them.

#include <array>
#include <cstddef>
#include <vector>

#include "tools/musicgen/meter.h"

namespace musicgen {

// Loudness range of frames [first, last): the spread between the 10th and the
// 95th percentile of the 3 s short-term loudness (1 s apart, gated at
// -70 LUFS and 20 LU under the gated mean), in LU.
double loudnessRange(const StereoView& audio, std::size_t first, std::size_t last);

// The K-weighted loudness of every 10 ms block of the recording (both
// channels), as mean squares; the unit of the short peaks below.
inline constexpr std::size_t kBlockFrames = 441;
std::vector<double> kWeightedBlocks(const StereoView& audio);

// The loudest 50 ms (five blocks) that start in [from, to) seconds, in LUFS.
double loudest50ms(const std::vector<double>& blocks, double from, double to);

// How far a hit at `time` stands over the groove before it: its loudest
// 50 ms against the loudest 50 ms of the 3 s before, leaving out the first
// kHitTail seconds after an earlier hit at `previous` (its own tail), in LU.
inline constexpr double kHitTail = 1.0;
double hitContrast(const std::vector<double>& blocks, double time, double previous);

// The steepest fall of the level from frame `first` to the end, in dB/s: 100 ms
// RMS levels half a second apart while the level is above -70 dBFS.
double steepestFallDbPerSecond(const StereoView& audio, std::size_t first);

// Correlation of left and right below `hz` over frames [first, last): 1 when
// the low end is the same in both channels, 0 when unrelated.
double lowBandCorrelation(const StereoView& audio, std::size_t first, std::size_t last,
                          double hz = 150.0);

// The longest run of frames in [first, last) where both channels are exactly 0
// once written as 16-bit samples (under half a step of them).
std::size_t longestZeroRun(const StereoView& audio, std::size_t first, std::size_t last);

// The energy per pitch class (C = 0) of each `hop` frames from 65 Hz to 2 kHz.
using Chroma = std::array<double, 12>;
std::vector<Chroma> chromaFrames(const StereoView& audio, std::size_t first, std::size_t last,
                                 std::size_t hop);
Chroma meanChroma(const std::vector<Chroma>& frames);
double cosine(const Chroma& a, const Chroma& b);

// The share of frames that have a near copy (cosine above `like`) at least
// `apart` frames away: how much of a stretch repeats itself.
double nearCopyShare(const std::vector<Chroma>& frames, double like, std::size_t apart);

}  // namespace musicgen
