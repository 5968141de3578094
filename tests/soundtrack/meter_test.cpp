// The meter that masters the soundtrack and checks it, on signals whose
// figures are known.

#include "tools/musicgen/meter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kRate = 44100;

struct Tone {
    std::vector<float> left, right;
    musicgen::StereoView view() const { return {left.data(), right.data(), left.size()}; }
};

// Ten seconds of a sine of `hz` at `amplitude`, starting at `phase`, in the
// left channel and, when `both`, in the right too.
Tone sine(double hz, double amplitude, double phase, bool both) {
    Tone t;
    t.left.resize(10 * kRate);
    t.right.assign(10 * kRate, 0.0f);
    for (std::size_t i = 0; i < t.left.size(); ++i) {
        t.left[i] = static_cast<float>(
            amplitude * std::sin(2.0 * M_PI * hz * static_cast<double>(i) / kRate + phase));
        if (both) t.right[i] = t.left[i];
    }
    return t;
}

// A full-scale 997 Hz sine reads -3.01 LUFS in one channel and 0 in both;
// 20 dB down reads 20 LU less.
TEST(Meter, ReadsTheLoudnessOfAReferenceTone) {
    struct Case {
        double amplitude;
        bool both;
        double lufs;
    };
    for (const Case& c : {Case{1.0, false, -3.01}, Case{1.0, true, 0.0}, Case{0.1, true, -20.0}}) {
        const Tone t = sine(997.0, c.amplitude, 0.0, c.both);
        EXPECT_NEAR(musicgen::loudness(t.view(), 0, t.left.size()), c.lufs, 0.1)
            << c.amplitude << (c.both ? " both" : " left");
    }
}

// The gate leaves out silence: a tone with as long a silence after it reads
// as the tone alone (within the blocks that straddle its end), not 3 dB less.
TEST(Meter, GatesSilenceOut) {
    Tone t = sine(997.0, 0.1, 0.0, true);
    const double alone = musicgen::loudness(t.view(), 0, t.left.size());
    t.left.resize(2 * t.left.size(), 0.0f);
    t.right.resize(2 * t.right.size(), 0.0f);
    EXPECT_NEAR(musicgen::loudness(t.view(), 0, t.left.size()), alone, 0.2);
}

// A sine at a quarter of the rate, sampled 45 degrees off its crests, peaks
// 3 dB above its samples; the true peak finds the crest.
TEST(Meter, FindsThePeakBetweenSamples) {
    const Tone t = sine(kRate / 4.0, 0.5, M_PI / 4.0, true);
    float samplePeak = 0.0f;
    for (float v : t.left)
        samplePeak = std::max(samplePeak, std::abs(v));
    EXPECT_NEAR(20.0 * std::log10(samplePeak), 20.0 * std::log10(0.5) - 3.01, 0.05);
    EXPECT_NEAR(musicgen::truePeakDb(t.view()), 20.0 * std::log10(0.5), 0.3);
}

// A tone's energy lands in its own octave band.
TEST(Meter, PutsAToneInItsOctaveBand) {
    struct Case {
        double hz;
        int band;
    };
    for (const Case& c : {Case{40.0, 0}, Case{1000.0, 5}, Case{7000.0, 8}}) {
        const auto shares = musicgen::octaveShares(sine(c.hz, 0.5, 0.0, true).view());
        EXPECT_GT(shares[c.band], 0.95) << c.hz << " Hz";
    }
}

// Equal energy in every octave is the pink balance: distance 0 everywhere.
TEST(Meter, MeasuresDistanceFromPink) {
    std::array<double, musicgen::kOctaveBands> shares;
    shares.fill(1.0 / musicgen::kOctaveBands);
    for (double d : musicgen::pinkDistanceDb(shares))
        EXPECT_NEAR(d, 0.0, 1e-9);
    shares[8] /= 4.0;
    EXPECT_NEAR(musicgen::pinkDistanceDb(shares)[8], -6.02, 0.01);
}

}  // namespace
