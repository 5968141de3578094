#include "shell/segment_plan.h"

#include <algorithm>

namespace qm {

int64_t endFrameFor(double seconds, int fps) {
    if (fps <= 0) return 1;
    // The same comparison the loop makes after each frame: it stops once
    // the next frame's time is past the end.
    auto k = std::max<int64_t>(int64_t(seconds * fps), 0);
    while (k > 0 && double(k) / fps > seconds)
        --k;
    while (double(k + 1) / fps <= seconds)
        ++k;
    return k + 1;
}

unsigned threadsForSegment(const RunShape& shape, size_t index, size_t count) {
    const size_t left = count > index ? count - index : 1;
    const unsigned cores = shape.processes * std::max(shape.threads, 1u);
    if (left >= shape.processes) return shape.threads;
    return std::max(shape.threads, unsigned(cores / left));
}

std::vector<FrameRange> planSegments(int64_t first, int64_t end, unsigned slots, int64_t minFrames,
                                     int64_t step) {
    std::vector<FrameRange> ranges;
    if (end <= first) return ranges;
    if (slots <= 1) return {{first, end}};
    step = std::max<int64_t>(step, 1);
    const int64_t least = (std::max<int64_t>(minFrames, 1) + step - 1) / step * step;
    const int64_t parts = 2 * int64_t(slots);
    for (int64_t at = first; at < end;) {
        const int64_t left = end - at;
        const int64_t share = (left + parts - 1) / parts;
        // The cut goes on the next multiple of the step past what is
        // wanted: the same frames of the timeline, whatever the start.
        const int64_t wanted = at + std::max(least, share);
        int64_t cut = std::min(end, (wanted + step - 1) / step * step);
        // A remainder shorter than half the least joins the last segment;
        // a longer one is a segment of its own, for a long last segment
        // would hold up the end.
        if (end - cut < least / 2) cut = end;
        ranges.push_back({at, cut});
        at = cut;
    }
    return ranges;
}

std::vector<FrameRange> blocksOf(const FrameRange& range, int64_t blockFrames) {
    std::vector<FrameRange> blocks;
    blockFrames = std::max<int64_t>(blockFrames, 1);
    for (int64_t at = range.first; at < range.end;) {
        const int64_t next = std::min(range.end, (at / blockFrames + 1) * blockFrames);
        blocks.push_back({at, next});
        at = next;
    }
    return blocks;
}

RunShape chooseRunShape(unsigned cores, int64_t frames, int64_t minFrames) {
    RunShape shape;
    if (cores < 2 || frames < 2 * std::max<int64_t>(minFrames, 1)) return shape;
    // One rasterizer thread and one encoder thread per process: a process
    // keeps about one and a half cores busy, its renderer and its encoder
    // overlapping, and the cores share out without llvmpipe's threads
    // waiting on each other.
    shape.processes = unsigned(std::min<int64_t>(cores, frames / std::max<int64_t>(minFrames, 1)));
    shape.threads = 1;
    if (shape.processes < 2) shape = RunShape{};
    return shape;
}

}  // namespace qm
