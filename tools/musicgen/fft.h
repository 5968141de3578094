#pragma once

#include <complex>
#include <vector>

namespace musicgen {

// In-place radix-2 transform; the size must be a power of two.
void fft(std::vector<std::complex<float>>& a);

// The periodic Hann window of n samples.
std::vector<float> hannWindow(std::size_t n);

}  // namespace musicgen
