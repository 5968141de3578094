// A one-line progress bar on stderr for a capture, a video or a bench: how
// much of the job is done (from --from to --to, not from demo time 0), the
// demo time reached, the frames a second rendered and an estimate of the
// time left. On a terminal the line is redrawn in place; into a log it is
// written once every tenth of the job.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

namespace qm {

struct AppOptions;

// "1 frame", "2 frames": a count as the closing lines of a run tell it.
std::string framesText(long long count);

class ProgressBar {
  public:
    // The job of an offline run with these options.
    ProgressBar(std::FILE* out, const AppOptions& options);
    // The job from demo second `from` to `to` at `fps` frames a second.
    ProgressBar(std::FILE* out, double from, double to, int fps);
    // `reached`: the demo time up to which the work is done (and would be
    // kept if stopped now); `frames`: how many frames were made, in any
    // order. Redraws the line at most ten times a second.
    void update(double reached, long frames);
    // Ends the line.
    void finish(double reached, long frames);
    // Wipes the line so that another line can be printed; the bar comes
    // back at the next update.
    void clearLine();

    // The line itself, as drawn after `seconds` of work.
    std::string line(double reached, long frames, double seconds) const;

  private:
    double partDone(double reached) const;
    void draw(double reached, long frames);

    std::FILE* out;
    double from, to;
    long totalFrames;
    bool tty;
    bool shown = false;
    int tenthsLogged = 0;
    std::chrono::steady_clock::time_point started, lastDraw;
};

}  // namespace qm
