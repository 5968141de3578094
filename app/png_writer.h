// Writes 8-bit RGB pixels, top row first, as a PNG file.
#pragma once

#include <cstdint>
#include <string>

namespace qm {

// False with the reason in `error` when the file cannot be written.
bool writePng(const std::string& path, const uint8_t* rgb, int width, int height,
              std::string& error);

}  // namespace qm
