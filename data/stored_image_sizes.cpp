/*
 * Walks the embedded store, reads each picture's size from its header, applies the texture limit
 * and tallies equal sizes. The limit comes before the tally, so pictures that differ only in their
 * original size can share an entry.
 */
#include "data/stored_image_sizes.h"

#include <algorithm>
#include <string>

#include "data/embedded_store.h"
#include "data/jpeg_reader.h"
#include "data/tga_reader.h"

namespace qm {

// The comparison is exact: a mixed-case extension such as Jpg is refused, as it is in LoadGFX.
bool isImageFileName(std::string_view name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return false;
    const std::string_view ext = name.substr(dot + 1);
    return ext == "JPG" || ext == "jpg" || ext == "TGA" || ext == "tga";
}

std::vector<ImageSizeCount> storedImageSizes(uint32_t maxWidth, uint32_t maxHeight) {
    std::vector<ImageSizeCount> sizes;
    for (const EmbeddedFile& file : embeddedStore()) {
        const std::string_view name = file.name;
        if (!isImageFileName(name)) continue;
        uint16_t w = 0, h = 0;
        try {
            const char last = name.back();
            // Of the four accepted extensions only the two TGA ones end in this letter.
            if (last == 'A' || last == 'a')
                ReadTGASize(file.name, w, h);
            else
                ReadJPGSize(file.name, w, h);
        } catch (...) {
            continue;  // its LoadTexture gives the message
        }
        // The same test and result as in LoadTexture: with a 512x512 limit, a 1024x256 picture
        // counts as 512x512, not 512x128.
        if (maxWidth && maxHeight && (w > maxWidth || h > maxHeight)) {
            w = uint16_t(maxWidth);
            h = uint16_t(maxHeight);
        }
        auto it = std::find_if(sizes.begin(), sizes.end(), [&](const ImageSizeCount& s) {
            return s.width == w && s.height == h;
        });
        if (it == sizes.end())
            sizes.push_back({w, h, 1});
        else
            ++it->count;
    }
    return sizes;
}

}  // namespace qm
