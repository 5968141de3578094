#include "tools/musicgen/master.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <thread>

#include "tools/musicgen/biquad.h"
#include "tools/musicgen/constants.h"
#include "tools/musicgen/meter.h"

namespace musicgen {
namespace {

constexpr std::size_t kLookahead = 132;  // 3 ms
constexpr double kHighPassHz = 30.0;
constexpr double kMudHz = 500.0, kMudDb = -4.0;
constexpr double kPresenceHz = 3000.0, kPresenceDb = 2.0;
constexpr double kHighShelfHz = 4000.0, kHighShelfDb = 5.0;
constexpr double kAirHz = 7000.0, kAirDb = 10.0;
constexpr double kGainRamp = 0.25;  // seconds either side of a section boundary

double rmsDb(const StereoBuffer& mix, std::size_t first, std::size_t last) {
    double sum = 0.0;
    for (std::size_t i = first; i < last; ++i) {
        sum += static_cast<double>(mix.left[i]) * mix.left[i] +
               static_cast<double>(mix.right[i]) * mix.right[i];
    }
    const double meanSquare = sum / std::max<double>(1.0, 2.0 * static_cast<double>(last - first));
    return 10.0 * std::log10(meanSquare + 1e-20);
}

// The tone of the whole mix: a steep high-pass under the range of any
// speaker, a little less of the low middle where the SoundFont's strings,
// choir and organ pile up, and more presence and air on top, where the
// sampled instruments are dull.
void balance(std::vector<float>& channel) {
    std::array<Biquad, 6> chain = {Biquad::highPass(kHighPassHz, 0.5412),
                                   Biquad::highPass(kHighPassHz, 1.3066),
                                   Biquad::bell(kMudHz, kMudDb, 0.9),
                                   Biquad::bell(kPresenceHz, kPresenceDb, 0.7),
                                   Biquad::shelf(kHighShelfHz, kHighShelfDb, true),
                                   Biquad::shelf(kAirHz, kAirDb, true)};
    for (float& x : channel) {
        double y = x;
        for (Biquad& f : chain)
            y = f.process(y);
        x = static_cast<float>(y);
    }
}

void scale(StereoBuffer& mix, double db) {
    const float g = static_cast<float>(std::pow(10.0, db / 20.0));
    for (std::size_t i = 0; i < kSongFrames; ++i) {
        mix.left[i] *= g;
        mix.right[i] *= g;
    }
}

double integrated(const StereoBuffer& mix) {
    return loudness({mix.left.data(), mix.right.data(), kSongFrames}, 0, kSongFrames);
}

// Section gains as one curve over the song, ramping across each boundary.
std::vector<SectionLevel> level(StereoBuffer& mix, const std::vector<Section>& sections) {
    std::vector<SectionLevel> levels;
    std::vector<double> gains;
    for (const Section& s : sections) {
        const double before =
            rmsDb(mix, frameAt(s.bodyStart), std::min(frameAt(s.bodyEnd), kSongFrames));
        const double gainDb = std::clamp(static_cast<double>(s.loudnessDb) - before, -18.0, 18.0);
        levels.push_back({before, gainDb});
        gains.push_back(std::pow(10.0, gainDb / 20.0));
    }
    for (std::size_t k = 0; k < sections.size(); ++k) {
        const std::size_t first = k == 0 ? 0 : frameAt(sections[k].start);
        const std::size_t last =
            k + 1 == sections.size() ? kSongFrames : frameAt(sections[k + 1].start);
        for (std::size_t i = first; i < last && i < kSongFrames; ++i) {
            const double t = static_cast<double>(i) / kSampleRate;
            double g = gains[k];
            if (k > 0 && t < sections[k].start + kGainRamp) {
                const double u = (t - (sections[k].start - kGainRamp)) / (2.0 * kGainRamp);
                g = gains[k - 1] + (gains[k] - gains[k - 1]) * u;
            } else if (k + 1 < sections.size() && t > sections[k + 1].start - kGainRamp) {
                const double u = (t - (sections[k + 1].start - kGainRamp)) / (2.0 * kGainRamp);
                g = gains[k] + (gains[k + 1] - gains[k]) * u;
            }
            mix.left[i] *= static_cast<float>(g);
            mix.right[i] *= static_cast<float>(g);
        }
    }
    return levels;
}

// Look-ahead true-peak limiter: the gain needed for each sample, its minimum over
// the coming window, a slow recovery, and a moving average no longer than the
// window, which keeps every peak under the ceiling without a hard edge.
void limit(StereoBuffer& mix) {
    const std::size_t n = kSongFrames;
    std::vector<float> need, right;
    {
        std::thread left([&] { need = truePeaks(mix.left.data(), n); });
        right = truePeaks(mix.right.data(), n);
        left.join();
        for (std::size_t i = 0; i < n; ++i) {
            const float peak = std::max(need[i], right[i]);
            need[i] = peak > kCeiling ? kCeiling / peak : 1.0f;
        }
    }
    // Minimum over [i, i + kLookahead] with a monotonic queue.
    std::vector<float> ahead(n);
    std::deque<std::size_t> q;
    for (std::size_t j = n; j-- > 0;) {
        while (!q.empty() && need[q.back()] >= need[j])
            q.pop_back();
        q.push_back(j);
        while (q.front() > j + kLookahead)
            q.pop_front();
        ahead[j] = need[q.front()];
    }
    const float recover = static_cast<float>(1.0 - std::exp(-1.0 / (0.12 * kSampleRate)));
    float g = 1.0f;
    for (std::size_t i = 0; i < n; ++i) {
        g = std::min(ahead[i], g + (1.0f - g) * recover);
        need[i] = g;
    }
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        sum += need[i];
        if (i >= kLookahead) sum -= need[i - kLookahead];
        const float gain =
            static_cast<float>(sum / static_cast<double>(std::min(i + 1, kLookahead)));
        mix.left[i] = std::clamp(mix.left[i] * gain, -kCeiling, kCeiling);
        mix.right[i] = std::clamp(mix.right[i] * gain, -kCeiling, kCeiling);
    }
}

void fadeEnds(StereoBuffer& mix, std::array<double, 2> fadeOut) {
    const std::size_t from = std::min(frameAt(fadeOut[0]), kSongFrames);
    const std::size_t to = std::max(from + 1, std::min(frameAt(fadeOut[1]), kSongFrames));
    for (std::size_t i = from; i < kSongFrames; ++i) {
        const double u =
            i >= to ? 1.0 : static_cast<double>(i - from) / static_cast<double>(to - from);
        const float g = static_cast<float>(0.5 + 0.5 * std::cos(kPi * u));
        mix.left[i] *= g;
        mix.right[i] *= g;
    }
    const std::size_t edge = frameAt(0.002);
    for (std::size_t i = 0; i < edge; ++i) {
        const float g = static_cast<float>(i) / static_cast<float>(edge);
        mix.left[i] *= g;
        mix.right[i] *= g;
        mix.left[kSongFrames - 1 - i] *= g;
        mix.right[kSongFrames - 1 - i] *= g;
    }
}

// Each hit gets a moment of room: the music, and what still rings of an earlier
// hit, dips (about 10 dB for a hit) in the fifth of a second before it; the
// music comes back over the hit's first third of a second.
void duckForHits(StereoBuffer& mix, const std::vector<Score::Duck>& ducks) {
    constexpr double kDown = 0.2, kHeld = 0.08, kUp = 0.35;
    for (const auto& [h, depth] : ducks) {
        const std::size_t first = frameAt(std::max(0.0, h - kDown));
        const std::size_t last = std::min(frameAt(h + kUp), kSongFrames);
        for (std::size_t i = first; i < last; ++i) {
            const double t = static_cast<double>(i) / kSampleRate - h;
            double shape = 1.0;  // 1: fully down
            if (t < -kHeld)
                shape = 0.5 - 0.5 * std::cos(kPi * (t + kDown) / (kDown - kHeld));
            else if (t > 0.0)
                shape = 0.5 + 0.5 * std::cos(kPi * t / kUp);
            const float g = 1.0f - depth * static_cast<float>(shape);
            mix.left[i] *= g;
            mix.right[i] *= g;
            // The tail of an earlier hit dips too, up to the onset itself.
            if (t < 0.0) {
                mix.hitLeft[i] *= g;
                mix.hitRight[i] *= g;
            }
        }
    }
    for (std::size_t i = 0; i < kSongFrames; ++i) {
        mix.left[i] += mix.hitLeft[i];
        mix.right[i] += mix.hitRight[i];
    }
    mix.hitLeft.clear();
    mix.hitLeft.shrink_to_fit();
    mix.hitRight.clear();
    mix.hitRight.shrink_to_fit();
}

}  // namespace

std::vector<SectionLevel> masterMix(StereoBuffer& mix, const Score& score) {
    duckForHits(mix, score.ducks());
    std::thread left([&] { balance(mix.left); });
    balance(mix.right);
    left.join();
    auto levels = level(mix, score.sections());
    // Bring the whole to the loudness wanted, limit, and make up once for what
    // the limiter took.
    scale(mix, kLoudnessLufs - integrated(mix));
    limit(mix);
    scale(mix, kLoudnessLufs - integrated(mix));
    limit(mix);
    fadeEnds(mix, score.fadeOutSpan());
    return levels;
}

}  // namespace musicgen
