/*
 * Measures a stereo recording by several independent passes that hold no state between calls. Hit
 * strength takes two steps: kWeightedBlocks filters the whole recording into 10 ms powers once,
 * and loudest50ms and hitContrast then search that list by time. Repetition works alike:
 * chromaFrames makes pitch-class profiles, which meanChroma sums and nearCopyShare compares
 * through cosine. The functions that take a `last` frame clip it to the recording's end.
 */
#include "tools/musicgen/analysis.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>

#include "tools/musicgen/biquad.h"
#include "tools/musicgen/constants.h"
#include "tools/musicgen/fft.h"

namespace musicgen {

double loudnessRange(const StereoView& audio, std::size_t first, std::size_t last) {
    last = std::min(last, audio.frames);
    std::vector<double> shortTerm;
    const std::size_t window = 3 * kSampleRate, hop = kSampleRate;
    // Windows overlap by 2 s and must fit whole: a 4 s stretch gives two, a stretch under 3 s
    // none.
    for (std::size_t at = first; at + window <= last; at += hop)
        shortTerm.push_back(loudness(audio, at, at + window));
    std::vector<double> gated;
    double sum = 0.0;
    for (double l : shortTerm) {
        if (l > -70.0) {
            gated.push_back(l);
            sum += std::pow(10.0, l / 10.0);
        }
    }
    if (gated.size() < 2) return 0.0;
    // The mean is taken over powers, not decibels, so loud windows weigh more in the relative
    // gate.
    const double gate = 10.0 * std::log10(sum / static_cast<double>(gated.size())) - 20.0;
    std::erase_if(gated, [&](double l) { return l < gate; });
    if (gated.size() < 2) return 0.0;
    std::sort(gated.begin(), gated.end());
    // Nearest-rank percentile: with 21 values, 0.95 picks index 19 and 0.10 index 2. The size
    // check above keeps size() - 1 from wrapping.
    auto at = [&](double p) {
        return gated[static_cast<std::size_t>(
            std::lround(p * static_cast<double>(gated.size() - 1)))];
    };
    return at(0.95) - at(0.10);
}

std::vector<double> kWeightedBlocks(const StereoView& audio) {
    // The division drops an incomplete block at the end.
    std::vector<double> blocks(audio.frames / kBlockFrames, 0.0);
    for (const float* channel : {audio.left, audio.right}) {
        // Fresh filters per channel keep the left channel's history out of the right; within a
        // channel they run on across block borders.
        std::array<Biquad, 2> k = kWeightingFilters();
        for (std::size_t b = 0; b < blocks.size(); ++b) {
            double sum = 0.0;
            for (std::size_t i = b * kBlockFrames; i < (b + 1) * kBlockFrames; ++i) {
                const double y = k[1].process(k[0].process(channel[i]));
                sum += y * y;
            }
            // Channel powers are added, not averaged, so equal channels give twice the power of
            // one.
            blocks[b] += sum / kBlockFrames;
        }
    }
    return blocks;
}

double loudest50ms(const std::vector<double>& blocks, double from, double to) {
    const double perSecond = static_cast<double>(kSampleRate) / kBlockFrames;
    // There are 100 blocks per second; a start of 0.995 s rounds up to block 100. Negative times
    // are clamped because converting them to an unsigned index is undefined.
    const auto a = static_cast<std::size_t>(std::max(0.0, std::ceil(from * perSecond)));
    const auto b = static_cast<std::size_t>(std::max(0.0, to * perSecond));
    double best = 0.0;
    for (std::size_t k = a; k < b && k + 5 <= blocks.size(); ++k) {
        const double sum =
            blocks[k] + blocks[k + 1] + blocks[k + 2] + blocks[k + 3] + blocks[k + 4];
        best = std::max(best, sum / 5.0);
    }
    return lufsOf(best);
}

double hitContrast(const std::vector<double>& blocks, double time, double previous) {
    // With time 10 and previous 8.5, the background starts at 9.5 instead of 7. Its end at time -
    // 0.05 leaves room for a whole 50 ms window before the hit's search begins.
    const double from = std::max(time - 3.0, previous + kHitTail);
    return loudest50ms(blocks, time - 0.01, time + 0.1) - loudest50ms(blocks, from, time - 0.05);
}

double steepestFallDbPerSecond(const StereoView& audio, std::size_t first) {
    std::vector<double> db;
    const std::size_t block = kSampleRate / 10;
    for (std::size_t at = first; at + block <= audio.frames; at += block) {
        double sum = 0.0;
        for (std::size_t i = at; i < at + block; ++i)
            sum += static_cast<double>(audio.left[i]) * audio.left[i] +
                   static_cast<double>(audio.right[i]) * audio.right[i];
        // The tiny offset turns digital silence into -300 dB instead of minus infinity.
        db.push_back(10.0 * std::log10(sum / (2.0 * static_cast<double>(block)) + 1e-30));
    }
    double steepest = 0.0;
    // Five blocks span 0.5 s, so -20 dB falling to -50 dB gives 60 dB/s. The later level must pass
    // the -70 dB test, which leaves out drops into silence; fewer than six blocks give 0.
    for (std::size_t k = 0; k + 5 < db.size(); ++k)
        if (db[k + 5] > -70.0) steepest = std::max(steepest, (db[k] - db[k + 5]) / 0.5);
    return steepest;
}

double lowBandCorrelation(const StereoView& audio, std::size_t first, std::size_t last, double hz) {
    last = std::min(last, audio.frames);
    // These two Q values make the cascade a fourth-order Butterworth low-pass.
    std::array<Biquad, 2> l = {Biquad::lowPass(hz, 0.5412), Biquad::lowPass(hz, 1.3066)};
    // Copied before any sample is processed, so both channels start with equal coefficients and
    // empty histories.
    std::array<Biquad, 2> r = l;
    double lr = 0.0, ll = 0.0, rr = 0.0;
    for (std::size_t i = first; i < last; ++i) {
        const double x = l[1].process(l[0].process(audio.left[i]));
        const double y = r[1].process(r[0].process(audio.right[i]));
        lr += x * y;
        ll += x * x;
        rr += y * y;
    }
    // A silent channel would mean dividing by zero; it counts as fully correlated.
    return ll > 0.0 && rr > 0.0 ? lr / std::sqrt(ll * rr) : 1.0;
}

std::size_t longestZeroRun(const StereoView& audio, std::size_t first, std::size_t last) {
    last = std::min(last, audio.frames);
    constexpr float kHalfStep = 0.5f / 32768.0f;
    std::size_t run = 0, longest = 0;
    for (std::size_t i = first; i < last; ++i) {
        // One channel at or above the threshold is enough to restart the count.
        run = std::abs(audio.left[i]) < kHalfStep && std::abs(audio.right[i]) < kHalfStep ? run + 1
                                                                                          : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

std::vector<Chroma> chromaFrames(const StereoView& audio, std::size_t first, std::size_t last,
                                 std::size_t hop) {
    constexpr std::size_t kSize = 8192;
    last = std::min(last, audio.frames);
    const std::vector<float> window = hannWindow(kSize);
    // -1 marks bins outside the pitch range, which the summing loop skips.
    std::vector<int> classOfBin(kSize / 2, -1);
    for (std::size_t k = 1; k < kSize / 2; ++k) {
        const double hz = static_cast<double>(k) * kSampleRate / kSize;
        if (hz < 65.0 || hz > 2000.0) continue;
        // Rounds to the nearest semitone: bin 82 lies near 441.4 Hz, giving note 69 and class 9,
        // an A.
        const int midi = static_cast<int>(std::lround(69.0 + 12.0 * std::log2(hz / 440.0)));
        classOfBin[k] = midi % 12;
    }
    std::vector<Chroma> frames;
    std::vector<std::complex<float>> bins(kSize);
    // `hop` must be above zero, or this loop would not advance.
    for (std::size_t at = first; at + kSize <= last; at += hop) {
        for (std::size_t i = 0; i < kSize; ++i)
            bins[i] = {0.5f * (audio.left[at + i] + audio.right[at + i]) * window[i], 0.0f};
        fft(bins);
        Chroma c{};
        // Real input has a mirrored spectrum, so the lower half suffices.
        for (std::size_t k = 1; k < kSize / 2; ++k)
            if (classOfBin[k] >= 0) c[classOfBin[k]] += std::norm(bins[k]);
        frames.push_back(c);
    }
    return frames;
}

Chroma meanChroma(const std::vector<Chroma>& frames) {
    Chroma sum{};
    for (const Chroma& c : frames) {
        double norm = 0.0;
        for (double v : c)
            norm += v;
        // Each frame is scaled to a total of 1, so loud frames don't dominate; silent ones add
        // nothing. The sum stays undivided, which cosine doesn't notice as it ignores scale.
        for (int k = 0; k < 12 && norm > 0.0; ++k)
            sum[k] += c[k] / norm;
    }
    return sum;
}

double cosine(const Chroma& a, const Chroma& b) {
    double ab = 0.0, aa = 0.0, bb = 0.0;
    for (int k = 0; k < 12; ++k) {
        ab += a[k] * b[k];
        aa += a[k] * a[k];
        bb += b[k] * b[k];
    }
    // A silent profile resembles nothing, not even another silent one.
    return aa > 0.0 && bb > 0.0 ? ab / std::sqrt(aa * bb) : 0.0;
}

double nearCopyShare(const std::vector<Chroma>& frames, double like, std::size_t apart) {
    if (frames.empty()) return 0.0;
    std::size_t copies = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        for (std::size_t j = 0; j < frames.size(); ++j) {
            // The larger index comes first because unsigned subtraction would wrap.
            if ((i > j ? i - j : j - i) < apart) continue;
            if (cosine(frames[i], frames[j]) > like) {
                ++copies;
                // One match is enough, so a frame with several copies still counts once.
                break;
            }
        }
    }
    return static_cast<double>(copies) / static_cast<double>(frames.size());
}

}  // namespace musicgen
