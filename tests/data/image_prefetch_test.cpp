// Pictures decoded ahead are the pictures LoadGFX gives, for the layout
// asked; whatever LoadGFX would refuse or fail on is not served, so that
// LoadGFX itself gives its message.
#include "data/image_prefetch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/fatal.h"
#include "data/pixel_format.h"
#include "tests/data/data_fixtures.h"

namespace qm::test {
namespace {

// No channel wraps in the pictures used here: x = 15 gives red 240 and blue 135.
Rgb gradient(int x, int y) {
    return {uint8_t(x * 16), uint8_t(y * 16), uint8_t(255 - x * 8)};
}

// Turns a load into one string, so both routes can be compared whole: size and raw pixels, the
// error text, or a mark that nothing was prefetched.
std::string outcome(const char* path, uint32_t redMask, bool prefetched) {
    try {
        GfxImage image;
        if (prefetched) {
            if (!takePrefetchedImage(path, redMask, image)) return "<not prefetched>";
        } else {
            image = LoadGFX(path, redMask);
        }
        // The length is given outright because 16-bit pixels can contain zero bytes, which would
        // end a C string.
        std::string pixels(reinterpret_cast<const char*>(image.pixels.get()),
                           size_t(image.width) * image.height * 2);
        return std::to_string(image.width) + "x" + std::to_string(image.height) + ":" + pixels;
    } catch (const FatalError& e) {
        return std::string("error: ") + e.what();
    }
}

TEST(ImagePrefetch, GivesWhatLoadGfxGives) {
    Bytes broken = makeJpeg(16, 16, gradient);
    // The cut file is handed to prefetchImages like the others, but its case below expects it not
    // to be served.
    broken.resize(broken.size() / 3);
    TestStore store({{"RAMP.JPG", makeJpeg(16, 8, gradient)},
                     {"RAMP.TGA", makeTga(4, 4, gradient)},
                     {"BROKEN.JPG", broken}});
    ScratchFolder folder;
    for (uint32_t mask : {kRedMask565, kRedMask555})
        prefetchImages({"RAMP.JPG", "RAMP.TGA", "BROKEN.JPG"}, mask);
    // ramp.jpg is taken twice in 5-6-5, once with a folder in front, so a picture must still be
    // there after being taken. ramp.Jpg must not be served although the other spellings match, as
    // LoadGFX refuses that extension.
    struct Case {
        const char* path;
        uint32_t redMask;
        bool served;  // taken from the prefetched pictures
    } cases[] = {
        {"ramp.jpg", kRedMask565, true},     {"gfx\\ramp.jpg", kRedMask565, true},
        {"RAMP.JPG", kRedMask555, true},     {"ramp.tga", kRedMask565, true},
        {"broken.jpg", kRedMask565, false},  {"ramp.Jpg", kRedMask565, false},
        {"missing.jpg", kRedMask565, false},
    };
    for (const Case& c : cases) {
        const std::string direct = outcome(c.path, c.redMask, false);
        const std::string ahead = outcome(c.path, c.redMask, true);
        if (c.served)
            EXPECT_EQ(ahead, direct) << c.path;
        else
            EXPECT_EQ(ahead, "<not prefetched>") << c.path;
    }
    dropPrefetchedImages();
}

}  // namespace
}  // namespace qm::test
