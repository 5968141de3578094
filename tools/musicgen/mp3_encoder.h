#pragma once

#include <cstddef>
#include <vector>

namespace musicgen {

// Encodes stereo float samples (-1..1, 44.1 kHz) as 256 kbit/s constant bit
// rate MPEG audio Layer III. The first frame carries the gapless information
// (encoder delay and padding), so a decoder that reads it gives back exactly the
// input samples from sample 0 on. Throws std::runtime_error when the encoder fails.
std::vector<unsigned char> encodeMp3(const float* left, const float* right, std::size_t frames,
                                     int quality);

}  // namespace musicgen
