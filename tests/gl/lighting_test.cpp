#include "tests/gl/gl_fixture.h"

namespace qm::test {
namespace {

struct Vec {
    double x, y, z;
};

double dot(const Vec& a, const Vec& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Lighting of one vertex: ambient x material ambient + material diffuse x
// light colour x max(0, N.L), clamped; no falloff for all-zero terms.
Rgb lightVertex(const Vec& p, const Vec& n, const Vec& light, const D3DCOLORVALUE& lightColour,
                const D3DMATERIAL& m, const Rgb& ambient) {
    Vec l{light.x - p.x, light.y - p.y, light.z - p.z};
    const double len = std::sqrt(dot(l, l));
    l = {l.x / len, l.y / len, l.z / len};
    const double k = std::max(0.0, dot(n, l));
    auto ch = [&](double amb, double ma, double md, double lc) {
        return std::clamp(ma * amb / 255 + md * lc * k, 0.0, 1.0) * 255;
    };
    return {ch(ambient.r, m.ambient.r, m.diffuse.r, lightColour.r),
            ch(ambient.g, m.ambient.g, m.diffuse.g, lightColour.g),
            ch(ambient.b, m.ambient.b, m.diffuse.b, lightColour.b)};
}

class Lighting : public GlFixture {
  protected:
    void SetUp() override {
        GlFixture::SetUp();
        // The material the render context made is the shared one; the
        // texture stage multiplies by an unbound (white) texture.
        dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        dev->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        dev->SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
        dev->SetLightState(D3DLIGHTSTATE_AMBIENT, kAmbient);
        RenderDevice::fillMaterial(material, 1.0f, 0.5f, 0.25f);
        material.ambient = {0.5f, 0.5f, 0.5f, 1};
        rd->material->SetMaterial(material);
    }

    // A quad in the plane z = 0.5 facing the viewer (normal -z), corners
    // at (+-0.5, +-0.5).
    void drawLitQuad() {
        const D3DVECTOR n{0, 0, -1};
        const D3DVERTEX v[4] = {RenderDevice::makeVertex({-0.5f, 0.5f, 0.5f}, n, 0, 0),
                                RenderDevice::makeVertex({0.5f, 0.5f, 0.5f}, n, 1, 0),
                                RenderDevice::makeVertex({-0.5f, -0.5f, 0.5f}, n, 0, 1),
                                RenderDevice::makeVertex({0.5f, -0.5f, 0.5f}, n, 1, 1)};
        rd->drawStrip(v, 4);
    }

    // The one light as the program sets it: a point light whose range and
    // attenuation terms are all zero.
    void setLight(const Vec& at, const D3DCOLORVALUE& colour) {
        D3DLIGHT l{};
        l.dwSize = sizeof l;
        l.dltType = D3DLIGHT_POINT;
        l.dcvColor = colour;
        l.dvPosition = {float(at.x), float(at.y), float(at.z)};
        rd->display.light->SetLight(l);
    }

    static constexpr D3DCOLOR kAmbient = 0x00402010;
    D3DMATERIAL material{};
};

TEST_F(Lighting, WithoutSetLightOnlyAmbientLights) {
    clear(0);
    drawLitQuad();
    read();
    const Rgb a = rgbOf(kAmbient);
    EXPECT_RGB_NEAR(at(32, 32), stored({a.r * 0.5, a.g * 0.5, a.b * 0.5}), "ambient only");
}

// Every vertex sees the light at the same angle, so the quad is flat and
// its centre shows the per-vertex value.
TEST_F(Lighting, PointLightWithZeroRangeAndTermsLightsWithoutFalloff) {
    struct Case {
        Vec light;
        D3DCOLORVALUE colour;
    };
    const Case cases[] = {{{0, 0, -1.5}, {1, 1, 1, 1}},
                          {{0, 0, -40}, {0.5f, 1, 0.25f, 1}},
                          {{0, 0, 3}, {1, 1, 1, 1}}};  // behind the quad: ambient only
    for (const Case& c : cases) {
        clear(0);
        setLight(c.light, c.colour);
        drawLitQuad();
        read();
        const Rgb expected =
            lightVertex({0.5, 0.5, 0.5}, {0, 0, -1}, c.light, c.colour, material, rgbOf(kAmbient));
        EXPECT_RGB_NEAR(at(32, 32), stored(expected), "light z " + std::to_string(c.light.z));
    }
}

// Gouraud: a light off to one side lights the near corners more; the
// corner pixels show their own vertices' values.
TEST_F(Lighting, ColoursAreInterpolatedBetweenVertices) {
    const Vec light{-2, 0, -0.5};
    clear(0);
    setLight(light, {1, 1, 1, 1});
    drawLitQuad();
    read();
    // The quad's edges are at screen columns 16 and 48; both vertices of an
    // edge see the light alike, so the edge shows their value.
    const Rgb left =
        lightVertex({-0.5, 0.5, 0.5}, {0, 0, -1}, light, {1, 1, 1, 1}, material, rgbOf(kAmbient));
    const Rgb right =
        lightVertex({0.5, 0.5, 0.5}, {0, 0, -1}, light, {1, 1, 1, 1}, material, rgbOf(kAmbient));
    EXPECT_RGB_NEAR(at(16, 32), stored(left), "left edge");
    // Column 47 lies 31/32 of the way from the left edge to the right.
    const double t = 31.0 / 32.0;
    EXPECT_RGB_NEAR(at(47, 32),
                    stored({left.r + (right.r - left.r) * t, left.g + (right.g - left.g) * t,
                            left.b + (right.b - left.b) * t}),
                    "right edge");
    EXPECT_GT(at(16, 32).g, at(47, 32).g + 20);
}

TEST_F(Lighting, NewMaterialTakesEffectAtTheNextDraw) {
    const Vec light{0, 0, -1.5};
    clear(0);
    setLight(light, {1, 1, 1, 1});
    dev->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
    dev->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
    dev->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE);
    drawLitQuad();
    const D3DMATERIAL first = material;
    RenderDevice::fillMaterial(material, 0.25f, 0.25f, 0.25f);
    rd->material->SetMaterial(material);
    drawLitQuad();
    read();
    const Rgb a =
        lightVertex({0.5, 0.5, 0.5}, {0, 0, -1}, light, {1, 1, 1, 1}, first, rgbOf(kAmbient));
    const Rgb b =
        lightVertex({0.5, 0.5, 0.5}, {0, 0, -1}, light, {1, 1, 1, 1}, material, rgbOf(kAmbient));
    EXPECT_RGB_NEAR(at(32, 32), stored(saturate({a.r + b.r, a.g + b.g, a.b + b.b})), "sum");
}

// XYZ|NORMAL|TEX2 is lit like the plain lit vertex; DONOTLIGHT is honoured
// by the pre-lit formats, which are never lit anyway.
TEST_F(Lighting, NormalTex2VerticesAreLit) {
    const Vec light{0, 0, -1.5};
    clear(0);
    setLight(light, {1, 1, 1, 1});
    const D3DNORMALTEX2VERTEX v[4] = {{-0.5f, 0.5f, 0.5f, 0, 0, -1, 0, 0, 0, 0},
                                      {0.5f, 0.5f, 0.5f, 0, 0, -1, 1, 0, 1, 0},
                                      {-0.5f, -0.5f, 0.5f, 0, 0, -1, 0, 1, 0, 1},
                                      {0.5f, -0.5f, 0.5f, 0, 0, -1, 1, 1, 1, 1}};
    dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_NORMALTEX2, v, 4, 0);
    read();
    EXPECT_RGB_NEAR(at(32, 32),
                    stored(lightVertex({0.5, 0.5, 0.5}, {0, 0, -1}, light, {1, 1, 1, 1}, material,
                                       rgbOf(kAmbient))),
                    "lit");
}

}  // namespace
}  // namespace qm::test
