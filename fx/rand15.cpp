#include "fx/rand15.h"

namespace qm {

namespace {
Rand15 generator;
}  // namespace

int rand15() {
    return generator.next();
}

Rand15 rand15Ahead() {
    return generator;
}

void restoreRand15(const Rand15& saved) {
    generator = saved;
}

}  // namespace qm
