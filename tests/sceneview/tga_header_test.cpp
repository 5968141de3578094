// sceneview names a refused TGA texture by the file's own header fields,
// not by the loader's word of depth and descriptor together.
#include "tools/sceneview/tga_header.h"

#include <gtest/gtest.h>

namespace sceneview {
namespace {

TEST(TgaHeader, RefusedFilesAreNamedByTheirOwnFields) {
    struct Case {
        int imageType, depth, descriptor;
        std::string expected;  // empty: the loader reads it
    };
    const std::string rule =
        "; the scene loader reads only 24 bits a pixel, rows from the bottom, no attribute bits";
    const Case cases[] = {
        {10, 24, 0x00, ""},
        {2, 24, 0x00, ""},
        // Top-left origin: the loader's word is 8216.
        {10, 24, 0x20,
         "image type 10 (run-length true colour), 24 bits a pixel, rows from the top" + rule},
        // 32 bits with 8 attribute bits: the loader's word is 2080.
        {2, 32, 0x08,
         "image type 2 (true colour), 32 bits a pixel, 8 attribute bits, rows from "
         "the bottom" +
             rule},
        {10, 32, 0x28,
         "image type 10 (run-length true colour), 32 bits a pixel, 8 attribute "
         "bits, rows from the top" +
             rule},
        {3, 8, 0x00, "image type 3 (grey), 8 bits a pixel, rows from the bottom" + rule},
        {1, 16, 0x10,
         "image type 1 (colour-mapped), 16 bits a pixel, rows from the bottom, "
         "columns from the right" +
             rule},
        {77, 24, 0x20, "image type 77 (unknown), 24 bits a pixel, rows from the top" + rule},
    };
    for (const Case& c : cases) {
        uint8_t header[kTgaHeaderSize] = {};
        header[2] = uint8_t(c.imageType);
        header[16] = uint8_t(c.depth);
        header[17] = uint8_t(c.descriptor);
        EXPECT_EQ(unreadableTga(header), c.expected)
            << c.imageType << " " << c.depth << " " << c.descriptor;
    }
}

}  // namespace
}  // namespace sceneview
