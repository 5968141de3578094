// The program's random numbers: the linear congruential generator of the
// C library of the platform the demo was made for, as a function of our
// own so the placements and flicker are the same on every host. One
// generator for the whole program, never reseeded, called in the order the
// effects ask for them; its values run from 0 to 32767, the range the
// formulas divide by.
#pragma once

#include <cstdint>

namespace qm {

class Rand15 {
  public:
    // state = state x 214013 + 2531011 (mod 2^32); the value is bits 16 to 30.
    int next() {
        state = state * 214013u + 2531011u;
        return int((state >> 16) & 0x7FFF);
    }

  private:
    uint32_t state = 1;
};

// The next value of the program's generator.
int rand15();

// rand15() / 32767: a value in [0, 1].
inline float randUnit() {
    return float(rand15()) / 32767.0f;
}

// A copy of the program's generator as it stands: its next() values are
// the ones the program's next rand15() calls will return. For tests, which
// read ahead without disturbing the sequence, and for the live seek, which
// keeps it with each scene's entry.
Rand15 rand15Ahead();

// Puts the program's generator where a copy of it stood. For tests that run
// the demo more than once in one process, each run from the same draws, and
// for a scene entered again by a seek, which draws as it first did.
void restoreRand15(const Rand15& saved);

}  // namespace qm
