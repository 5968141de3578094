// The angles the program writes more than once.
#pragma once

namespace qm {

constexpr double kPi = 3.14159265358979323846;
constexpr float kPiFloat = float(kPi);
// A right angle: the field of view of nearly every camera in the demo.
constexpr float kHalfPi = float(kPi / 2);

static_assert(kPiFloat == 3.1415927f && kHalfPi == 1.5707964f);

}  // namespace qm
