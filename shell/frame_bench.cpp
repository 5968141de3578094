/*
 * Times frames through hooks set on the app and the demo, then prints the rows those hooks fill.
 * Before a frame the scene key, heap count and clock are noted; after it is presented the
 * differences go to the row of the scene current by then, while the demo's switch hook puts
 * routine times into the same rows. Either hook may create a row, so one can exist without frame
 * times. The hooks capture this object, so it must stay in place for as long as they can be
 * called, and the table is printed once the frames are over.
 */
#include "shell/frame_bench.h"

#include <sys/resource.h>

#include <algorithm>
#include <cmath>

#include "driver/clock.h"
#include "driver/demo.h"
#include "scenes/scene_table.h"
#include "shell/allocation_count.h"
#include "shell/base_app.h"

namespace qm {

FrameBench::FrameBench(BaseApp& a, std::chrono::steady_clock::time_point start)
    : app(a), processStart(start), progress(stderr, a.options) {
    // Rows for every scene up front, so that the bench's own bookkeeping
    // allocates nothing in the frames it counts.
    rows.reserve(64);
    app.beforeFrame = [this] {
        // Compared with the key after the frame to tell whether a switch happened in between.
        frameKey = app.demo->currentKey;
        allocationsBefore = allocationCount.load(std::memory_order_relaxed);
        // Read last, so that the lines above stay out of the measured time.
        frameStart = std::chrono::steady_clock::now();
    };
    app.afterPresent = [this] {
        // Clock and heap count are both read before any bookkeeping, so that filling the row and
        // drawing the progress line are not charged to the frame.
        const auto now = std::chrono::steady_clock::now();
        const uint64_t allocations =
            allocationCount.load(std::memory_order_relaxed) - allocationsBefore;
        // Negative only until the first presented frame, so start-up is measured once.
        if (startupMs < 0)
            startupMs = std::chrono::duration<double, std::milli>(now - processStart).count();
        const double ms = std::chrono::duration<double, std::milli>(now - frameStart).count();
        Row& row = rowOf(app.demo->currentKey);
        row.ms.push_back(ms);
        countSize(row);
        // A frame that switched scenes ran a leave and an enter routine:
        // not the scene's steady state.
        if (app.demo->currentKey == frameKey) {
            ++row.steadyFrames;
            row.steadyAllocations += allocations;
        }
        lastTime = app.virtualClock->seconds();
        progress.update(lastTime, ++frames);
    };
    app.demo->switched = [this](int32_t left, int32_t entered, double leaveMs, double enterMs) {
        // Key 0 means that no scene was left, so it gets no row.
        if (left != 0) {
            Row& from = rowOf(left);
            from.leaveMs = std::max(from.leaveMs, leaveMs);
        }
        // Looked up only after the other row is done with: adding a row past the reserved 64 would
        // move the rows and leave an earlier reference dangling.
        Row& to = rowOf(entered);
        to.enterMs = std::max(to.enterMs, enterMs);
    };
    // A scene entered before the bench began (the first one).
    if (app.demo->currentKey != 0 && app.demo->lastEnterMs >= 0)
        rowOf(app.demo->currentKey).enterMs = app.demo->lastEnterMs;
    app.demo->beforeTrace = [this] { progress.clearLine(); };
}

// Searches in order and appends a row when the key is new, with room for 450 seconds of frames:
// 27000 times at 60 fps.
FrameBench::Row& FrameBench::rowOf(int32_t key) {
    auto row = std::find_if(rows.begin(), rows.end(), [key](const Row& r) { return r.key == key; });
    if (row != rows.end()) return *row;
    Row& added = rows.emplace_back(Row{key, {}, 0, 0, -1, -1, {}});
    // Room for the whole sequence.
    added.ms.reserve(size_t(450 * app.options.fps));
    added.sizes.reserve(32);
    return added;
}

void FrameBench::countSize(Row& row) {
    if (!app.renderScaler) return;
    const DrawnSize size = app.renderScaler->size();
    for (Row::SizeCount& s : row.sizes)
        if (s.size == size) {
            ++s.frames;
            return;
        }
    // A size not seen before starts at 1, which counts the present frame.
    row.sizes.push_back({size, 1});
}

void FrameBench::printSizes(std::FILE* out) const {
    if (!app.renderScaler) return;
    if (app.renderScaler->automatic())
        std::fprintf(out, "render scale auto: drawn sizes (frames)\n");
    else
        std::fprintf(out, "render scale %g: drawn size (frames)\n",
                     app.options.renderScaleInEffect().share);
    for (const Row& r : rows) {
        const std::string scene = std::to_string(r.key) + " " + sceneName(r.key);
        std::fprintf(out, "%-12s", scene.c_str());
        for (const Row::SizeCount& s : r.sizes)
            std::fprintf(out, " %dx%d (%zu)", s.size.width, s.size.height, s.frames);
        std::fprintf(out, "\n");
    }
}

void FrameBench::finish(std::FILE* out) {
    progress.finish(lastTime, frames);
    const bool counted = allocationsCounted.load();
    // A scene without steady frames gives 0.0 instead of a division by zero; 3 allocations over 2
    // frames give 1.5.
    auto perFrame = [counted](char* text, size_t size, uint64_t allocations, uint64_t frames) {
        if (!counted)
            std::snprintf(text, size, "-");
        else
            std::snprintf(text, size, "%.1f", frames ? double(allocations) / double(frames) : 0.0);
    };
    char allocs[32];
    std::vector<double> all;
    uint64_t allAllocations = 0, allSteady = 0;
    std::fprintf(out, "%-12s %8s %10s %10s %10s %10s %10s %10s %13s\n", "scene", "frames",
                 "median ms", "p99 ms", "max ms", "first ms", "enter ms", "leave ms",
                 "allocs/frame");
    auto routine = [](char* text, size_t size, double ms) {
        if (ms < 0)
            std::snprintf(text, size, "-");
        else
            std::snprintf(text, size, "%.3f", ms);
    };
    char enter[32], leave[32];
    for (const Row& r : rows) {
        // A row made by a switch alone has no times, and front() below needs at least one.
        if (r.ms.empty()) continue;
        const FrameStats s = frameStats(r.ms);
        perFrame(allocs, sizeof allocs, r.steadyAllocations, r.steadyFrames);
        const std::string scene = std::to_string(r.key) + " " + sceneName(r.key);
        routine(enter, sizeof enter, r.enterMs);
        routine(leave, sizeof leave, r.leaveMs);
        std::fprintf(out, "%-12s %8zu %10.3f %10.3f %10.3f %10.3f %10s %10s %13s\n", scene.c_str(),
                     s.frames, s.median, s.p99, s.max, r.ms.front(), enter, leave, allocs);
        // The total row is worked out from the pooled times, since medians and percentiles of
        // single scenes cannot be combined.
        all.insert(all.end(), r.ms.begin(), r.ms.end());
        allAllocations += r.steadyAllocations;
        allSteady += r.steadyFrames;
    }
    const FrameStats t = frameStats(all);
    perFrame(allocs, sizeof allocs, allAllocations, allSteady);
    std::fprintf(out, "%-12s %8zu %10.3f %10.3f %10.3f %10s %10s %10s %13s\n", "total", t.frames,
                 t.median, t.p99, t.max, "", "", "", allocs);
    std::fprintf(out,
                 "start-up %.1f ms (process start to the first frame of the intro), of which "
                 "%.1f ms preparing draws\n",
                 startupMs, app.demo->preparingMs());
    // The slowest frame of the run and its scene, scene entries included.
    double worstMs = -1;
    int32_t worstKey = 0;
    // Strictly greater, so of equal times the first in row order stays.
    for (const Row& r : rows)
        for (double ms : r.ms)
            if (ms > worstMs) worstMs = ms, worstKey = r.key;
    if (worstMs >= 0) std::fprintf(out, "worst frame %.1f ms (scene %d)\n", worstMs, worstKey);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in kilobytes: 204800 prints as 200.0 MB.
    std::fprintf(out, "peak RSS %.1f MB\n", double(usage.ru_maxrss) / 1024.0);
    if (!counted)
        std::fprintf(out, "allocations are counted by the bench build only (quillmara_bench)\n");
    printSizes(out);
}

}  // namespace qm
