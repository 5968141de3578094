#include "driver/catch_up_clock.h"

namespace qm {

namespace {
constexpr int64_t kNanoseconds = 1'000'000'000;
}

bool CatchUpClock::frequency(int64_t& ticksPerSecond) const {
    if (fps <= 0) return false;
    ticksPerSecond = kNanoseconds;
    return true;
}

int64_t CatchUpClock::virtualTicks() const {
    return frames * kNanoseconds / fps;
}

bool CatchUpClock::counter(int64_t& ticks) const {
    if (!resumed) {
        ticks = virtualTicks();
        return true;
    }
    int64_t now = 0;
    real.counter(now);
    ticks = ticksAtResume + (now - realAtResume);
    return true;
}

void CatchUpClock::resume() {
    if (resumed) return;
    ticksAtResume = virtualTicks();
    real.counter(realAtResume);
    resumed = true;
}

}  // namespace qm
