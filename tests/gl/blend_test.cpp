/*
 * Checks blending by drawing a quad over a cleared target and comparing one pixel with a colour
 * worked out on the CPU. The parameterised test gives the same pair of blend factors to the device
 * and to factor(), which supplies the expected side. Two single tests cover blending switched off
 * and the alpha that an opaque texture supplies. read() comes after the draw and before at() looks
 * at a pixel.
 */
#include "tests/gl/gl_fixture.h"

namespace qm::test {
namespace {

// One blend factor of the old pipeline, from its definition.
Rgb factor(uint32_t f, const Rgb& src, double srcAlpha, const Rgb& dst) {
    // Colours run from 0 to 255 but factors from 0 to 1: a source red of 192 gives 0.753 for
    // SRCCOLOR and 0.247 for INVSRCCOLOR.
    switch (f) {
        case D3DBLEND_ZERO:
            return {0, 0, 0};
        case D3DBLEND_ONE:
            return {1, 1, 1};
        case D3DBLEND_SRCCOLOR:
            return {src.r / 255, src.g / 255, src.b / 255};
        case D3DBLEND_INVSRCCOLOR:
            return {1 - src.r / 255, 1 - src.g / 255, 1 - src.b / 255};
        case D3DBLEND_SRCALPHA:
            return {srcAlpha, srcAlpha, srcAlpha};
        case D3DBLEND_INVSRCALPHA:
            return {1 - srcAlpha, 1 - srcAlpha, 1 - srcAlpha};
        case D3DBLEND_DESTCOLOR:
            return {dst.r / 255, dst.g / 255, dst.b / 255};
        case D3DBLEND_INVDESTCOLOR:
            return {1 - dst.r / 255, 1 - dst.g / 255, 1 - dst.b / 255};
    }
    // ADD_FAILURE does not stop the test, so the comparison still runs after it.
    ADD_FAILURE() << "no such factor " << f;
    return {};
}

struct BlendCase {
    const char* name;
    uint32_t src, dst;
};

class Blend : public GlFixture, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(Blend, ResultIsSourceTimesFactorPlusDestinationTimesFactor) {
    const BlendCase& c = GetParam();
    const D3DCOLOR background = 0x00406080, source = 0x80C09030;
    clear(background);
    dev->SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
    dev->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
    dev->SetRenderState(D3DRENDERSTATE_SRCBLEND, c.src);
    dev->SetRenderState(D3DRENDERSTATE_DESTBLEND, c.dst);
    fullQuad(source);
    read();

    // The destination goes through stored() first because blending reads what the target holds,
    // not the colour asked for.
    const Rgb s = rgbOf(source), d = stored(rgbOf(background));
    const double alpha = double(source >> 24) / 255;
    const Rgb fs = factor(c.src, s, alpha, d), fd = factor(c.dst, s, alpha, d);
    // With ONE, ONE the red sum is 192 + 64 = 256, just past the top level; with SRCALPHA, ONE it
    // is 192 * 128 / 255 + 64, about 160.
    const Rgb expected =
        saturate({s.r * fs.r + d.r * fd.r, s.g * fs.g + d.g * fd.g, s.b * fs.b + d.b * fd.b});
    EXPECT_RGB_NEAR(at(32, 32), stored(expected), c.name);
}

// The names become test name suffixes, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    FactorPairs, Blend,
    ::testing::Values(BlendCase{"OneOne", D3DBLEND_ONE, D3DBLEND_ONE},
                      BlendCase{"OneZero", D3DBLEND_ONE, D3DBLEND_ZERO},
                      BlendCase{"SrcAlphaOne", D3DBLEND_SRCALPHA, D3DBLEND_ONE},
                      BlendCase{"SrcAlphaSrcColor", D3DBLEND_SRCALPHA, D3DBLEND_SRCCOLOR},
                      BlendCase{"OneSrcColor", D3DBLEND_ONE, D3DBLEND_SRCCOLOR},
                      BlendCase{"ZeroSrcColor", D3DBLEND_ZERO, D3DBLEND_SRCCOLOR},
                      BlendCase{"DestColorZero", D3DBLEND_DESTCOLOR, D3DBLEND_ZERO},
                      BlendCase{"DestColorSrcColor", D3DBLEND_DESTCOLOR, D3DBLEND_SRCCOLOR},
                      BlendCase{"SrcAlphaInvSrcAlpha", D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
                      BlendCase{"InvDestColorInvSrcColor", D3DBLEND_INVDESTCOLOR,
                                D3DBLEND_INVSRCCOLOR}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GlFixture, BlendingOffReplacesTheTarget) {
    clear(0x00FFFFFF);
    dev->SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
    dev->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 0);
    // ONE, ONE over white would give white if it were applied, so seeing the quad's own colour
    // shows that the factors were ignored.
    dev->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
    dev->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE);
    fullQuad(0x00204060);
    read();
    EXPECT_RGB_NEAR(at(10, 10), stored(rgbOf(0x204060)), "unblended");
}

// Opaque textures: SRCALPHA reads the texture's alpha of 1 under the
// default ALPHAOP SELECTARG1 TEXTURE.
TEST_F(GlFixture, TextureAlphaIsOne) {
    clear(0x00000000);
    dev->SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
    dev->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
    dev->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
    dev->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ZERO);
    dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    dev->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    dev->SetTexture(0, solidTexture(0x00F08040));
    // The vertex alpha is 0, so taking alpha from the vertex instead of the texture would leave
    // the picture black.
    fullQuad(0x00FFFFFF);
    read();
    EXPECT_RGB_NEAR(at(32, 32), stored(rgbOf(0xF08040)), "texture at alpha 1");
}

}  // namespace
}  // namespace qm::test
