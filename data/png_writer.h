// Writes 8-bit RGB pixels, top row first, as a PNG file.
#pragma once

#include <cstdint>
#include <string>

namespace qm {

// Frames are written many a second, so fast compression is the default;
// pictures written once to be looked at take zlib's usual level.
inline constexpr int kPngFastCompression = 1;
inline constexpr int kPngUsualCompression = -1;

// False with the reason in `error` when the file cannot be written.
bool writePng(const std::string& path, const uint8_t* rgb, int width, int height,
              std::string& error, int compressionLevel = kPngFastCompression);

}  // namespace qm
