/*
 * Derives the counter in each mode from a base taken at the last mode change, so a change causes
 * no jump.
 */
#include "driver/catch_up_clock.h"

#include <cmath>

namespace qm {

namespace {
constexpr int64_t kNanoseconds = 1'000'000'000;
}

bool CatchUpClock::frequency(int64_t& ticksPerSecond) const {
    if (fps <= 0) return false;
    ticksPerSecond = kNanoseconds;
    return true;
}

bool CatchUpClock::counter(int64_t& ticks) const {
    switch (mode) {
        case Mode::CatchingUp:
            // Multiplying the whole frame count before dividing keeps rounding from adding up: 3
            // frames at 60 fps give exactly 50,000,000 ticks.
            ticks = ticksAtBase + (frames - framesAtBase) * kNanoseconds / fps;
            return true;
        case Mode::Running: {
            int64_t now = 0;
            real.counter(now);
            ticks = ticksAtBase + (now - realAtBase);
            return true;
        }
        case Mode::Paused:
            ticks = ticksAtBase;
            return true;
    }
    return true;
}

void CatchUpClock::rebase(Mode next) {
    // Must come first, while the mode and the old bases still describe the present value.
    counter(ticksAtBase);
    framesAtBase = frames;
    real.counter(realAtBase);
    mode = next;
}

void CatchUpClock::resume() {
    if (mode != Mode::Running) rebase(Mode::Running);
}

void CatchUpClock::pause() {
    if (mode != Mode::Paused) rebase(Mode::Paused);
}

void CatchUpClock::catchUp() {
    if (mode != Mode::CatchingUp) rebase(Mode::CatchingUp);
}

void CatchUpClock::step(double seconds) {
    // Every mode adds to or returns this base, so shifting it moves them all alike.
    ticksAtBase += int64_t(std::llround(seconds * double(kNanoseconds)));
}

}  // namespace qm
