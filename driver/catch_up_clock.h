// The demo clock of the live player. While it catches up (a player that
// starts part-way in, or a seek) it moves only when told: by exactly one
// frame per `advance`, at `fps` frames per second, so the skipped frames see
// the times a player at that rate would have seen, or by `step`. After
// `resume` it follows the real counter on from the time the caught-up frames
// reached; `pause` holds it where it is until the next `resume`. Ticks are
// nanoseconds, like the real clock's.
#pragma once

#include <cstdint>

#include "driver/clock.h"

namespace qm {

class CatchUpClock : public Clock {
  public:
    explicit CatchUpClock(int fps) : fps(fps) {}
    bool frequency(int64_t& ticksPerSecond) const override;
    bool counter(int64_t& ticks) const override;

    void advance() { ++frames; }
    int64_t frame() const { return frames; }
    bool catchingUp() const { return mode == Mode::CatchingUp; }
    bool paused() const { return mode == Mode::Paused; }
    // From now on the counter runs in real time.
    void resume();
    // The counter stands still until resume.
    void pause();
    // The counter moves only by advance and step again, from where it is.
    void catchUp();
    // Moves the counter by `seconds` at once, in any mode (a seek's steps,
    // and the small corrections that keep the picture with the music).
    void step(double seconds);

  private:
    enum class Mode { CatchingUp, Running, Paused };
    // Holds the counter's present value as the base of the next mode.
    void rebase(Mode next);

    int fps;
    Mode mode = Mode::CatchingUp;
    int64_t frames = 0;
    int64_t framesAtBase = 0;
    int64_t ticksAtBase = 0;
    int64_t realAtBase = 0;
    RealClock real;
};

}  // namespace qm
