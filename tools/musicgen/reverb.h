#pragma once

#include <cstddef>
#include <vector>

namespace musicgen {

// A hall: parallel damped feedback combs into series allpasses, one network per
// channel with slightly different lengths so that left and right decorrelate.
class Reverb {
  public:
    // channel 0 or 1 picks the set of delay lengths.
    explicit Reverb(int channel, float decay = 0.86f, float damping = 0.35f);

    // Adds the wet signal of input (n samples) into out.
    void process(const float* input, float* out, std::size_t n);

  private:
    struct Line {
        std::vector<float> buffer;
        std::size_t pos = 0;
        float store = 0.0f;
    };
    std::vector<Line> combs_;
    std::vector<Line> allpasses_;
    std::vector<float> preDelay_;
    std::size_t prePos_ = 0;
    float decay_, damping_;
    float highpassState_ = 0.0f;
};

}  // namespace musicgen
