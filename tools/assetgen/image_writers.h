#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "tools/assetgen/image.h"

namespace assetgen {

using FileBytes = std::vector<std::uint8_t>;

// Baseline JPEG (libjpeg-turbo's compressor). Grey pictures are written as
// one-component files; colour ones with full-resolution chroma when fine
// detail matters (text, thin lines).
FileBytes encodeJpeg(const Bytes& bytes, int quality, bool fullChroma);
FileBytes encodePng(const Bytes& bytes);
// Decodes a JPEG back to 8-bit samples (for previews), RGB always.
Bytes decodeJpeg(const FileBytes& file);
// Decodes a PNG (a captured frame, say) to 8-bit RGB samples.
Bytes decodePng(const FileBytes& file);
FileBytes readFile(const std::filesystem::path& path);
// Leaves the file (and its time stamp) alone when it already holds these bytes.
void writeIfChanged(const std::filesystem::path& path, const FileBytes& bytes);

}  // namespace assetgen
