#pragma once

// Loudness, true peak and the balance of a stereo recording at 44.1 kHz: the
// figures musicgen reports and the soundtrack test checks.

#include <array>
#include <cstddef>
#include <vector>

#include "tools/musicgen/biquad.h"

namespace musicgen {

struct StereoView {
    const float* left;
    const float* right;
    std::size_t frames;
};

// The two stages of the K-weighting: a high shelf of +4 dB from about 1.7 kHz
// (the head's effect) and a high-pass near 38 Hz, designed for the sample rate.
std::array<Biquad, 2> kWeightingFilters();

// A K-weighted mean square as loudness, in LUFS; -inf for silence.
double lufsOf(double meanSquare);

// Integrated loudness (K-weighted, gated at -70 LUFS and 10 LU below the
// ungated level) of frames [first, last), in LUFS; -inf for silence.
double loudness(const StereoView& audio, std::size_t first, std::size_t last);

// The peak of each sample and the three points after it between samples
// (four times oversampled), magnitudes.
std::vector<float> truePeaks(const float* samples, std::size_t n);

// The highest inter-sample peak (four times oversampled) of either channel, in dBFS.
double truePeakDb(const StereoView& audio);

// Energy per octave band, centres 31.25 Hz to 16 kHz, as shares of the total.
inline constexpr int kOctaveBands = 10;
inline constexpr double kFirstBandHz = 31.25;
std::array<double, kOctaveBands> octaveShares(const StereoView& audio);

// Each band's distance from a pink balance (equal energy in every octave), in
// dB against the mean of the bands from 125 Hz to 2 kHz.
std::array<double, kOctaveBands> pinkDistanceDb(const std::array<double, kOctaveBands>& shares);

}  // namespace musicgen
