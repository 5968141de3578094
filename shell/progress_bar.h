// A one-line progress bar on stderr: how far the demo time has got and how
// many frames a second are rendered.
#pragma once

#include <chrono>
#include <cstdio>

namespace qm {

class ProgressBar {
  public:
    // `end` is the demo time at which the work ends.
    ProgressBar(std::FILE* out, double end);
    // Redraws the line at most ten times a second.
    void update(double demoTime, long frames);
    // Ends the line.
    void finish(double demoTime, long frames);
    // Wipes the line so that another line can be printed; the bar comes
    // back at the next update.
    void clearLine();

  private:
    void draw(double demoTime, long frames);

    std::FILE* out;
    double end;
    bool tty;
    bool shown = false;
    std::chrono::steady_clock::time_point started, lastDraw;
};

}  // namespace qm
