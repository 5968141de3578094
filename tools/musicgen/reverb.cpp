/*
 * Runs each sample through a high-pass, a pre-delay, eight combs in parallel and four allpasses in
 * series, then adds the result to the output. All delay lines are ring buffers whose contents and
 * positions last between calls, so a signal can be processed in consecutive blocks and the tail
 * carries on.
 */
#include "tools/musicgen/reverb.h"

#include <array>

namespace musicgen {
namespace {

constexpr std::array<std::size_t, 8> kCombLengths = {1201, 1277, 1361, 1439,
                                                     1511, 1597, 1669, 1741};
constexpr std::array<std::size_t, 4> kAllpassLengths = {563, 439, 347, 227};
constexpr std::size_t kStereoOffset = 29;
constexpr std::size_t kPreDelay = 882;  // 20 ms

}  // namespace

Reverb::Reverb(int channel, float decay, float damping) : decay_(decay), damping_(damping) {
    // Channel 1 gets longer lines: its first comb has 1230 samples instead of 1201, its pre-delay
    // 969 instead of 882.
    const std::size_t offset = channel == 0 ? 0 : kStereoOffset;
    for (std::size_t len : kCombLengths)
        combs_.push_back({std::vector<float>(len + offset, 0.0f)});
    for (std::size_t len : kAllpassLengths)
        allpasses_.push_back({std::vector<float>(len + offset, 0.0f)});
    preDelay_.assign(kPreDelay + offset * 3, 0.0f);
}

void Reverb::process(const float* input, float* out, std::size_t n) {
    constexpr float kInputGain = 0.03f;
    constexpr float kAllpassFeedback = 0.5f;
    constexpr float kHighpass = 0.02f;  // about 140 Hz: keeps the low end dry and tight
    for (std::size_t i = 0; i < n; ++i) {
        // The state follows the low frequencies; subtracting it leaves the high-pass.
        highpassState_ += kHighpass * (input[i] - highpassState_);
        const float x = input[i] - highpassState_;
        // Reading before overwriting makes the delay exactly the length of the buffer.
        const float delayed = preDelay_[prePos_];
        preDelay_[prePos_] = x * kInputGain;
        if (++prePos_ == preDelay_.size()) prePos_ = 0;

        float sum = 0.0f;
        for (Line& c : combs_) {
            const float y = c.buffer[c.pos];
            // This low-pass sits inside the feedback loop, so high frequencies die away faster. It
            // passes a steady level unchanged, which leaves decay_ as the loop gain; that must
            // stay below 1 or the tail would grow.
            c.store = y * (1.0f - damping_) + c.store * damping_;
            c.buffer[c.pos] = delayed + c.store * decay_;
            if (++c.pos == c.buffer.size()) c.pos = 0;
            sum += y;
        }
        for (Line& a : allpasses_) {
            const float b = a.buffer[a.pos];
            // The buffer takes the incoming sum, so this has to precede the line that replaces it.
            a.buffer[a.pos] = sum + b * kAllpassFeedback;
            if (++a.pos == a.buffer.size()) a.pos = 0;
            sum = b - sum;
        }
        out[i] += sum;
    }
}

}  // namespace musicgen
