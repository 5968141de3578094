#pragma once

// Finds sharp onsets in decoded audio: the short-time energy of the next 10 ms
// against the mean energy of the 100 ms before. A drum hit or a stab rises by
// far more than the 6 dB counted as an onset; a held or slowly swelling sound
// does not.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace soundtrack {

class OnsetDetector {
  public:
    static constexpr std::size_t kFrame = 220;  // 5 ms at 44.1 kHz

    // samples: interleaved stereo, rate in Hz.
    OnsetDetector(const std::vector<std::int16_t>& samples, int rate) : rate_(rate) {
        const std::size_t frames = samples.size() / 2 / kFrame;
        energy_.resize(frames);
        for (std::size_t k = 0; k < frames; ++k) {
            double sum = 0.0;
            for (std::size_t i = k * kFrame * 2; i < (k + 1) * kFrame * 2; ++i) {
                sum += static_cast<double>(samples[i]) * samples[i];
            }
            energy_[k] = sum;
        }
    }

    // Largest rise (energy ratio) of any 5 ms frame starting within `tolerance`
    // seconds of `time`.
    double strongestRise(double time, double tolerance) const {
        const double frameSeconds = static_cast<double>(kFrame) / rate_;
        const auto first = static_cast<std::ptrdiff_t>((time - tolerance) / frameSeconds + 0.999);
        const auto last = static_cast<std::ptrdiff_t>((time + tolerance) / frameSeconds);
        double best = 0.0;
        for (std::ptrdiff_t k = std::max<std::ptrdiff_t>(first, kBefore); k <= last; ++k) {
            if (static_cast<std::size_t>(k) + kAfter > energy_.size()) break;
            double before = 0.0, after = 0.0;
            for (std::ptrdiff_t j = k - kBefore; j < k; ++j)
                before += energy_[j];
            for (std::ptrdiff_t j = k; j < k + static_cast<std::ptrdiff_t>(kAfter); ++j)
                after += energy_[j];
            before /= kBefore;
            after /= kAfter;
            best = std::max(best, after / (before + 1.0));
        }
        return best;
    }

    static constexpr double kOnsetRatio = 4.0;  // 6 dB

  private:
    static constexpr std::ptrdiff_t kBefore = 20;  // 100 ms
    static constexpr std::size_t kAfter = 2;       // 10 ms
    int rate_;
    std::vector<double> energy_;
};

}  // namespace soundtrack
