/*
 * Checks the detector on synthetic sound whose onsets are known. Each table row builds a
 * two-second signal, has the detector search around one time, and compares the strongest rise with
 * the 6 dB threshold.
 */
#include "tests/soundtrack/onset_detector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kRate = 44100;

// Two seconds of stereo: a quiet 220 Hz bed, and optionally a burst of a loud
// 1 kHz tone with a 1 ms attack from `burstAt` on, or a slow swell.
std::vector<std::int16_t> fixture(double burstAt, bool swell) {
    std::vector<std::int16_t> s(2 * 2 * kRate);
    for (std::size_t i = 0; i < s.size() / 2; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double v = 0.05 * std::sin(2.0 * M_PI * 220.0 * t);
        // A negative `burstAt` means no burst.
        if (burstAt >= 0.0 && t >= burstAt) {
            const double u = t - burstAt;
            v += 0.6 * std::min(1.0, u / 0.001) * std::exp(-u / 0.2) *
                 std::sin(2.0 * M_PI * 1000.0 * u);
        }
        if (swell) v += 0.5 * std::min(1.0, t / 2.0) * std::sin(2.0 * M_PI * 330.0 * t);
        // Peaks add up to at most 0.65 with a burst or 0.55 with the swell, so the 16-bit cast
        // stays in range.
        s[2 * i] = s[2 * i + 1] = static_cast<std::int16_t>(v * 32767.0);
    }
    return s;
}

struct Case {
    const char* what;
    double burstAt;
    bool swell;
    double lookAt;
    bool onset;
};

TEST(OnsetDetector, FindsSharpRisesOnlyNearTheirTime) {
    const Case cases[] = {
        {"burst at the time", 1.0, false, 1.0, true},
        {"burst 30 ms late", 1.03, false, 1.0, true},
        {"burst 30 ms early", 0.97, false, 1.0, true},
        {"burst 100 ms late", 1.1, false, 1.0, false},
        {"burst 100 ms early", 0.9, false, 1.0, false},
        {"steady bed only", -1.0, false, 1.0, false},
        {"slow swell", -1.0, true, 1.0, false},
    };
    for (const Case& c : cases) {
        const soundtrack::OnsetDetector d(fixture(c.burstAt, c.swell), kRate);
        // For the burst at 0.9 s the search starts near 0.96 s, where the preceding 100 ms already
        // hold some 60 ms of burst, which keeps the ratio low.
        const double rise = d.strongestRise(c.lookAt, 0.04);
        EXPECT_EQ(rise >= soundtrack::OnsetDetector::kOnsetRatio, c.onset)
            << c.what << ": rise " << rise;
    }
}

}  // namespace
