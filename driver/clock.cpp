/*
 * Supplies real time from steady_clock, which never runs backwards, and virtual time from a frame
 * count. Real readings have no fixed origin, so only their differences mean anything.
 */
#include "driver/clock.h"

#include <chrono>

namespace qm {

bool RealClock::frequency(int64_t& ticksPerSecond) const {
    ticksPerSecond = 1'000'000'000;
    return true;
}

bool RealClock::counter(int64_t& ticks) const {
    ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(
                std::chrono::steady_clock::now().time_since_epoch())
                .count();
    return true;
}

bool VirtualClock::frequency(int64_t& ticksPerSecond) const {
    if (fps <= 0) return false;
    ticksPerSecond = fps;
    return true;
}

bool VirtualClock::counter(int64_t& out) const {
    out = ticks;
    return true;
}

// Wraps to 0 after 2^32 milliseconds, about 49.7 days; unsigned subtraction of two readings still
// gives the right interval across one wrap.
uint32_t systemMilliseconds() {
    return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
}

}  // namespace qm
