/*
 * Measures audio for the limiter, the tone shaping and the report: gated loudness, peaks between
 * samples and the balance of octave bands. Loudness runs each channel through two weighting
 * filters, gathers squares in short hops, joins the hops into overlapping blocks and averages the
 * blocks that pass two gates. The octave shares feed the pink distance, from which the master
 * derives its shelf gains for each scene. No state is kept between calls: filters, window and
 * tables are built anew.
 */
#include "tools/musicgen/meter.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <vector>

#include "tools/musicgen/biquad.h"
#include "tools/musicgen/constants.h"
#include "tools/musicgen/fft.h"

namespace musicgen {
std::array<Biquad, 2> kWeightingFilters() {
    std::array<Biquad, 2> k;
    {
        const double gain = 3.999843853973347, q = 0.7071752369554196, hz = 1681.974450955533;
        // The tangent places the corner for kSampleRate, so the curve holds at whatever rate the
        // constant has. The stage passes DC at gain 1 and the top of the band at vh, a lift of
        // about 4 dB.
        const double K = std::tan(kPi * hz / kSampleRate), vh = std::pow(10.0, gain / 20.0);
        const double vb = std::pow(vh, 0.4996667741545416);
        k[0] =
            Biquad::normalised(vh + vb * K / q + K * K, 2.0 * (K * K - vh), vh - vb * K / q + K * K,
                               1.0 + K / q + K * K, 2.0 * (K * K - 1.0), 1.0 - K / q + K * K);
    }
    {
        const double q = 0.5003270373238773, hz = 38.13547087602444;
        const double K = std::tan(kPi * hz / kSampleRate);
        // The numerator sums to zero, so a constant offset in the audio adds nothing to the
        // loudness.
        k[1] = Biquad::normalised(1.0, -2.0, 1.0, 1.0 + K / q + K * K, 2.0 * (K * K - 1.0),
                                  1.0 - K / q + K * K);
    }
    return k;
}

namespace {

constexpr std::size_t kHop = kSampleRate / 10;  // 100 ms; a gating block is four hops

}  // namespace

double lufsOf(double meanSquare) {
    return meanSquare > 0.0 ? -0.691 + 10.0 * std::log10(meanSquare)
                            : -std::numeric_limits<double>::infinity();
}

double loudness(const StereoView& audio, std::size_t first, std::size_t last) {
    last = std::min(last, audio.frames);
    // Past this check at least four whole hops exist, so there is at least one block, and the
    // unsigned subtraction below can't wrap.
    if (last <= first + 4 * kHop) return -std::numeric_limits<double>::infinity();
    // Sum of both channels' K-weighted squares per hop.
    std::vector<double> hops((last - first) / kHop, 0.0);
    for (const float* channel : {audio.left, audio.right}) {
        // Each channel starts on its own filters, which then run on across the hops; resetting
        // them per hop would add a transient to every one.
        auto k = kWeightingFilters();
        for (std::size_t h = 0; h < hops.size(); ++h) {
            double sum = 0.0;
            for (std::size_t i = first + h * kHop; i < first + (h + 1) * kHop; ++i) {
                const double y = k[1].process(k[0].process(channel[i]));
                sum += y * y;
            }
            hops[h] += sum;
        }
    }
    std::vector<double> blocks;
    // Blocks advance by one hop and so overlap by three quarters: 1 s gives 10 hops and 7 blocks.
    for (std::size_t h = 0; h + 4 <= hops.size(); ++h)
        blocks.push_back((hops[h] + hops[h + 1] + hops[h + 2] + hops[h + 3]) / (4.0 * kHop));
    auto gatedMean = [&](double gate) {
        double sum = 0.0;
        std::size_t count = 0;
        for (double z : blocks) {
            if (lufsOf(z) <= gate) continue;
            sum += z;
            ++count;
        }
        return count ? sum / static_cast<double>(count) : 0.0;
    };
    // Half the blocks at -16 and half at -40 average about -19, so the second gate is -29 and the
    // result is -16. Silence gives minus infinity here, and the gate stays at -70.
    const double ungated = lufsOf(gatedMean(-70.0));
    return lufsOf(gatedMean(std::max(-70.0, ungated - 10.0)));
}

std::vector<float> truePeaks(const float* samples, std::size_t n) {
    // Four phases of a Hann-windowed sinc, sixteen taps each; phase 0 is the sample itself.
    constexpr int kTaps = 16, kPhases = 4;
    std::array<std::array<float, kTaps>, kPhases> phase{};
    for (int p = 1; p < kPhases; ++p) {
        for (int t = 0; t < kTaps; ++t) {
            // Tap 7 is the sample itself and x is measured from the point p/4 after it, so x is
            // never zero and the division holds.
            const double x = (t - kTaps / 2 + 1) - static_cast<double>(p) / kPhases;
            const double window = 0.5 + 0.5 * std::cos(kPi * x / (kTaps / 2));
            phase[p][t] = static_cast<float>(std::sin(kPi * x) / (kPi * x) * window);
        }
    }
    std::vector<float> peaks(n);
    for (std::size_t i = 0; i < n; ++i) {
        float peak = std::abs(samples[i]);
        // The taps reach from i - 7 to i + 8; near either end only the plain sample counts.
        if (i >= kTaps && i + kTaps < n) {
            for (int p = 1; p < kPhases; ++p) {
                float y = 0.0f;
                for (int t = 0; t < kTaps; ++t)
                    y += phase[p][t] * samples[i + t - kTaps / 2 + 1];
                peak = std::max(peak, std::abs(y));
            }
        }
        peaks[i] = peak;
    }
    return peaks;
}

double truePeakDb(const StereoView& audio) {
    float peak = 0.0f;
    for (const float* s : {audio.left, audio.right}) {
        for (float p : truePeaks(s, audio.frames))
            peak = std::max(peak, p);
    }
    return 20.0 * std::log10(peak + 1e-30);
}

std::array<double, kOctaveBands> octaveShares(const StereoView& audio) {
    constexpr std::size_t kSize = 8192;
    const std::vector<float> window = hannWindow(kSize);
    std::array<double, kOctaveBands> energy{};
    std::vector<int> bandOfBin(kSize / 2, -1);
    for (std::size_t k = 1; k < kSize / 2; ++k) {
        const double hz = static_cast<double>(k) * kSampleRate / kSize;
        // Rounds to the nearest octave centre on a log scale, so the band around 125 Hz takes
        // about 88 to 177 Hz. Bin 0 is left out because its logarithm is infinite.
        const int band = static_cast<int>(std::floor(std::log2(hz / kFirstBandHz) + 0.5));
        if (band >= 0 && band < kOctaveBands) bandOfBin[k] = band;
    }
    std::vector<std::complex<float>> bins(kSize);
    for (const float* s : {audio.left, audio.right}) {
        for (std::size_t at = 0; at + kSize <= audio.frames; at += kSize) {
            for (std::size_t i = 0; i < kSize; ++i)
                bins[i] = {s[at + i] * window[i], 0.0f};
            fft(bins);
            for (std::size_t k = 1; k < kSize / 2; ++k)
                if (bandOfBin[k] >= 0) energy[bandOfBin[k]] += std::norm(bins[k]);
        }
    }
    double total = 0.0;
    for (double e : energy)
        total += e;
    for (double& e : energy)
        e = total > 0.0 ? e / total : 0.0;
    return energy;
}

std::array<double, kOctaveBands> pinkDistanceDb(const std::array<double, kOctaveBands>& shares) {
    // Pink noise has equal energy in each octave, so it reads 0 dB throughout; a band with four
    // times the reference share reads +6 dB.
    constexpr int kFrom = 2, kTo = 6;  // 125 Hz .. 2 kHz
    double reference = 0.0;
    for (int b = kFrom; b <= kTo; ++b)
        reference += 10.0 * std::log10(shares[b] + 1e-30);
    reference /= kTo - kFrom + 1;
    std::array<double, kOctaveBands> distance{};
    for (int b = 0; b < kOctaveBands; ++b)
        distance[b] = 10.0 * std::log10(shares[b] + 1e-30) - reference;
    return distance;
}

}  // namespace musicgen
