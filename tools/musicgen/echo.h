#pragma once

#include <cstddef>
#include <vector>

#include "tools/musicgen/score.h"

namespace musicgen {

// A ping-pong delay whose time follows the tempo of each section; the time
// glides to its new value over a moment instead of jumping.
class Echo {
  public:
    explicit Echo(std::vector<EchoTime> times, float feedback = 0.42f);

    // Reads n samples of the mono send from frame `first` on and adds the
    // echoes into left and right.
    void process(const float* send, float* left, float* right, std::size_t first, std::size_t n);

  private:
    double targetAt(std::size_t frame);
    float read(const std::vector<float>& line, double delayFrames) const;

    std::vector<EchoTime> times_;
    std::size_t nextTime_ = 0;
    double target_ = 0.375;
    double current_ = 0.375;
    float feedback_;
    std::vector<float> lineL_, lineR_;
    std::size_t pos_ = 0;
    float toneL_ = 0.0f, toneR_ = 0.0f;
};

}  // namespace musicgen
