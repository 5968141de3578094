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

// Each scene's own tone after the common balance: a high shelf that brings
// its 8 kHz octave to kTopFromPink and a low shelf that brings its 62 Hz
// octave to pink, each scene filtered apart and cross-faded into the next
// over kGainRamp either side of the boundary.
constexpr double kTopFromPink = -4.0, kTopShelfHz = 5000.0, kLowShelfHz = 90.0;
constexpr double kMaxTopDb = 12.0, kMaxLowDb = 6.0;

void tonePerSection(StereoBuffer& mix, const std::vector<Section>& sections) {
    std::vector<float> outLeft(kSongFrames, 0.0f), outRight(kSongFrames, 0.0f);
    const std::size_t ramp = frameAt(kGainRamp), warm = frameAt(1.0);
    for (std::size_t k = 0; k < sections.size(); ++k) {
        const std::size_t a = k == 0 ? 0 : frameAt(sections[k].start);
        const std::size_t b = k + 1 == sections.size()
                                  ? kSongFrames
                                  : std::min(frameAt(sections[k + 1].start), kSongFrames);
        const StereoView part{mix.left.data() + a, mix.right.data() + a, b - a};
        const auto pink = pinkDistanceDb(octaveShares(part));
        const double top = std::clamp(kTopFromPink - pink[8], -kMaxTopDb, kMaxTopDb);
        const double low = std::clamp(-pink[1], -kMaxLowDb, kMaxLowDb);
        // The span with its ramps, the filters run in from a second earlier.
        const std::size_t first = a > ramp ? a - ramp : 0, last = std::min(b + ramp, kSongFrames);
        const std::size_t from = first > warm ? first - warm : 0;
        for (int ch = 0; ch < 2; ++ch) {
            const std::vector<float>& in = ch == 0 ? mix.left : mix.right;
            std::vector<float>& out = ch == 0 ? outLeft : outRight;
            Biquad shelfTop = Biquad::shelf(kTopShelfHz, top, true);
            Biquad shelfLow = Biquad::shelf(kLowShelfHz, low, false);
            for (std::size_t i = from; i < last; ++i) {
                const double y = shelfLow.process(shelfTop.process(in[i]));
                if (i < first) continue;
                double w = 1.0;
                if (k > 0 && i < a + ramp) w = static_cast<double>(i + ramp - a) / (2.0 * ramp);
                if (k + 1 < sections.size() && i + ramp > b)
                    w = std::min(w, static_cast<double>(b + ramp - i) / (2.0 * ramp));
                out[i] += static_cast<float>(w * y);
            }
        }
    }
    mix.left.swap(outLeft);
    mix.right.swap(outRight);
}

// The low end in mono: the side signal loses everything under kMonoHz (a
// fourth-order crossover), so bass, timpani and taiko sit in the middle.
constexpr double kMonoHz = 150.0;

void monoLowEnd(StereoBuffer& mix) {
    std::array<Biquad, 2> side = {Biquad::highPass(kMonoHz, 0.7071),
                                  Biquad::highPass(kMonoHz, 0.7071)};
    for (std::size_t i = 0; i < kSongFrames; ++i) {
        const double m = 0.5 * (static_cast<double>(mix.left[i]) + mix.right[i]);
        const double d = side[1].process(
            side[0].process(0.5 * (static_cast<double>(mix.left[i]) - mix.right[i])));
        mix.left[i] = static_cast<float>(m + d);
        mix.right[i] = static_cast<float>(m - d);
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

// Section gains as one curve over the song, ramping across each boundary:
// each body comes to its designed loudness, and the master then moves all of
// them together to the loudness of the whole.
std::vector<SectionLevel> level(StereoBuffer& mix, const std::vector<Section>& sections) {
    std::vector<SectionLevel> levels;
    std::vector<double> gains;
    const StereoView view{mix.left.data(), mix.right.data(), kSongFrames};
    for (const Section& s : sections) {
        const double before =
            loudness(view, frameAt(s.bodyStart), std::min(frameAt(s.bodyEnd), kSongFrames));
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

// Two milliseconds of fade at either end, so that the file starts and ends
// on zero; the music's own end is the last chord dying away.
void fadeEnds(StereoBuffer& mix) {
    const std::size_t edge = frameAt(0.002);
    for (std::size_t i = 0; i < edge; ++i) {
        const float g = static_cast<float>(i) / static_cast<float>(edge);
        mix.left[i] *= g;
        mix.right[i] *= g;
        mix.left[kSongFrames - 1 - i] *= g;
        mix.right[kSongFrames - 1 - i] *= g;
    }
}

// Before a flash the music draws back by kRoomDb over kRoomSeconds (reached
// within half a second) and comes back over the hit's first kRoomBack
// seconds, so that the hit stands clear over the groove.
constexpr double kRoomSeconds = 3.5, kRoomIn = 0.5, kRoomBack = 0.8, kRoomDb = -7.0;
constexpr float kHitGain = 1.78f;  // +5 dB

void makeRoom(StereoBuffer& mix, const std::vector<Score::Duck>& ducks) {
    std::vector<float> shape(kSongFrames, 0.0f);
    for (const auto& [h, depth] : ducks) {
        if (depth < Score::kHitDuck) continue;
        const std::size_t first = frameAt(std::max(0.0, h - kRoomSeconds));
        const std::size_t last = std::min(frameAt(h + kRoomBack), kSongFrames);
        for (std::size_t i = first; i < last; ++i) {
            const double t = static_cast<double>(i) / kSampleRate - h;
            double v = 1.0;
            if (t < -kRoomSeconds + kRoomIn)
                v = 0.5 - 0.5 * std::cos(kPi * (t + kRoomSeconds) / kRoomIn);
            else if (t > 0.0)
                v = 0.5 + 0.5 * std::cos(kPi * t / kRoomBack);
            shape[i] = std::max(shape[i], static_cast<float>(v));
        }
    }
    const float down = static_cast<float>(1.0 - std::pow(10.0, kRoomDb / 20.0));
    for (std::size_t i = 0; i < kSongFrames; ++i) {
        const float g = 1.0f - down * shape[i];
        mix.left[i] *= g;
        mix.right[i] *= g;
        mix.hitLeft[i] *= kHitGain;
        mix.hitRight[i] *= kHitGain;
    }
}

// Each hit gets a moment of room: the music, and what still rings of an earlier
// hit, dips (about 10 dB for a hit) in the fifth of a second before it; the
// music comes back over the hit's first third of a second.
void duckForHits(StereoBuffer& mix, const std::vector<Score::Duck>& ducks) {
    constexpr double kDown = 0.2, kHeld = 0.08, kUp = 0.35;
    makeRoom(mix, ducks);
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
    tonePerSection(mix, score.sections());
    monoLowEnd(mix);
    auto levels = level(mix, score.sections());
    // Bring the whole to the loudness wanted, limit, and make up once for what
    // the limiter took.
    scale(mix, kLoudnessLufs - integrated(mix));
    limit(mix);
    scale(mix, kLoudnessLufs - integrated(mix));
    limit(mix);
    fadeEnds(mix);
    return levels;
}

}  // namespace musicgen
