#include "shell/progress_bar.h"

#include <unistd.h>

#include <algorithm>

namespace qm {

ProgressBar::ProgressBar(std::FILE* o, double e)
    : out(o), end(e), tty(::isatty(::fileno(o)) != 0), started(std::chrono::steady_clock::now()) {}

void ProgressBar::update(double demoTime, long frames) {
    // A log gets only the last state, from finish.
    if (!tty) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - lastDraw < std::chrono::milliseconds(100)) return;
    lastDraw = now;
    draw(demoTime, frames);
}

void ProgressBar::finish(double demoTime, long frames) {
    draw(demoTime, frames);
    std::fputc('\n', out);
    shown = false;
    std::fflush(out);
}

void ProgressBar::clearLine() {
    if (!shown) return;
    std::fputs("\r\033[K", out);
    shown = false;
    lastDraw = {};
}

void ProgressBar::draw(double demoTime, long frames) {
    constexpr int kWidth = 30;
    const double part = end > 0 ? std::clamp(demoTime / end, 0.0, 1.0) : 1.0;
    const int filled = int(part * kWidth);
    char bar[kWidth + 1];
    for (int i = 0; i < kWidth; ++i)
        bar[i] = i < filled ? '#' : '.';
    bar[kWidth] = 0;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const double rate = seconds > 0 ? double(frames) / seconds : 0.0;
    std::fprintf(out, "%s[%s] %7.2f / %.0f s  %6.1f fps", tty ? "\r" : "", bar, demoTime, end,
                 rate);
    shown = true;
    std::fflush(out);
}

}  // namespace qm
