#include "shell/frame_bench.h"

#include <algorithm>
#include <cmath>

#include "driver/clock.h"
#include "driver/demo.h"
#include "shell/base_app.h"

namespace qm {

FrameStats frameStats(std::vector<double> ms) {
    FrameStats s;
    s.frames = ms.size();
    if (ms.empty()) return s;
    std::sort(ms.begin(), ms.end());
    const size_t n = ms.size();
    s.median = n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2;
    const size_t rank = size_t(std::ceil(0.99 * double(n)));
    s.p99 = ms[std::max<size_t>(rank, 1) - 1];
    s.max = ms.back();
    return s;
}

FrameBench::FrameBench(BaseApp& a, std::chrono::steady_clock::time_point start)
    : app(a),
      processStart(start),
      progress(stderr, a.options.to >= 0 ? a.options.to : kDemoSeconds) {
    app.beforeFrame = [this] {
        frameKey = app.demo->currentKey;
        frameStart = std::chrono::steady_clock::now();
    };
    app.afterPresent = [this] {
        const auto now = std::chrono::steady_clock::now();
        if (startupMs < 0)
            startupMs = std::chrono::duration<double, std::milli>(now - processStart).count();
        const double ms = std::chrono::duration<double, std::milli>(now - frameStart).count();
        auto row = std::find_if(rows.begin(), rows.end(),
                                [this](const Row& r) { return r.key == frameKey; });
        if (row == rows.end()) row = rows.insert(rows.end(), Row{frameKey, {}});
        row->ms.push_back(ms);
        lastTime = app.virtualClock->seconds();
        progress.update(lastTime, ++frames);
    };
    app.demo->beforeTrace = [this] { progress.clearLine(); };
}

void FrameBench::finish(std::FILE* out) {
    progress.finish(lastTime, frames);
    std::vector<double> all;
    std::fprintf(out, "%-8s %8s %10s %10s %10s\n", "scene", "frames", "median ms", "p99 ms",
                 "max ms");
    for (const Row& r : rows) {
        const FrameStats s = frameStats(r.ms);
        std::fprintf(out, "%-8d %8zu %10.3f %10.3f %10.3f\n", r.key, s.frames, s.median, s.p99,
                     s.max);
        all.insert(all.end(), r.ms.begin(), r.ms.end());
    }
    const FrameStats t = frameStats(all);
    std::fprintf(out, "%-8s %8zu %10.3f %10.3f %10.3f\n", "total", t.frames, t.median, t.p99,
                 t.max);
    std::fprintf(out, "start-up %.1f ms (process start to the first frame of the intro)\n",
                 startupMs);
}

}  // namespace qm
