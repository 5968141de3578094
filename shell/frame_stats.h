// A run of frame times summed up: how many, the median, the 99th percentile
// and the longest. The bench's table and live play's trace both print it.
#pragma once

#include <cstddef>
#include <vector>

namespace qm {

struct FrameStats {
    size_t frames = 0;
    double median = 0, p99 = 0, max = 0;  // milliseconds
};

// Median (the mean of the two middle values for an even count), 99th
// percentile by nearest rank, and maximum.
FrameStats frameStats(std::vector<double> milliseconds);

}  // namespace qm
