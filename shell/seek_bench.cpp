/*
 * Measures live seeks with a steady clock and prints the figures to the given stream. Seeks that
 * just put the demo in place call seekDemo and stay untimed; the measured ones go through seekMs.
 * A seek's cost depends on where the demo stood before it, so the order of the calls is part of
 * the measurement.
 */
#include "shell/seek_bench.h"

#include <unistd.h>

#include <array>
#include <chrono>
#include <fstream>
#include <random>

#include "shell/base_app.h"
#include "shell/demo_seek.h"

namespace qm {

namespace {

constexpr int kTimes = 20;
constexpr int kRandomSeeks = 100;

double seekMs(BaseApp& app, double seconds) {
    const auto start = std::chrono::steady_clock::now();
    seekDemo(app, seconds);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// The resident set now, in megabytes.
double residentMb() {
    // statm counts in pages, the resident ones second: 25600 pages of 4096 bytes give 100 MB. An
    // unreadable file gives 0.
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

}  // namespace

void benchSeeks(BaseApp& app, std::FILE* out) {
    const double straightMb = residentMb();
    std::array<double, kTimes> times{}, forward{}, back{};
    // Midpoints of 20 equal slices: the first lies at 1/40 of the demo, the last at 39/40.
    for (int i = 0; i < kTimes; ++i)
        times[size_t(i)] = kDemoSeconds * (i + 0.5) / kTimes;

    seekDemo(app, 0);
    for (size_t i = 0; i < times.size(); ++i)
        forward[i] = seekMs(app, times[i]);
    seekDemo(app, kDemoSeconds);
    for (size_t i = times.size(); i-- > 0;)
        back[i] = seekMs(app, times[i]);
    std::fprintf(out, "%-8s %10s %10s\n", "seek to", "forward ms", "back ms");
    double worst = 0;
    for (size_t i = 0; i < times.size(); ++i) {
        std::fprintf(out, "%6.0f s %10.1f %10.1f\n", times[i], forward[i], back[i]);
        worst = std::max({worst, forward[i], back[i]});
    }
    seekDemo(app, 0);
    const double ahead = seekMs(app, 439);
    const double backAgain = seekMs(app, 438);
    std::fprintf(out, "seeks: slowest %.1f ms; 0 to 439 s %.1f ms, 439 back to 438 s %.1f ms\n",
                 worst, ahead, backAgain);

    // The fixed seed repeats the same times in the next run, so that two runs can be compared.
    std::mt19937 random(440);
    std::uniform_real_distribution<double> anywhere(0.0, kDemoSeconds);
    double slowest = 0;
    for (int i = 0; i < kRandomSeeks; ++i)
        slowest = std::max(slowest, seekMs(app, anywhere(random)));
    std::fprintf(out,
                 "resident %.1f MB after the run, %.1f MB after %d random seeks (slowest "
                 "%.1f ms)\n",
                 straightMb, residentMb(), kRandomSeeks, slowest);
}

}  // namespace qm
