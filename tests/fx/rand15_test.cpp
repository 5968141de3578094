#include "fx/rand15.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace qm {
namespace {

// The platform's generator from its unseeded start.
TEST(Rand15, FirstValuesOfTheSequence) {
    Rand15 g;
    for (int expected : {41, 18467, 6334, 26500, 19169})
        EXPECT_EQ(g.next(), expected);
}

// Reading ahead leaves the program's sequence alone, and the host's C
// library generator is not the program's.
TEST(Rand15, ReadingAheadAndTheHostGeneratorLeaveTheSequenceAlone) {
    Rand15 ahead = rand15Ahead();
    std::srand(12345);
    (void)std::rand();
    Rand15 again = rand15Ahead();
    for (int i = 0; i < 4; ++i) {
        const int expected = ahead.next();
        EXPECT_EQ(again.next(), expected);
        EXPECT_EQ(rand15(), expected);
    }
}

}  // namespace
}  // namespace qm
