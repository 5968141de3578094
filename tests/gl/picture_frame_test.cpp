// A frame of another shape than 4:3: the back buffer is the picture's size,
// and reading the frame back places it at its rectangle, black around it,
// whatever the buffer it is read into held.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "d3d/picture_fit.h"
#include "gl/contexts.h"
#include "render/render_device.h"

namespace qm {
namespace {

TEST(PictureFrame, ReadBackPlacesThePictureBetweenBlackBars) {
    // Wide with an odd margin, and tall.
    for (const auto& [fw, fh] : {std::pair{41, 24}, std::pair{24, 40}}) {
        SCOPED_TRACE(std::to_string(fw) + "x" + std::to_string(fh));
        std::unique_ptr<GraphicsContext> context;
        try {
            context = createHeadlessContext(fw, fh, PictureFit::Keep4x3);
        } catch (const std::exception& e) {
            GTEST_SKIP() << "no headless context: " << e.what();
        }
        const PictureRect place = placePicture(fw, fh, PictureFit::Keep4x3);
        ASSERT_EQ(context->width(), place.width);
        ASSERT_EQ(context->height(), place.height);
        ASSERT_EQ(context->frameWidth(), fw);
        ASSERT_EQ(context->frameHeight(), fh);
        RenderDevice rd(context.get(), &context->device(), place.width, place.height);
        rd.create(0, 0, 0);
        D3DRECT all{0, 0, place.width, place.height};
        rd.viewport->Clear2(1, &all, D3DCLEAR_TARGET, 0x00FFFFFF, 1, 0);
        // A recycled buffer of the right size, not black.
        std::vector<uint8_t> rgb(size_t(fw) * fh * 3, 0x80);
        context->readBackBuffer(rgb);
        ASSERT_EQ(rgb.size(), size_t(fw) * fh * 3);
        int wrong = 0;
        for (int y = 0; y < fh; ++y)
            for (int x = 0; x < fw; ++x) {
                const bool inside = x >= place.x && x < place.x + place.width && y >= place.y &&
                                    y < place.y + place.height;
                for (int c = 0; c < 3; ++c)
                    wrong += rgb[(size_t(y) * fw + x) * 3 + c] != (inside ? 0xFF : 0);
            }
        EXPECT_EQ(wrong, 0);
    }
}

}  // namespace
}  // namespace qm
