/*
 * Holds the single generator that rand15 advances and rand15Ahead copies.
 */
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

}  // namespace qm
