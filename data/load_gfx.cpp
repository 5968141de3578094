/*
 * Chooses a decoder by extension, reads the size from the header so that the buffer can be
 * allocated, then decodes into it. Both branches leave 16-bit pixels at the start of the buffer:
 * TGA decodes straight to them, JPEG goes through 24-bit triples that are packed in place.
 */
#include "data/load_gfx.h"

#include <cstring>
#include <string>

#include "base/fatal.h"
#include "data/jpeg_reader.h"
#include "data/pixel_format.h"
#include "data/tga_reader.h"

namespace qm {

GfxImage LoadGFX(const char* path, uint32_t redMask) {
    const char* dot = std::strrchr(path, '.');
    const std::string extension = dot ? dot + 1 : "";
    // A forward slash is not a separator here and stays part of the name.
    const char* slash = std::strrchr(path, '\\');
    const char* fileName = slash ? slash + 1 : path;

    GfxImage image;
    if (extension == "TGA" || extension == "tga") {
        ReadTGASize(fileName, image.width, image.height);
        if (image.width > kMaxImageSize || image.height > kMaxImageSize)
            fatal("LoadTGA : Max Size %d*%d (is %dx%d) for file [%s]", kMaxImageSize, kMaxImageSize,
                  image.width, image.height, fileName);
        image.pixels = std::make_unique<uint8_t[]>(size_t(image.width) * image.height * 2);
        LoadTGA(fileName, image.pixels.get(), image.width, image.height, redMask);
        return image;
    }
    if (extension == "JPG" || extension == "jpg") {
        ReadJPGSize(fileName, image.width, image.height);
        if (image.width > kMaxImageSize || image.height > kMaxImageSize)
            fatal("LoadJPG : Max Size %d*%d (is %dx%d) for file [%s]", kMaxImageSize, kMaxImageSize,
                  image.width, image.height, fileName);
        const size_t count = size_t(image.width) * image.height;
        // Three bytes per pixel for the decoded triples; the packed pixels then use the first two
        // thirds. A 100x100 picture allocates 30,000 bytes and ends up using 20,000.
        image.pixels = std::make_unique<uint8_t[]>(count * 3);
        LoadJPG(fileName, image.pixels.get(), image.width, image.height);
        convert24To16(image.pixels.get(), count, redMask);
        return image;
    }
    fatal("LoadGFX : Unable to load file [%s], unknown type [%s]", fileName, extension.c_str());
}

}  // namespace qm
