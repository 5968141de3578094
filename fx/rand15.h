// The program's random numbers: the C library's rand(), never seeded, called
// in the order the effects ask for them. The formulas were written for a
// generator whose values run from 0 to 32767 (they divide by 32767); a
// larger RAND_MAX would throw them far out of range (column lengths in the
// hundreds of thousands, texture indices past the table), so only the low 15
// bits of each value are used.
#pragma once

#include <cstdlib>

namespace qm {

inline int rand15() {
    return std::rand() & 0x7FFF;
}

// rand15() / 32767: a value in [0, 1].
inline float randUnit() {
    return float(rand15()) / 32767.0f;
}

}  // namespace qm
