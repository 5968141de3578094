// How many pictures of each size the data store holds, read from the files'
// headers without decoding them: the textures a run can make from them, so
// the device can make room for them before the first scene (see
// Direct3DDevice::ReserveTextures).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace qm {

struct ImageSizeCount {
    uint16_t width = 0, height = 0;
    uint32_t count = 0;
};

// Whether a file name ends in one of the extensions LoadGFX reads (JPG, jpg,
// TGA, tga).
bool isImageFileName(std::string_view name);

// Every JPEG and TGA file of the embedded store by the size its texture
// takes on a device with this largest texture (LoadTexture fits a larger
// image to exactly that size; 0 means no limit), in order of first
// appearance. Files whose header cannot be read are left out.
std::vector<ImageSizeCount> storedImageSizes(uint32_t maxWidth, uint32_t maxHeight);

}  // namespace qm
