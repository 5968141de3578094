/*
 * Provides the transform and window for spectral analysis. The transform first reorders its input,
 * then merges ever longer blocks in place, forward and without scaling.
 */
#include "tools/musicgen/fft.h"

#include <cmath>
#include <utility>

#include "tools/musicgen/constants.h"

namespace musicgen {

void fft(std::vector<std::complex<float>>& a) {
    const std::size_t n = a.size();
    // j counts with its bits reversed: for size 8, i = 1 pairs with 4 and i = 3 with 6.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        // Swapping only when i < j keeps a pair from being swapped back.
        if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const double angle = -2.0 * kPi / static_cast<double>(len);
        const std::complex<float> step(static_cast<float>(std::cos(angle)),
                                       static_cast<float>(std::sin(angle)));
        for (std::size_t i = 0; i < n; i += len) {
            // Restarting the factor for each block limits the rounding error built up by repeated
            // multiplication.
            std::complex<float> w(1.0f, 0.0f);
            for (std::size_t k = 0; k < len / 2; ++k) {
                const auto u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

std::vector<float> hannWindow(std::size_t n) {
    std::vector<float> w(n);
    // Dividing by n rather than n - 1 makes it periodic: four samples give 0, 0.5, 1, 0.5.
    for (std::size_t i = 0; i < n; ++i)
        w[i] = static_cast<float>(
            0.5 - 0.5 * std::cos(2.0 * kPi * static_cast<double>(i) / static_cast<double>(n)));
    return w;
}

}  // namespace musicgen
