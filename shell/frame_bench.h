// Benchmark: the offline loop without writing anything; the time of every
// frame is kept under the key of the scene it ends in (a frame that switches
// scenes counts for the scene it enters, as that scene's first frame), and at
// the end a table gives each scene's frames, median, 99th percentile, maximum,
// the time of its first frame (the switch: the leave and enter routines and
// the first drawing with new states), the longest its enter and leave
// routines took on the main thread, the heap allocations a frame in its
// steady state (the bench build counts them; frames that switch scenes are
// left out), a total row, the start-up time, the worst frame of the run with
// its scene and the peak resident memory. With --render-scale a last block
// gives the sizes each scene was drawn at and how many of its frames each.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "shell/frame_stats.h"
#include "shell/progress_bar.h"
#include "shell/render_scale.h"

namespace qm {

class BaseApp;

class FrameBench {
  public:
    // `processStart` is when the program started.
    FrameBench(BaseApp& app, std::chrono::steady_clock::time_point processStart);
    // Prints the table to `out`.
    void finish(std::FILE* out);

  private:
    struct Row {
        int32_t key;
        std::vector<double> ms;
        uint64_t steadyFrames = 0, steadyAllocations = 0;
        double enterMs = -1, leaveMs = -1;  // the longest; -1 when none ran
        struct SizeCount {
            DrawnSize size;
            size_t frames = 0;
        };
        std::vector<SizeCount> sizes;  // in the order first drawn at
    };
    Row& rowOf(int32_t key);
    void countSize(Row& row);
    void printSizes(std::FILE* out) const;

    BaseApp& app;
    std::chrono::steady_clock::time_point processStart, frameStart;
    double startupMs = -1;
    int32_t frameKey = 0;
    uint64_t allocationsBefore = 0;
    std::vector<Row> rows;  // in the order the scenes were first drawn
    ProgressBar progress;
    long frames = 0;
    double lastTime = 0;
};

}  // namespace qm
