#pragma once

// What the score sounds together: every stretch where two held tones lie a
// minor second (or a minor ninth, or wider by octaves) apart. The report gives
// each scene's share of such time and the score test holds it to the spans
// where the clash is meant.

#include <vector>

#include "tools/musicgen/score.h"

namespace musicgen {

struct Clash {
    double from, to;
    Voice a, b;
    int pitchA, pitchB;
};

// Tones that overlap for less than this are passing, not held.
inline constexpr double kHeldSeconds = 0.35;

// Every held clash of the score between pitched voices (the drum kit and the
// taiko have no pitch that clashes), in onset order.
std::vector<Clash> heldClashes(const Score& score);

// The share of [from, to) covered by the clashes, less the spans in `meant`.
double clashShare(const std::vector<Clash>& clashes, double from, double to,
                  const std::vector<Score::Span>& meant = {});

}  // namespace musicgen
