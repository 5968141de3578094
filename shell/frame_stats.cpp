/*
 * Sorts its own copy of the times and reads each figure by index; an empty run gives zeros.
 */
#include "shell/frame_stats.h"

#include <algorithm>
#include <cmath>

namespace qm {

FrameStats frameStats(std::vector<double> ms) {
    FrameStats s;
    s.frames = ms.size();
    if (ms.empty()) return s;
    std::sort(ms.begin(), ms.end());
    const size_t n = ms.size();
    s.median = n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2;
    // 150 times give rank 149, index 148.
    const size_t rank = size_t(std::ceil(0.99 * double(n)));
    s.p99 = ms[std::max<size_t>(rank, 1) - 1];
    s.max = ms.back();
    return s;
}

}  // namespace qm
