// The enhanced look against the original on one device: a minified
// checkerboard drawn from its mip levels comes out its mean grey instead of
// its texels, and a colour between two 5-6-5 levels is kept to the 8-bit
// step instead of rounded.
#include "gl/gl_look.h"
#include "tests/gl/gl_fixture.h"

namespace qm::test {
namespace {

class LookFixture : public GlFixture {
  protected:
    // The back buffer and device made again with that look.
    void remake(GlLook look) {
        GlFixture::TearDown();
        setGlLook(look);
        GlFixture::SetUp();
    }
    void TearDown() override {
        GlFixture::TearDown();
        setGlLook({});
    }
};

TEST_F(LookFixture, MinifiedTexturesDrawTheMeanOfTheirTexelsFromMipLevels) {
    // 1-texel squares of black and white.
    constexpr int kTexels = 64;
    std::vector<uint16_t> checks(kTexels * kTexels);
    for (int y = 0; y < kTexels; ++y)
        for (int x = 0; x < kTexels; ++x)
            checks[size_t(y * kTexels + x)] = (x + y) % 2 ? 0xFFFF : 0;
    struct Case {
        GlLook look;
        bool grey;  // every pixel within a step of the mean; otherwise some near black or white
        const char* name;
    };
    const Case cases[] = {{GlLook{}, false, "original: each pixel one texel's centre"},
                          {GlLook{true, false}, true, "mip levels"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        remake(c.look);
        Direct3DTexture* t = texture(kTexels, kTexels, checks);
        dev->SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
        dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        dev->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_LINEAR);
        dev->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_LINEAR);
        clear(0);
        dev->BeginScene();
        dev->SetTexture(0, t);
        // 48 texels on 16 pixels, moved by half a pixel: the device samples
        // at the old pipeline's integer pixel positions, so each pixel's
        // falls on a texel's centre.
        drawStrip(quad(0.5f, 0.5f, 16.5f, 16.5f, 0.5f, 0xFFFFFFFF, 0, 0.75f, 0.75f));
        dev->EndScene();
        read();
        double farthest = 0;
        for (int y = 1; y < 16; ++y)
            for (int x = 1; x < 16; ++x)
                farthest = std::max(farthest, std::abs(at(x, y).g - 127.5));
        if (c.grey)
            EXPECT_LT(farthest, kTolerance);
        else
            EXPECT_GT(farthest, 100);
    }
}

TEST_F(LookFixture, AnEightBitTargetKeepsColoursBetweenFiveSixFiveLevels) {
    const D3DCOLOR colour = 0xFF818283;
    struct Case {
        GlLook look;
        bool dither;
        Rgb expected;
        double tolerance;
        const char* name;
    };
    const Case cases[] = {
        {GlLook{}, false, stored(rgbOf(colour)), kTolerance, "original, rounded to 5-6-5"},
        {GlLook{false, true}, false, rgbOf(colour), 0, "8 bits"},
        {GlLook{false, true}, true, rgbOf(colour), 0, "8 bits, no dither pattern though asked"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        remake(c.look);
        dev->SetRenderState(D3DRENDERSTATE_DITHERENABLE, c.dither);
        clear(0);
        dev->BeginScene();
        fullQuad(colour);
        dev->EndScene();
        read();
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                EXPECT_NEAR(at(x, y).r, c.expected.r, c.tolerance) << x << "," << y;
                EXPECT_NEAR(at(x, y).g, c.expected.g, c.tolerance) << x << "," << y;
                EXPECT_NEAR(at(x, y).b, c.expected.b, c.tolerance) << x << "," << y;
            }
    }
}

}  // namespace
}  // namespace qm::test
