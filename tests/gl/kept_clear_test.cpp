// The device keeps clears until a draw needs the buffer they clear; what a
// frame shows must be what clearing at once would have shown. Each case
// leaves other pixels in the buffers first, so a clear lost or done in the
// wrong order shows.
#include <functional>

#include "tests/gl/gl_fixture.h"

namespace qm::test {
namespace {

class KeptClearTest : public GlFixture {
  public:
    using GlFixture::read;
    void clearHalf(bool left, uint32_t flags, D3DCOLOR colour, float z) {
        D3DRECT r{left ? 0 : kSize / 2, 0, left ? kSize / 2 : kSize, kSize};
        rd->viewport->Clear2(1, &r, flags, colour, z, 0);
    }
    void clearWhole(uint32_t flags, D3DCOLOR colour, float z) {
        D3DRECT r{0, 0, kSize, kSize};
        rd->viewport->Clear2(1, &r, flags, colour, z, 0);
    }
    // A quad at z 0.5: depth-tested (LESS, writing) or not.
    void quadAt(float x1, float x2, D3DCOLOR colour, bool tested) {
        dev->SetRenderState(D3DRENDERSTATE_ZENABLE, tested ? 1 : 0);
        dev->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, 1);
        dev->SetRenderState(D3DRENDERSTATE_ZFUNC, D3DCMP_LESS);
        drawStrip(quad(x1, 0, x2, kSize, 0.5f, colour));
    }
};

constexpr D3DCOLOR kRed = 0x00FF0000, kGreen = 0x0000FF00, kBlue = 0x000000FF, kBlack = 0;
constexpr uint32_t kColour = D3DCLEAR_TARGET, kDepth = D3DCLEAR_ZBUFFER;

struct KeptCase {
    const char* name;
    std::function<void(KeptClearTest&)> steps;
    D3DCOLOR left, right;  // what the halves show at the end
};

TEST_F(KeptClearTest, FramesShowWhatClearingAtOnceShows) {
    const KeptCase cases[] = {
        // The depth clear of a frame that tests no depth still holds when
        // a later frame tests it (the target starts at depth 1).
        {"DepthClearKeptAcrossFrames",
         [](KeptClearTest& t) {
             t.clearWhole(kColour | kDepth, kBlack, 0.25f);
             t.quadAt(0, kSize, kBlue, false);
             t.read();
             t.clearWhole(kColour, kBlack, 1);
             t.quadAt(0, kSize, kRed, true);
         },
         kBlack, kBlack},
        {"UntestedDrawLeavesTheDepthClearKept",
         [](KeptClearTest& t) {
             t.clearWhole(kColour | kDepth, kBlack, 0.25f);
             t.quadAt(0, kSize / 2, kBlue, false);
             t.quadAt(0, kSize, kRed, true);
         },
         kBlue, kBlack},
        {"PartialColourClearOverAKeptWholeOne",
         [](KeptClearTest& t) {
             t.quadAt(0, kSize, kGreen, false);
             t.read();
             t.clearWhole(kColour, kBlue, 1);
             t.clearHalf(true, kColour, kRed, 1);
         },
         kRed, kBlue},
        {"PartialDepthClearOverAKeptWholeOne",
         [](KeptClearTest& t) {
             t.clearWhole(kColour | kDepth, kBlack, 0.25f);
             t.clearHalf(true, kDepth, kBlack, 1);
             t.quadAt(0, kSize, kRed, true);
         },
         kRed, kBlack},
        {"WholeColourClearOverAKeptPartialOne",
         [](KeptClearTest& t) {
             t.quadAt(0, kSize, kGreen, false);
             t.read();
             t.clearHalf(true, kColour, kRed, 1);
             t.clearWhole(kColour, kBlue, 1);
         },
         kBlue, kBlue},
        {"ColourAndDepthKeptFromDifferentClears",
         [](KeptClearTest& t) {
             t.clearWhole(kDepth, kBlack, 0.25f);
             t.clearHalf(false, kColour, kGreen, 1);
             t.quadAt(0, kSize / 2, kRed, true);
         },
         kBlack, kGreen},
    };
    for (const KeptCase& c : cases) {
        clear(kBlack);
        read();
        c.steps(*this);
        read();
        EXPECT_RGB_NEAR(at(kSize / 4, kSize / 2), rgbOf(c.left), std::string(c.name) + ", left");
        EXPECT_RGB_NEAR(at(3 * kSize / 4, kSize / 2), rgbOf(c.right),
                        std::string(c.name) + ", right");
    }
}

}  // namespace
}  // namespace qm::test
