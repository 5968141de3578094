/*
 * Checks how pictures and empty textures become DirectDraw surfaces, using a device that records
 * its calls. A typical test makes a small TGA, loads it through LoadTexture, then looks at the
 * calls the recorder kept and at the pixels read back from the surface. Limits and failures are
 * set on the recorder before the texture is made. The recorder's surfaces are 5-6-5, so expected
 * pixels and colour keys are written in that layout.
 */
#include "data/texture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/fatal.h"
#include "d3d/recording_device.h"
#include "render/display.h"
#include "render/render_device.h"
#include "tests/data/data_fixtures.h"

namespace qm::test {
namespace {

struct Fixture {
    RecordingDevice recorder;
    RenderDevice rd{nullptr, &recorder, 640, 480};
    // recorder is declared before rd, which is given its address. The limits are set before
    // create, and the calls made up to then are cleared, so that counts in the tests cover just
    // the texture under test.
    Fixture(uint32_t maxWidth = 2048, uint32_t maxHeight = 2048) {
        recorder.caps.maxTextureWidth = maxWidth;
        recorder.caps.maxTextureHeight = maxHeight;
        rd.create(0, 0, 0);
        recorder.clearCalls();
    }
};

// Every source pixel has its own 5-6-5 value: x in red and blue, y in green.
Rgb coordinates(int x, int y) {
    // The shifts put each field in the bits that survive truncation to 5-6-5: the low five bits of
    // x in red, the next five in blue, six bits of y in green. For x = 510, y = 7 the fields are
    // 30, 15 and 7. Green starts over at y = 64.
    return {uint8_t((x & 31) << 3), uint8_t((y & 63) << 2), uint8_t(((x >> 5) & 31) << 3)};
}
uint16_t coordinateValue(int x, int y) {
    // (510, 7) packs to 0xF000 + 0x00E0 + 0x000F = 0xF0EF.
    return uint16_t(((x & 31) << 11) | ((y & 63) << 5) | ((x >> 5) & 31));
}

std::vector<uint16_t> readBack(Texture& t) {
    DDSURFACEDESC2 desc{};
    desc.dwSize = 124;
    EXPECT_EQ(t.surface->Lock(desc, DDLOCK_WAIT), DD_OK);
    std::vector<uint16_t> out(size_t(t.width) * t.height);
    // One copy takes the whole picture, which relies on the rows lying back to back at two bytes a
    // pixel, with no padding at their ends.
    std::memcpy(out.data(), desc.lpSurface, out.size() * 2);
    t.surface->Unlock();
    return out;
}

TEST(LoadTexture, FitsImagesToTheDeviceLimit) {
    struct Sample {
        int dx, dy;  // texture pixel
        int sx, sy;  // the image pixel it shows
    };
    struct Case {
        int width, height;
        uint16_t textureWidth, textureHeight;
        std::vector<Sample> samples;
    };
    // The source index is the texture index times image size over texture size, rounded down: 6 *
    // 1.171875 = 7.03 gives column 7, and 255 * 0.390625 = 99.6 gives row 99.
    const std::vector<Case> cases = {
        // Columns every second pixel, rows every pixel.
        {512,
         256,
         256,
         256,
         {{0, 0, 0, 0}, {1, 0, 2, 0}, {255, 0, 510, 0}, {3, 7, 6, 7}, {255, 255, 510, 255}}},
        // 100 rows stretched to 256 (steps of 0.390625), 300 columns squeezed
        // (steps of 1.171875).
        {300,
         100,
         256,
         256,
         {{0, 0, 0, 0},
          {0, 1, 0, 0},
          {0, 2, 0, 0},
          {0, 3, 0, 1},
          {1, 0, 1, 0},
          {6, 0, 7, 0},
          {255, 255, 298, 99}}},
        // At the limit: untouched.
        {256,
         256,
         256,
         256,
         {{0, 0, 0, 0}, {255, 0, 255, 0}, {17, 200, 17, 200}, {255, 255, 255, 255}}},
        {64, 32, 64, 32, {{63, 31, 63, 31}, {5, 6, 5, 6}}},
    };
    for (const Case& c : cases) {
        Fixture f(256, 256);
        TestStore store({{"IMAGE.TGA", makeTga(c.width, c.height, coordinates)}});
        const auto t = LoadTexture(f.rd, "image.tga", 0);
        ASSERT_EQ(t->width, c.textureWidth) << c.width << "x" << c.height;
        ASSERT_EQ(t->height, c.textureHeight);
        const auto created = f.recorder.callsOf(CallKind::CreateSurface);
        // A single surface of the final size is expected, so the fitted size must be known before
        // the surface is created.
        ASSERT_EQ(created.size(), 1u);
        EXPECT_EQ(created[0]->surfaceDesc().width, c.textureWidth);
        EXPECT_EQ(created[0]->surfaceDesc().height, c.textureHeight);
        const std::vector<uint16_t> pixels = readBack(*t);
        for (const Sample& s : c.samples)
            EXPECT_EQ(pixels[size_t(s.dy) * t->width + s.dx], coordinateValue(s.sx, s.sy))
                << c.width << "x" << c.height << " at " << s.dx << "," << s.dy;
    }
}

TEST(LoadTexture, SurfaceIsAManagedTextureInTheDisplayFormat) {
    Fixture f;
    TestStore store({{"IMAGE.TGA", makeTga(4, 2, coordinates)}});
    const auto t = LoadTexture(f.rd, "c:\\maps\\image.tga", 0);
    EXPECT_EQ(t->redMask, 0xF800u);
    const auto created = f.recorder.callsOf(CallKind::CreateSurface);
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0]->surfaceDesc().caps, uint32_t(DDSCAPS_TEXTURE));
    EXPECT_EQ(created[0]->surfaceDesc().caps2, uint32_t(DDSCAPS2_TEXTUREMANAGE));
    EXPECT_EQ(f.recorder.countOf(CallKind::TextureLoad), 1u);
    ASSERT_NE(t->texture, nullptr);
    EXPECT_EQ(readBack(*t)[1], coordinateValue(1, 0));
}

TEST(LoadTexture, ColourKeyIsTheMatchedPixelValue) {
    struct Case {
        COLORREF key;
        uint32_t expected;  // in the recorder's 5-6-5 surfaces
    };
    const std::vector<Case> cases = {
        {0x00000000, 0x0000}, {0x00FFFFFF, 0xFFFF},
        {0x000000FF, 0xF800},                         // COLORREF red is the low byte
        {0x00FF0000, 0x001F}, {CLR_INVALID, 0x0821},  // the top-left pixel's own value
    };
    for (const Case& c : cases) {
        Fixture f;
        // The top-left pixel alone is not white, so a CLR_INVALID key read from elsewhere would
        // come out as 0xFFFF.
        auto topLeft = [](int x, int y) {
            return x == 0 && y == 0 ? Rgb{8, 4, 8} : Rgb{255, 255, 255};
        };
        TestStore store({{"KEY.TGA", makeTga(2, 2, topLeft)}});
        const auto t = LoadTexture(f.rd, "key.tga", c.key);
        const auto keys = f.recorder.callsOf(CallKind::SurfaceSetColorKey);
        ASSERT_EQ(keys.size(), 1u);
        EXPECT_EQ(keys[0]->colorKey().flags, uint32_t(DDCKEY_SRCBLT));
        // Equal low and high make the key a single value and not a range.
        EXPECT_EQ(keys[0]->colorKey().low, c.expected) << std::hex << c.key;
        EXPECT_EQ(keys[0]->colorKey().high, c.expected) << std::hex << c.key;
        // The probe leaves the picture as it was.
        EXPECT_EQ(readBack(*t)[0], 0x0821) << std::hex << c.key;
    }
}

TEST(LoadTexture, BlackKeyWithoutADeviceContext) {
    Fixture f;
    f.recorder.dcFails = true;
    // The picture is black throughout, so a pixel left untouched already equals the key asked for.
    TestStore store({{"KEY.TGA", makeTga(2, 2, [](int, int) { return Rgb{0, 0, 0}; })}});
    const auto t = LoadTexture(f.rd, "key.tga", 0);
    const auto keys = f.recorder.callsOf(CallKind::SurfaceSetColorKey);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0]->colorKey().low, 0u);  // the black pixel read as it is
}

TEST(Texture, EmptyTextureIsBlack) {
    Fixture f;
    // With no picture behind it the texture keeps redMask 0 and gets no colour key; 128 * 128
    // pixels of two bytes make the 32768.
    Texture t(f.rd, 128, 128);
    EXPECT_EQ(t.width, 128);
    EXPECT_EQ(t.height, 128);
    EXPECT_EQ(t.redMask, 0u);
    const std::vector<uint16_t> pixels = readBack(t);
    EXPECT_EQ(pixels.size() * 2, 32768u);
    for (uint16_t p : pixels)
        ASSERT_EQ(p, 0);
    EXPECT_EQ(f.recorder.countOf(CallKind::SurfaceSetColorKey), 0u);
}

TEST(Texture, SurfaceFailuresHaveTheirMessages) {
    const std::string lost = ddErrorText(DDERR_SURFACELOST);
    struct Case {
        CallKind failing;  // CallKind::GetCaps: the lock hands out no pixels
        std::string expected;
    };
    const std::vector<Case> cases = {
        {CallKind::CreateSurface, "Error initialising Texture surface."},
        {CallKind::QueryTexture, "LoadTexture : Unable to Get Texture"},
        {CallKind::TextureLoad, "LoadTexture : Unable to Load texture\n[" + lost + "]"},
        {CallKind::SurfaceLock, "LoadTexture : Unable to lock texture\n[" + lost + "]"},
        {CallKind::GetCaps, "LoadTexture : Unable to lock texture"},
    };
    TestStore store({{"IMAGE.TGA", makeTga(2, 2, coordinates)}});
    for (const Case& c : cases) {
        // Both ways of making a texture run through the same failures, with a new recorder per
        // round so that a failure set for one does not carry into the next.
        for (bool empty : {false, true}) {
            Fixture f;
            if (c.failing == CallKind::GetCaps)
                f.recorder.lockGivesNoPixels = true;
            else
                f.recorder.failures[c.failing] = DDERR_SURFACELOST;
            // This text stays when nothing is thrown, so a failure that goes unreported shows up
            // as a mismatch.
            std::string message = "<made>";
            try {
                if (empty)
                    Texture t(f.rd, 16, 16);
                else
                    LoadTexture(f.rd, "image.tga", 0);
            } catch (const FatalError& e) {
                message = e.what();
            }
            // Only a texture made from an image has a file to name.
            const bool named = c.failing == CallKind::GetCaps && !empty;
            EXPECT_EQ(message, named ? c.expected + " for file [image.tga]" : c.expected)
                << (empty ? "empty" : "loaded");
        }
    }
}

}  // namespace
}  // namespace qm::test
