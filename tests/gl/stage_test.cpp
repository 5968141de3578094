#include "tests/gl/gl_fixture.h"

namespace qm::test {
namespace {

constexpr D3DCOLOR kDiffuse = 0x00806040;
constexpr D3DCOLOR kTex0 = 0x00F0A050;  // on stage 0
constexpr D3DCOLOR kTex1 = 0x004080C0;  // on stage 1

struct StageSetup {
    uint32_t op, arg1, arg2;
};

struct StageCase {
    const char* name;
    StageSetup stage0, stage1;
};

// The cascade of the old pipeline, worked channel by channel on 0..1.
double opValue(uint32_t op, double a1, double a2) {
    switch (op) {
        case D3DTOP_SELECTARG1:
            return a1;
        case D3DTOP_MODULATE:
            return a1 * a2;
        case D3DTOP_ADD:
            return std::min(a1 + a2, 1.0);
    }
    ADD_FAILURE() << "no such op " << op;
    return 0;
}

double argValue(uint32_t arg, double diffuse, double current, double texture) {
    return arg == D3DTA_DIFFUSE ? diffuse : arg == D3DTA_CURRENT ? current : texture;
}

Rgb cascade(const StageCase& c, const Rgb& diffuse, const Rgb& t0, const Rgb& t1) {
    auto channel = [&](double d, double a, double b) {
        double cur = d;
        const StageSetup* stages[2] = {&c.stage0, &c.stage1};
        const double tex[2] = {a, b};
        for (int s = 0; s < 2; ++s) {
            if (stages[s]->op == D3DTOP_DISABLE) break;
            cur = opValue(stages[s]->op, argValue(stages[s]->arg1, d, cur, tex[s]),
                          argValue(stages[s]->arg2, d, cur, tex[s]));
        }
        return cur * 255;
    };
    return {channel(diffuse.r / 255, t0.r / 255, t1.r / 255),
            channel(diffuse.g / 255, t0.g / 255, t1.g / 255),
            channel(diffuse.b / 255, t0.b / 255, t1.b / 255)};
}

class Stages : public GlFixture, public ::testing::WithParamInterface<StageCase> {};

TEST_P(Stages, CascadeFollowsTheOperations) {
    const StageCase& c = GetParam();
    clear(0);
    dev->SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
    const StageSetup* setups[2] = {&c.stage0, &c.stage1};
    for (uint32_t s = 0; s < 2; ++s) {
        dev->SetTextureStageState(s, D3DTSS_COLOROP, setups[s]->op);
        dev->SetTextureStageState(s, D3DTSS_COLORARG1, setups[s]->arg1);
        dev->SetTextureStageState(s, D3DTSS_COLORARG2, setups[s]->arg2);
        dev->SetTextureStageState(s, D3DTSS_TEXCOORDINDEX, s);
    }
    dev->SetTexture(0, solidTexture(kTex0));
    dev->SetTexture(1, solidTexture(kTex1));
    const D3DCOLORTEX2VERTEX v[4] = {{-1, 1, 0.5f, kDiffuse, 0, 0, 0, 0, 0},
                                     {1, 1, 0.5f, kDiffuse, 0, 1, 0, 1, 0},
                                     {-1, -1, 0.5f, kDiffuse, 0, 0, 1, 0, 1},
                                     {1, -1, 0.5f, kDiffuse, 0, 1, 1, 1, 1}};
    dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_COLORTEX2, v, 4, D3DDP_DONOTLIGHT);
    read();
    const Rgb t0 = stored(rgbOf(kTex0)), t1 = stored(rgbOf(kTex1));
    EXPECT_RGB_NEAR(at(32, 32), stored(cascade(c, rgbOf(kDiffuse), t0, t1)), c.name);
}

constexpr uint32_t TEX = D3DTA_TEXTURE, DIF = D3DTA_DIFFUSE, CUR = D3DTA_CURRENT;

INSTANTIATE_TEST_SUITE_P(
    Operations, Stages,
    ::testing::Values(
        StageCase{"Stage0DisabledGivesDiffuse", {D3DTOP_DISABLE, TEX, DIF}, {D3DTOP_ADD, TEX, CUR}},
        StageCase{"SelectTexture", {D3DTOP_SELECTARG1, TEX, DIF}, {D3DTOP_DISABLE, TEX, CUR}},
        StageCase{"SelectDiffuse", {D3DTOP_SELECTARG1, DIF, TEX}, {D3DTOP_DISABLE, TEX, CUR}},
        StageCase{
            "ModulateTextureDiffuse", {D3DTOP_MODULATE, TEX, DIF}, {D3DTOP_DISABLE, TEX, CUR}},
        StageCase{"AddSaturates", {D3DTOP_ADD, TEX, DIF}, {D3DTOP_DISABLE, TEX, CUR}},
        StageCase{
            "SecondModulatesCurrent", {D3DTOP_SELECTARG1, TEX, DIF}, {D3DTOP_MODULATE, TEX, CUR}},
        StageCase{"SecondAddsToModulated", {D3DTOP_MODULATE, TEX, DIF}, {D3DTOP_ADD, TEX, CUR}},
        StageCase{"SecondSelectsItsTexture", {D3DTOP_ADD, TEX, DIF}, {D3DTOP_SELECTARG1, TEX, CUR}},
        StageCase{
            "SecondReadsDiffuse", {D3DTOP_SELECTARG1, TEX, DIF}, {D3DTOP_MODULATE, DIF, CUR}}),
    [](const auto& info) { return std::string(info.param.name); });

// TEXCOORDINDEX picks the coordinate set: stage 0 reading set 1 sees the
// second set's u, which runs the other way.
TEST_F(GlFixture, TexCoordIndexPicksTheCoordinateSet) {
    const std::vector<uint16_t> texels = {0xF800, 0x001F};  // red | blue
    for (uint32_t index : {0u, 1u}) {
        clear(0);
        dev->SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
        dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        dev->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_POINT);
        dev->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, index);
        dev->SetTexture(0, texture(2, 1, texels));
        const D3DCOLORTEX2VERTEX v[4] = {{-1, 1, 0.5f, 0xFFFFFFFF, 0, 0, 0, 1, 0},
                                         {1, 1, 0.5f, 0xFFFFFFFF, 0, 1, 0, 0, 0},
                                         {-1, -1, 0.5f, 0xFFFFFFFF, 0, 0, 1, 1, 1},
                                         {1, -1, 0.5f, 0xFFFFFFFF, 0, 1, 1, 0, 1}};
        dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_COLORTEX2, v, 4, D3DDP_DONOTLIGHT);
        read();
        EXPECT_EQ(at(8, 32).r > 128, index == 0) << "set " << index;
        EXPECT_EQ(at(56, 32).r > 128, index == 1) << "set " << index;
    }
}

// Point filtering picks texel floor(u * width), wrapped, at each pixel
// centre, and the centres sit on integer screen coordinates: across a quad
// filling the view with u running from u0 to u1, column x samples
// u0 + (u1 - u0) * x / 64. The left column's u lies exactly on a texel edge
// (u = 1 or 2 wraps to texel 0); a sample moved off the centre to the right
// picks the texel before it. Ties inside the quad are left out: there the
// rasteriser's perspective division may land a hair either side of the
// edge, as any hardware's interpolator may.
TEST_F(GlFixture, PointSamplingPicksTheTexelAtEachPixelCentre) {
    const std::vector<uint16_t> texels = {0xF800, 0x07E0, 0x001F, 0xFFFF};  // r g b white
    const struct {
        const char* name;
        int width;
        float u0, u1;
    } cases[] = {
        {"two texels, u from 1 to 0.5", 2, 1, 0.5f},
        {"four texels, u from 1 to 0.75", 4, 1, 0.75f},
        {"four texels, u from 2 to 1.75", 4, 2, 1.75f},
        {"four texels, u from 0 to 0.25", 4, 0, 0.25f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clear(0);
        dev->SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
        dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        dev->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_POINT);
        dev->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_POINT);
        dev->SetTexture(
            0,
            texture(c.width, 1, std::vector<uint16_t>(texels.begin(), texels.begin() + c.width)));
        std::vector<D3DLVERTEX> v = quad(0, 0, kSize, kSize, 0.5f, 0xFFFFFFFF);
        v[0].tu = v[2].tu = c.u0;
        v[1].tu = v[3].tu = c.u1;
        drawStrip(v);
        read();
        int wrong = 0;
        std::string first;
        for (int x = 0; x < kSize; ++x) {
            // Exact in binary: kSize is a power of two.
            const double u = c.u0 + (c.u1 - c.u0) * x / double(kSize);
            const int texel = int(std::floor(u * c.width)) % c.width;
            const uint16_t t = texels[size_t(texel)];
            const Rgb expected = {(t & 0xF800) ? 255.0 : 0, (t & 0x07E0) ? 255.0 : 0,
                                  (t & 0x001F) ? 255.0 : 0};
            for (int y = 0; y < kSize; ++y) {
                const Rgb a = at(x, y);
                if (a.r != expected.r || a.g != expected.g || a.b != expected.b) {
                    if (!wrong++)
                        first = std::to_string(x) + ", " + std::to_string(y) + " is not texel " +
                                std::to_string(texel);
                }
            }
        }
        EXPECT_EQ(wrong, 0) << "first at " << first;
    }
}

// Specular: the vertex specular RGB is added after the stages, and only
// when SPECULARENABLE is on.
TEST_F(GlFixture, SpecularIsAddedAfterTheStages) {
    struct Case {
        uint32_t enable;
        D3DCOLOR diffuse, specular;
    };
    const Case cases[] = {
        {1, 0x00406080, 0x00302010}, {1, 0x00C0C0C0, 0x80808080}, {0, 0x00406080, 0x00302010}};
    for (const Case& c : cases) {
        clear(0);
        dev->SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
        dev->SetRenderState(D3DRENDERSTATE_SPECULARENABLE, c.enable);
        // The stage doubles nothing: MODULATE with an unbound texture (white).
        fullQuad(c.diffuse, 0.5f, c.specular);
        read();
        const Rgb d = rgbOf(c.diffuse), s = rgbOf(c.specular);
        const Rgb expected = c.enable ? saturate({d.r + s.r, d.g + s.g, d.b + s.b}) : d;
        EXPECT_RGB_NEAR(at(32, 32), stored(expected), "enable " + std::to_string(c.enable));
    }
}

}  // namespace
}  // namespace qm::test
