// What sceneview says about a TGA texture the scene loader refuses: the
// loader reads the depth and descriptor bytes as one word and names that
// number, so sceneview names the file's own fields instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace sceneview {

// The 18-byte header of a TGA file.
constexpr size_t kTgaHeaderSize = 18;

// Why the scene loader cannot read a TGA with this header, in the file's
// own terms (image type, bits a pixel, attribute bits, row order); empty
// when it can.
std::string unreadableTga(const uint8_t (&header)[kTgaHeaderSize]);

}  // namespace sceneview
