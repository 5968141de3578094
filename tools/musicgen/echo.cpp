/*
 * Mixes a gliding stereo delay into the output, sample by sample. Each step moves the delay time
 * towards its target, reads both ring buffers, then writes the send and the crossed feedback at
 * the shared position. Buffers, glide and tone filters persist between calls, so blocks must be
 * processed in time order.
 */
#include "tools/musicgen/echo.h"

#include <cmath>

#include "tools/musicgen/constants.h"

namespace musicgen {
namespace {
// Two seconds per line; a longer delay would wrap round to newer samples.
constexpr std::size_t kLineFrames = 2 * kSampleRate;
}

Echo::Echo(std::vector<EchoTime> times, float feedback)
    : times_(std::move(times)),
      feedback_(feedback),
      lineL_(kLineFrames, 0.0f),
      lineR_(kLineFrames, 0.0f) {
    // Starts on the first time without a glide; an empty list keeps the default.
    if (!times_.empty()) target_ = current_ = times_.front().seconds;
}

double Echo::targetAt(std::size_t frame) {
    // The cursor only moves forward, so the times must be sorted by `from`.
    while (nextTime_ < times_.size() && frameAt(times_[nextTime_].from) <= frame) {
        target_ = times_[nextTime_].seconds;
        ++nextTime_;
    }
    return target_;
}

float Echo::read(const std::vector<float>& line, double delayFrames) const {
    double p = static_cast<double>(pos_) - delayFrames;
    while (p < 0.0)
        p += static_cast<double>(kLineFrames);
    // At position 10 a delay of 10.25 wraps to 88199.75: a quarter of the last sample plus three
    // quarters of sample 0.
    const std::size_t i0 = static_cast<std::size_t>(p);
    const float f = static_cast<float>(p - static_cast<double>(i0));
    const std::size_t i1 = (i0 + 1) % kLineFrames;
    return line[i0 % kLineFrames] * (1.0f - f) + line[i1] * f;
}

void Echo::process(const float* send, float* left, float* right, std::size_t first, std::size_t n) {
    constexpr double kGlide = 1.0 / (0.6 * kSampleRate);
    constexpr float kTone = 0.35f;  // each repeat a little darker
    for (std::size_t i = 0; i < n; ++i) {
        // Closes about 0.0003 of the gap per sample, a time constant near 75 ms.
        current_ += (targetAt(first + i) - current_) * kGlide * 8.0;
        const double d = current_ * kSampleRate;
        const float outL = read(lineL_, d);
        const float outR = read(lineR_, d);
        toneL_ += kTone * (outL - toneL_);
        toneR_ += kTone * (outR - toneR_);
        // Ping-pong: the send enters on the left, each repeat crosses over.
        lineL_[pos_] = send[i] + toneR_ * feedback_;
        lineR_[pos_] = toneL_ * feedback_;
        if (++pos_ == kLineFrames) pos_ = 0;
        left[i] += outL;
        right[i] += outR;
    }
}

}  // namespace musicgen
