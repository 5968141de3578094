#pragma once

// A second-order filter section (direct form I in double precision) and the
// designs the master and the meter use, by the bilinear transform.

#include <cmath>

#include "tools/musicgen/constants.h"

namespace musicgen {

struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    double process(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

    static Biquad normalised(double b0, double b1, double b2, double a0, double a1, double a2) {
        Biquad f;
        f.b0 = b0 / a0;
        f.b1 = b1 / a0;
        f.b2 = b2 / a0;
        f.a1 = a1 / a0;
        f.a2 = a2 / a0;
        return f;
    }

    static Biquad highPass(double hz, double q) {
        const double w = 2.0 * kPi * hz / kSampleRate, alpha = std::sin(w) / (2.0 * q);
        const double c = std::cos(w);
        return normalised((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
    }

    static Biquad lowPass(double hz, double q) {
        const double w = 2.0 * kPi * hz / kSampleRate, alpha = std::sin(w) / (2.0 * q);
        const double c = std::cos(w);
        return normalised((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
    }

    // A shelf of gainDb above (high) or below (low) hz, with shelf slope 1.
    static Biquad shelf(double hz, double gainDb, bool high) {
        const double A = std::pow(10.0, gainDb / 40.0), w = 2.0 * kPi * hz / kSampleRate;
        const double c = std::cos(w), alpha = std::sin(w) / 2.0 * std::sqrt(2.0);
        const double root = 2.0 * std::sqrt(A) * alpha, s = high ? 1.0 : -1.0;
        return normalised(A * ((A + 1) + s * (A - 1) * c + root),
                          -2 * s * A * ((A - 1) + s * (A + 1) * c),
                          A * ((A + 1) + s * (A - 1) * c - root), (A + 1) - s * (A - 1) * c + root,
                          2 * s * ((A - 1) - s * (A + 1) * c), (A + 1) - s * (A - 1) * c - root);
    }

    // A peaking bell of gainDb at hz.
    static Biquad bell(double hz, double gainDb, double q) {
        const double A = std::pow(10.0, gainDb / 40.0), w = 2.0 * kPi * hz / kSampleRate;
        const double c = std::cos(w), alpha = std::sin(w) / (2.0 * q);
        return normalised(1 + alpha * A, -2 * c, 1 - alpha * A, 1 + alpha / A, -2 * c,
                          1 - alpha / A);
    }
};

}  // namespace musicgen
