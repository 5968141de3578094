// The render scale: frames drawn at a smaller size than the picture's and
// scaled up when presented or read back (gl/contexts.h setDrawnSize). A
// fixed share is set once; `auto` starts at full size and lets a
// RenderScaleChooser follow the frame times, so that a size whose frames
// miss the display's refresh gives way to a smaller one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "shell/command_line.h"

namespace qm {

class BaseApp;

struct DrawnSize {
    int width = 0, height = 0;
    int64_t pixels() const { return int64_t(width) * height; }
    bool operator==(const DrawnSize&) const = default;
};

// Each side at `share` of width x height, rounded, at least 1.
DrawnSize scaledSize(int width, int height, double share);

// Chooses among sizes of the picture from the times of the frames drawn at
// them. The sizes go down from the full one by 0.9 of each side (0.81 of
// the pixels) a step, the last one never under `minPixels` (the floor itself,
// unless the step before it is within 5 % of it). A size gives
// way to a smaller one when two of its last three frames, or one by half
// as much again, take longer than the budget: to the size at which the
// last frame's time, scaled by the pixels, would be three quarters of it.
// It goes back up a step only after upWaitFrames() frames in a row each of
// which, scaled to the larger size, would stay under 0.8 of the budget; a size left again soon
// after going up to it waits twice as long before the next try. Frames that switch scenes (their
// enter routines) count for neither.
class RenderScaleChooser {
  public:
    static constexpr int64_t kMinPixels = 640 * 480;
    static constexpr int kUpWaitFrames = 60;
    static constexpr int kMaxUpWaitFrames = 32 * kUpWaitFrames;

    RenderScaleChooser(int fullWidth, int fullHeight, double budgetMs,
                       int64_t minPixels = kMinPixels);
    // After each frame: its time in milliseconds. True when the size changed.
    bool frameDone(double ms, bool switchedScenes);
    DrawnSize size() const { return levels[level]; }
    const std::vector<DrawnSize>& sizes() const { return levels; }
    int upWaitFrames() const { return upWait; }

  private:
    void moveTo(size_t next);

    std::vector<DrawnSize> levels;  // the full size first
    size_t level = 0;
    double budget;
    int framesHere = 0;
    // Frames in a row that would stay under 0.8 of the budget a step up.
    int calm = 0;
    unsigned lastThree = 0;  // bit 0: the last frame was over the budget
    bool cameUp = false;     // this size was reached by going up
    int upWait = kUpWaitFrames;
};

// The render scale of a run: applies a fixed share at once, and with auto
// times every frame (from frameStarted to frameEnded) and applies what the
// chooser decides. The display's refresh is taken as 60 Hz.
class RenderScaler {
  public:
    static constexpr double kBudgetMs = 1000.0 / 60.0;

    // Needs the app's device created (the back buffer at full size).
    RenderScaler(BaseApp& app, AppOptions::RenderScale scale);
    void frameStarted();
    // After the frame was presented and before the next frame's clear.
    void frameEnded();
    DrawnSize size() const { return current; }
    bool automatic() const { return chooser.has_value(); }

  private:
    void apply(DrawnSize size);

    BaseApp& app;
    std::optional<RenderScaleChooser> chooser;
    DrawnSize current;
    double startSeconds = 0;
    int32_t startKey = 0;
};

}  // namespace qm
