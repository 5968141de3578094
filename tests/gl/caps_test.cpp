// Every bit GetCaps reports in the shade, texture and filter caps is a
// promise: each has a row here that draws with it and compares the pixels
// with the old pipeline's formula, and a reported bit without a row fails.
#include <functional>

#include "tests/gl/gl_fixture.h"

namespace qm::test {
namespace {

enum class Field { Shade, Texture, Filter };

struct CapRow {
    const char* name;
    Field field;
    uint32_t bit;
    // Draws and returns how far the picture is from the formula, in levels.
    std::function<double(class Caps&)> draw;
};

class Caps : public GlFixture {
  public:
    using GlFixture::at;
    using GlFixture::dev;
    using GlFixture::drawStrip;
    using GlFixture::quad;
    using GlFixture::read;
    using GlFixture::texture;
    using GlFixture::textures;

    // A strip whose left corners carry level `left` and right ones `right`
    // in the colour (`specular` false) or the specular colour, with the
    // given vertex alpha on the left and right; returns the grey at (x, 8),
    // inside the strip's first triangle.
    double shaded(bool flat, int x, bool specular, uint8_t left, uint8_t right,
                  uint8_t leftAlpha = 255, uint8_t rightAlpha = 255) {
        dev->SetRenderState(D3DRENDERSTATE_SHADEMODE, flat ? D3DSHADE_FLAT : D3DSHADE_GOURAUD);
        auto grey = [](uint8_t level, uint8_t alpha) {
            return D3DCOLOR(alpha) << 24 | level * 0x010101u;
        };
        std::vector<D3DLVERTEX> v = quad(0, 0, kSize, kSize, 0.5f, 0);
        for (int i = 0; i < 4; ++i) {
            const bool onLeft = i % 2 == 0;
            const uint8_t level = onLeft ? left : right;
            const uint8_t alpha = onLeft ? leftAlpha : rightAlpha;
            v[i].color = specular ? grey(0, alpha) : grey(level, alpha);
            v[i].specular = specular ? grey(level, alpha) : grey(0, alpha);
        }
        drawStrip(v);
        read();
        return at(x, 8).g;
    }

    // The level between `left` and `right` at column x, stored.
    static double across(int x, double left, double right) {
        const double level = left + (right - left) * x / kSize;
        return stored({level, level, level}).g;
    }

    // A quad filling the view textured with `texels` (one row) from u0 at
    // the left to u1 at the right; returns the grey at (x, 32).
    double textured(const std::vector<uint16_t>& texels, uint32_t mag, uint32_t min, int x,
                    float u0 = 0, float u1 = 1) {
        dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        dev->SetTextureStageState(0, D3DTSS_MAGFILTER, mag);
        dev->SetTextureStageState(0, D3DTSS_MINFILTER, min);
        dev->SetTexture(0, texture(int(texels.size()), 1, texels));
        std::vector<D3DLVERTEX> v = quad(0, 0, kSize, kSize, 0.5f, 0xFFFFFFFF);
        v[0].tu = v[2].tu = u0;
        v[1].tu = v[3].tu = u1;
        drawStrip(v);
        read();
        return at(x, 32).g;
    }
};

// Two texels, black then white: magnified across the view.
const std::vector<uint16_t> kTwo = {0x0000, 0xFFFF};
// 128 texels alternating black and white: minified two to a pixel, each
// pixel centre falls on the edge between a white texel and a black one.
std::vector<uint16_t> alternating() {
    std::vector<uint16_t> t(128);
    for (size_t i = 0; i < t.size(); ++i)
        t[i] = i % 2 ? 0xFFFF : 0x0000;
    return t;
}

constexpr uint8_t kLeft = 64, kRight = 255;
constexpr int kInside = 40;  // a column of the first triangle at row 8

const std::vector<CapRow>& rows() {
    using F = Field;
    static const std::vector<CapRow> table = {
        {"Gouraud colour", F::Shade, D3DPSHADECAPS_COLORGOURAUDRGB,
         [](Caps& c) {
             return c.shaded(false, kInside, false, kLeft, kRight) -
                    Caps::across(kInside, kLeft, kRight);
         }},
        {"flat colour (the first vertex's)", F::Shade, D3DPSHADECAPS_COLORFLATRGB,
         [](Caps& c) {
             return c.shaded(true, kInside, false, kLeft, kRight) - stored({64, 64, 64}).g;
         }},
        {"Gouraud specular", F::Shade, D3DPSHADECAPS_SPECULARGOURAUDRGB,
         [](Caps& c) {
             c.dev->SetRenderState(D3DRENDERSTATE_SPECULARENABLE, 1);
             return c.shaded(false, kInside, true, kLeft, kRight) -
                    Caps::across(kInside, kLeft, kRight);
         }},
        {"flat specular", F::Shade, D3DPSHADECAPS_SPECULARFLATRGB,
         [](Caps& c) {
             c.dev->SetRenderState(D3DRENDERSTATE_SPECULARENABLE, 1);
             return c.shaded(true, kInside, true, kLeft, kRight) - stored({64, 64, 64}).g;
         }},
        // White at the vertex alpha over black: the alpha is the grey.
        {"Gouraud alpha blend", F::Shade, D3DPSHADECAPS_ALPHAGOURAUDBLEND,
         [](Caps& c) {
             c.dev->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
             c.dev->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
             c.dev->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
             return c.shaded(false, kInside, false, 255, 255, kLeft, kRight) -
                    Caps::across(kInside, kLeft, kRight);
         }},
        {"flat alpha blend", F::Shade, D3DPSHADECAPS_ALPHAFLATBLEND,
         [](Caps& c) {
             c.dev->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
             c.dev->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
             c.dev->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
             return c.shaded(true, kInside, false, 255, 255, kLeft, kRight) -
                    stored({64, 64, 64}).g;
         }},
        // Vertex fog, by range: a quad at depth 4 over the right half of the
        // view, its left corners 5.66 from the eye, its right ones 6.93;
        // linear fog from 5 to 7.5, black over white, so the grey is the
        // fog factor, interpolated from corner to corner.
        {"Gouraud vertex fog", F::Shade, D3DPSHADECAPS_FOGGOURAUD,
         [](Caps& c) {
             D3DMATRIX p = D3DMATRIX::identity();
             p._33 = 0.5f;
             p._34 = 1;
             p._44 = 0;
             c.dev->SetTransform(D3DTRANSFORMSTATE_PROJECTION, p);
             c.dev->SetRenderState(D3DRENDERSTATE_FOGENABLE, 1);
             c.dev->SetRenderState(D3DRENDERSTATE_FOGCOLOR, 0);
             c.dev->SetRenderState(D3DRENDERSTATE_RANGEFOGENABLE, 1);
             c.dev->SetLightState(D3DLIGHTSTATE_FOGMODE, D3DFOG_LINEAR);
             c.dev->SetLightState(D3DLIGHTSTATE_FOGSTART, floatBits(5));
             c.dev->SetLightState(D3DLIGHTSTATE_FOGEND, floatBits(7.5f));
             const D3DLVERTEX v[4] = {{0, 4, 4, 0, 0xFFFFFFFF, 0, 0, 0},
                                      {4, 4, 4, 0, 0xFFFFFFFF, 0, 0, 0},
                                      {0, -4, 4, 0, 0xFFFFFFFF, 0, 0, 0},
                                      {4, -4, 4, 0, 0xFFFFFFFF, 0, 0, 0}};
             c.drawStrip({v, v + 4});
             c.read();
             auto fog = [](double x) {
                 return std::clamp((7.5 - std::sqrt(x * x + 32)) / 2.5, 0.0, 1.0);
             };
             const int x = 44;  // at row 8, inside the first triangle
             const double level = 255 * (fog(0) + (fog(4) - fog(0)) * (x - 32) / 32.0);
             return c.at(x, 8).g - stored({level, level, level}).g;
         }},
        // Perspective: the right edge at w = 3, the left at w = 1. At
        // column 38 the screen is 0.59 of the way across, u is
        // (0.59 / 3) / (0.41 + 0.59 / 3) = 0.33: the black texel, where
        // affine sampling would give the white one.
        {"perspective-correct texturing", F::Texture, D3DPTEXTURECAPS_PERSPECTIVE,
         [](Caps& c) {
             D3DMATRIX p = D3DMATRIX::identity();
             p._33 = 0.5f;
             p._34 = 1;
             p._44 = 0;
             c.dev->SetTransform(D3DTRANSFORMSTATE_PROJECTION, p);
             c.dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
             c.dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
             c.dev->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_POINT);
             c.dev->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_POINT);
             c.dev->SetTexture(0, c.texture(2, 1, kTwo));
             const D3DLVERTEX v[4] = {{-1, 1, 1, 0, 0xFFFFFFFF, 0, 0, 0},
                                      {3, 3, 3, 0, 0xFFFFFFFF, 0, 1, 0},
                                      {-1, -1, 1, 0, 0xFFFFFFFF, 0, 0, 1},
                                      {3, -3, 3, 0, 0xFFFFFFFF, 0, 1, 1}};
             c.drawStrip({v, v + 4});
             c.read();
             return c.at(38, 32).g;
         }},
        // The white texel is the texture's colour key: over the cleared
        // black only the black texel's half shows, and nothing is white.
        {"colour key", F::Texture, D3DPTEXTURECAPS_TRANSPARENCY,
         [](Caps& c) {
             c.dev->SetRenderState(D3DRENDERSTATE_COLORKEYENABLE, 1);
             c.dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
             c.dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
             c.dev->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_POINT);
             c.dev->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_POINT);
             Direct3DTexture* t = c.texture(2, 1, kTwo);
             c.textures.back()->SetColorKey(DDCKEY_SRCBLT, 0xFFFF, 0xFFFF);
             c.dev->SetTexture(0, t);
             c.drawStrip(Caps::quad(0, 0, kSize, kSize, 0.5f, 0xFFFFFFFF));
             c.read();
             return c.at(48, 32).g;
         }},
        // Magnified two texels over the view: column 28 samples u = 0.44,
        // inside the black texel's half but past its centre (0.25).
        {"point filtering", F::Filter, D3DPTFILTERCAPS_NEAREST,
         [](Caps& c) { return c.textured(kTwo, D3DTFG_POINT, D3DTFN_POINT, 28); }},
        {"point magnification", F::Filter, D3DPTFILTERCAPS_MAGFPOINT,
         [](Caps& c) { return c.textured(kTwo, D3DTFG_POINT, D3DTFN_LINEAR, 28); }},
        // Bilinear at u = 0.5: halfway between the two texel centres.
        {"bilinear filtering", F::Filter, D3DPTFILTERCAPS_LINEAR,
         [](Caps& c) { return c.textured(kTwo, D3DTFG_LINEAR, D3DTFN_LINEAR, 32) - 127.5; }},
        {"bilinear magnification", F::Filter, D3DPTFILTERCAPS_MAGFLINEAR,
         [](Caps& c) { return c.textured(kTwo, D3DTFG_LINEAR, D3DTFN_POINT, 32) - 127.5; }},
        // Minified: a point sample takes the texel at u * 128 = 2x, black;
        // a bilinear one averages it with the white texel before.
        {"point minification", F::Filter, D3DPTFILTERCAPS_MINFPOINT,
         [](Caps& c) { return c.textured(alternating(), D3DTFG_LINEAR, D3DTFN_POINT, 20); }},
        {"bilinear minification", F::Filter, D3DPTFILTERCAPS_MINFLINEAR,
         [](Caps& c) {
             return c.textured(alternating(), D3DTFG_POINT, D3DTFN_LINEAR, 20) - 127.5;
         }},
    };
    return table;
}

TEST_F(Caps, EveryReportedShadeTextureAndFilterBitIsHonouredByADraw) {
    D3DDEVICEDESC hw{}, sw{};
    hw.dwSize = sw.dwSize = 252;
    ASSERT_EQ(dev->GetCaps(hw, sw), D3D_OK);
    const struct {
        Field field;
        const char* name;
        uint32_t bits;
    } fields[] = {{Field::Shade, "dwShadeCaps", hw.dpcTriCaps.dwShadeCaps},
                  {Field::Texture, "dwTextureCaps", hw.dpcTriCaps.dwTextureCaps},
                  {Field::Filter, "dwTextureFilterCaps", hw.dpcTriCaps.dwTextureFilterCaps}};
    for (const auto& f : fields)
        for (uint32_t bit = 1; bit; bit <<= 1) {
            if (!(f.bits & bit)) continue;
            const CapRow* row = nullptr;
            for (const CapRow& r : rows())
                if (r.field == f.field && r.bit == bit) row = &r;
            if (!row) {
                ADD_FAILURE() << f.name << " reports bit 0x" << std::hex << bit
                              << " that no draw here shows";
                continue;
            }
            SCOPED_TRACE(row->name);
            // Each row starts from the fixture's state.
            TearDown();
            SetUp();
            clear(0);
            dev->SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
            EXPECT_NEAR(row->draw(*this), 0, kTolerance);
        }
}

}  // namespace
}  // namespace qm::test
