// The device keeps clears until a draw needs the buffer they clear; what a
// frame shows must be what clearing at once would have shown. Each case
// leaves other pixels in the buffers first, so a clear lost or done in the
// wrong order shows.
#include <algorithm>
#include <functional>
#include <span>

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
    void adding(bool on) {
        dev->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, on ? 1 : 0);
        dev->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
        dev->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE);
    }
    // Stage 0 shows a texture of two texels, point sampled: the left one the
    // texture's colour key, the right one white.
    void keyedTexels() {
        constexpr uint16_t kKey = 0x8410;
        dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        dev->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_POINT);
        dev->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_POINT);
        Direct3DTexture* t = texture(2, 1, {kKey, 0xFFFF});
        textures.back()->SetColorKey(DDCKEY_SRCBLT, kKey, kKey);
        dev->SetTexture(0, t);
        dev->SetRenderState(D3DRENDERSTATE_COLORKEYENABLE, 1);
    }
    // An untested quad whose corners the device places on the target's
    // corners (a pixel's centre is half a pixel past the D3D pixel), so
    // that it provably covers every pixel centre and a kept clear under it
    // may be dropped.
    void coveringQuad(D3DCOLOR colour) {
        dev->SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
        drawStrip(quad(-0.5f, -0.5f, kSize - 0.5f, kSize - 0.5f, 0.5f, colour));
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
        // A colour clear that the first draw overwrites everywhere is not
        // needed; one that a draw over the whole target leaves to show
        // (the depth test fails) is.
        {"OpaqueDrawOverTheWholeTarget",
         [](KeptClearTest& t) {
             t.quadAt(0, kSize, kGreen, false);
             t.read();
             t.clearWhole(kColour, kBlue, 1);
             t.coveringQuad(kRed);
         },
         kRed, kRed},
        // Keyed texels are not drawn, so the clear shows under them.
        {"KeyedDrawOverTheWholeTarget",
         [](KeptClearTest& t) {
             t.quadAt(0, kSize, kGreen, false);
             t.read();
             t.clearWhole(kColour, kBlue, 1);
             t.keyedTexels();
             t.coveringQuad(0xFFFFFFFF);
         },
         kBlue, 0x00FFFFFF},
        {"DepthTestedDrawOverTheWholeTargetFails",
         [](KeptClearTest& t) {
             t.quadAt(0, kSize, kGreen, false);
             t.read();
             t.clearWhole(kColour | kDepth, kBlue, 0.25f);
             t.quadAt(0, kSize, kRed, true);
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
    // A first layer added onto black is drawn opaque: only where nothing
    // else shows through.
    const KeptCase adds[] = {
        {"FirstLayerAddedOntoBlack",
         [](KeptClearTest& t) {
             t.clearWhole(kColour, kBlack, 1);
             t.adding(true);
             t.quadAt(0, kSize / 2, kRed, false);
         },
         kRed, kBlack},
        {"FirstLayerCoveringItsPixelsTwice",
         [](KeptClearTest& t) {
             t.clearWhole(kColour, kBlack, 1);
             t.adding(true);
             t.quadAt(0, kSize / 2, 0x00400000, false);
             t.quadAt(0, kSize / 2, 0x00400000, false);
         },
         0x00800000, kBlack},
        {"AddedOntoBlackOverTheWholeTarget",
         [](KeptClearTest& t) {
             t.quadAt(0, kSize, kGreen, false);
             t.read();
             t.clearWhole(kColour, kBlack, 1);
             t.adding(true);
             t.quadAt(0, kSize, kRed, false);
         },
         kRed, kRed},
        {"AddedOntoAClearNotBlack",
         [](KeptClearTest& t) {
             t.clearWhole(kColour, kBlue, 1);
             t.adding(true);
             t.quadAt(0, kSize, kRed, false);
         },
         kRed | kBlue, kRed | kBlue},
        {"AddedAfterAnotherDraw",
         [](KeptClearTest& t) {
             t.clearWhole(kColour, kBlack, 1);
             t.quadAt(0, kSize / 2, kGreen, false);
             t.adding(true);
             t.quadAt(0, kSize, kRed, false);
         },
         kRed | kGreen, kRed},
        {"AddedOntoAPartlyBlackTarget",
         [](KeptClearTest& t) {
             t.quadAt(0, kSize, kGreen, false);
             t.read();
             t.clearHalf(true, kColour, kBlack, 1);
             t.adding(true);
             t.quadAt(0, kSize, kRed, false);
         },
         kRed, kRed | kGreen},
    };
    for (const auto& list : {std::span<const KeptCase>(cases), std::span<const KeptCase>(adds)})
        for (const KeptCase& c : list) {
            clear(kBlack);
            adding(false);
            selectDiffuse();
            dev->SetRenderState(D3DRENDERSTATE_COLORKEYENABLE, 0);
            read();
            c.steps(*this);
            read();
            EXPECT_RGB_NEAR(at(kSize / 4, kSize / 2), rgbOf(c.left),
                            std::string(c.name) + ", left");
            EXPECT_RGB_NEAR(at(3 * kSize / 4, kSize / 2), rgbOf(c.right),
                            std::string(c.name) + ", right");
        }
}

// What drawing a first added layer opaque rests on: the target stores a
// colour added onto black as it stores the colour written, to the bit,
// dithered or not. Gradients give colours between the 8-bit steps. The same
// strip is drawn in the same place both ways, so that only the blend differs.
TEST_F(KeptClearTest, AddingOntoBlackStoresWhatDrawingOpaqueStores) {
    for (uint32_t dither = 0; dither < 2; ++dither) {
        dev->SetRenderState(D3DRENDERSTATE_DITHERENABLE, dither);
        for (uint32_t k = 0; k < 64; k += 3) {
            auto strip = [&](float y1, float y2) {
                std::vector<D3DLVERTEX> q = quad(0, y1, kSize, y2, 0.5f, k * 0x00040301u);
                q[1].color = q[3].color = ((255 - k) << 16) | ((2 * k + 1) << 8) | (200 - k);
                drawStrip(q);
            };
            clear(kBlack);
            adding(false);
            strip(0, kSize);
            read();
            const std::vector<uint8_t> opaque = pixels;
            clear(kBlack);
            // Black added first over the whole view, so the strip is a
            // second layer and is blended.
            adding(true);
            drawStrip(quad(0, 0, kSize, kSize, 0.5f, kBlack));
            strip(0, kSize);
            read();
            for (int y = 0; y < kSize; ++y)
                for (int x = 0; x < kSize; ++x) {
                    const size_t i = (size_t(y) * kSize + x) * 3;
                    ASSERT_TRUE(std::equal(opaque.begin() + long(i), opaque.begin() + long(i) + 3,
                                           pixels.begin() + long(i)))
                        << "dither " << dither << ", gradient " << k << ", pixel " << x << "," << y;
                }
        }
    }
}

}  // namespace
}  // namespace qm::test
