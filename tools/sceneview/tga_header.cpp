/*
 * Turns a TGA header into a readable reason for refusing the texture, or an empty string when
 * depth and descriptor suit the loader.
 */
#include "tools/sceneview/tga_header.h"

namespace sceneview {

namespace {

// The run-length types are the plain ones plus 8: 2 is true colour and 10 its run-length form.
const char* imageTypeName(int type) {
    switch (type) {
        case 0:
            return "no image";
        case 1:
            return "colour-mapped";
        case 2:
            return "true colour";
        case 3:
            return "grey";
        case 9:
            return "run-length colour-mapped";
        case 10:
            return "run-length true colour";
        case 11:
            return "run-length grey";
        default:
            return "unknown";
    }
}

}  // namespace

std::string unreadableTga(const uint8_t (&header)[kTgaHeaderSize]) {
    const int imageType = header[2], depth = header[16], descriptor = header[17];
    // The loader takes 24 bits a pixel with a descriptor of 0 only.
    if (depth == 24 && descriptor == 0) return {};
    std::string text = "image type " + std::to_string(imageType) + " (" + imageTypeName(imageType) +
                       "), " + std::to_string(depth) + " bits a pixel";
    // The descriptor's low four bits count attribute bits and the next two give the pixel order.
    // For example, 0x28 reads as 8 attribute bits, rows from the top.
    if (const int attribute = descriptor & 0x0F)
        text += ", " + std::to_string(attribute) + " attribute bits";
    text += (descriptor & 0x20) ? ", rows from the top" : ", rows from the bottom";
    if (descriptor & 0x10) text += ", columns from the right";
    return text +
           "; the scene loader reads only 24 bits a pixel, rows from the bottom, no attribute bits";
}

}  // namespace sceneview
