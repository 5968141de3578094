/*
 * Measures the job in two ways: demo time gives the percentage, and the frame count gives the rate
 * and the time left. update decides whether a line is due, draw prints and flushes it, and line
 * only formats. `shown` records that an unfinished line stands on the terminal, which clearLine
 * must wipe.
 */
#include "shell/progress_bar.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "shell/command_line.h"

namespace qm {

std::string framesText(long long count) {
    return std::to_string(count) + (count == 1 ? " frame" : " frames");
}

ProgressBar::ProgressBar(std::FILE* o, const AppOptions& options)
    : ProgressBar(o, options.from, options.to >= 0 ? options.to : kDemoSeconds, options.fps) {}

// `to` and `from` are set before totalFrames, which uses them. Both ends count: 0 to 10 s at 30
// fps is 301 frames. An end before the start gives an empty job of one frame.
ProgressBar::ProgressBar(std::FILE* o, double f, double t, int fps)
    : out(o),
      from(f),
      to(std::max(f, t)),
      totalFrames(std::max(1L, long(std::floor((to - from) * fps)) + 1)),
      tty(::isatty(::fileno(o)) != 0),
      started(std::chrono::steady_clock::now()) {}

double ProgressBar::partDone(double reached) const {
    // An empty job counts as done, which also avoids dividing by zero.
    return to > from ? std::clamp((reached - from) / (to - from), 0.0, 1.0) : 1.0;
}

void ProgressBar::update(double reached, long frames) {
    if (!tty) {
        // A log gets a line every tenth of the job.
        const int tenths = int(partDone(reached) * 10 + 1e-9);
        // Tenths jumped over are not made up: going from 15 % to 42 % logs one line, for the
        // fourth. The last tenth is left to finish().
        if (tenths <= tenthsLogged || tenths >= 10) return;
        tenthsLogged = tenths;
        draw(reached, frames);
        std::fputc('\n', out);
        shown = false;
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now - lastDraw < std::chrono::milliseconds(100)) return;
    lastDraw = now;
    draw(reached, frames);
}

void ProgressBar::finish(double reached, long frames) {
    draw(reached, frames);
    std::fputc('\n', out);
    shown = false;
    std::fflush(out);
}

void ProgressBar::clearLine() {
    if (!shown) return;
    std::fputs("\r\033[K", out);
    shown = false;
    // Forgets the last draw, so the next update is not held back by the 100 ms limit.
    lastDraw = {};
}

std::string ProgressBar::line(double reached, long frames, double seconds) const {
    constexpr int kWidth = 30;
    const double part = partDone(reached);
    const int filled = int(part * kWidth);
    std::string bar(size_t(kWidth), '.');
    std::fill_n(bar.begin(), filled, '#');
    const double rate = seconds > 0 ? double(frames) / seconds : 0.0;
    char text[160];
    int n = std::snprintf(text, sizeof text, "[%s] %3d%%  %.1f / %.1f s  %.1f fps", bar.c_str(),
                          int(part * 100), reached, to, rate);
    // The time left, from the frames still to make at the rate so far.
    if (frames > 0 && frames < totalFrames && seconds >= 1 && n > 0 && size_t(n) < sizeof text) {
        // 100 of 301 frames in 10 s leave 201, so 20.1 s, shown as "0:20 left".
        const long left = std::lround(seconds * double(totalFrames - frames) / double(frames));
        std::snprintf(text + n, sizeof text - size_t(n), "  %ld:%02ld left", left / 60, left % 60);
    }
    return text;
}

void ProgressBar::draw(double reached, long frames) {
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::fprintf(out, "%s%s", tty ? "\r\033[K" : "", line(reached, frames, seconds).c_str());
    shown = tty;
    std::fflush(out);
}

}  // namespace qm
