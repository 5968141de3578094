// How an offline run is cut into contiguous runs of frames that separate
// renderer processes draw at the same time, and how many of those run at
// once with how many threads each. Frame k of a run is at demo time k / fps
// in every process, so the pieces put end to end are the frames of one run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qm {

// Frames [first, end) of a run's virtual clock.
struct FrameRange {
    int64_t first = 0, end = 0;
    int64_t frames() const { return end - first; }
    bool operator==(const FrameRange&) const = default;
};

// The frame after the last one a run with --to `seconds` draws: a run draws
// frame k while k / fps is not past `seconds`, and always frame 0.
int64_t endFrameFor(double seconds, int fps);

// Cuts [first, end) into contiguous ranges, largest first: each takes a
// share of what is left (one part in 2 x `slots`), never fewer than
// `minFrames` frames, so that the processes that start first do not hold up
// the end and the last ones finish close together. Every seam is on a
// multiple of `step` frames of the timeline (counted from frame 0, not from
// `first`), so the seams of a run are the same whatever `slots` is. One
// range when `slots` is 1.
std::vector<FrameRange> planSegments(int64_t first, int64_t end, unsigned slots, int64_t minFrames,
                                     int64_t step = 1);

// `range` cut at every multiple of `blockFrames` of the timeline: the
// blocks of a video that are encoded one by one.
std::vector<FrameRange> blocksOf(const FrameRange& range, int64_t blockFrames);

// How an offline run uses the cores it may run on.
struct RunShape {
    unsigned processes = 1;  // renderer processes at once (1: the program draws itself)
    unsigned threads = 0;    // threads each of them gives the rasterizer and the encoder
};

// The threads of the renderer of segment `index` of `count`: the shape's,
// and more for the last few, which start when fewer are left to run than
// there are processes at once, so that the cores the others leave idle at
// the end go to them.
unsigned threadsForSegment(const RunShape& shape, size_t index, size_t count);

// The shape for `cores` cores and a run of `frames` frames, of which a
// segment should have at least `minFrames`.
RunShape chooseRunShape(unsigned cores, int64_t frames, int64_t minFrames);

}  // namespace qm
