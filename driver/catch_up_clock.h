// The demo clock of a player that starts part-way in: while it catches up it
// moves by exactly one frame per `advance`, at `fps` frames per second, so
// the skipped frames see the times a player at that rate would have seen;
// after `resume` it follows the real counter on from the time the caught-up
// frames reached. Ticks are nanoseconds, like the real clock's.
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
    bool catchingUp() const { return !resumed; }
    // From now on the counter runs in real time.
    void resume();

  private:
    int64_t virtualTicks() const;

    int fps;
    int64_t frames = 0;
    bool resumed = false;
    int64_t realAtResume = 0;
    int64_t ticksAtResume = 0;
    RealClock real;
};

}  // namespace qm
