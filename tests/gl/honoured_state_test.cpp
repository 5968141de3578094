// States the device draws as the old pipeline did, each drawn once and read
// at one pixel against the value its formula gives: several lights, the lit
// highlight, table fog by z and the colour key. The states it refuses are
// rows of the device-checks table.
#include <functional>

#include "tests/gl/gl_fixture.h"

namespace qm::test {
namespace {

struct Vec {
    double x, y, z;
};

Vec normalised(const Vec& v) {
    const double len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / len, v.y / len, v.z / len};
}

class HonouredStates : public GlFixture {
  public:
    using GlFixture::at;
    using GlFixture::clear;
    using GlFixture::dev;
    using GlFixture::drawStrip;
    using GlFixture::fullQuad;
    using GlFixture::read;
    using GlFixture::texture;

    void SetUp() override {
        GlFixture::SetUp();
        dev->SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
        dev->SetLightState(D3DLIGHTSTATE_AMBIENT, 0);
    }
    void TearDown() override {
        lights.clear();
        GlFixture::TearDown();
    }

    // The shared material with the given diffuse and specular colours, no
    // ambient part.
    void setMaterial(const D3DCOLORVALUE& diffuse, const D3DCOLORVALUE& specular = {},
                     float power = 0) {
        D3DMATERIAL m;
        RenderDevice::fillMaterial(m, diffuse.r, diffuse.g, diffuse.b);
        m.ambient = {0, 0, 0, 1};
        m.specular = specular;
        m.power = power;
        rd->material->SetMaterial(m);
    }

    // A directional light shining along `direction`; the first one is the
    // viewport's own light, the others are added to the viewport.
    void addDirectionalLight(const D3DCOLORVALUE& colour, const D3DVECTOR& direction) {
        D3DLIGHT l{};
        l.dwSize = sizeof l;
        l.dltType = D3DLIGHT_DIRECTIONAL;
        l.dcvColor = colour;
        l.dvDirection = direction;
        if (!lightsUsed++) {
            rd->display.light->SetLight(l);
            return;
        }
        std::unique_ptr<Direct3DLight> light;
        ASSERT_EQ(dev->CreateLight(light), D3D_OK);
        ASSERT_EQ(light->SetLight(l), D3D_OK);
        ASSERT_EQ(rd->viewport->AddLight(light.get()), D3D_OK);
        lights.push_back(std::move(light));
    }

    // A lit quad in the plane z = 0.5 facing the viewer (normal -z),
    // corners at (+-0.5, +-0.5): screen pixels 16 to 48.
    void drawLitQuad() {
        dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        dev->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        const D3DVECTOR n{0, 0, -1};
        const D3DVERTEX v[4] = {RenderDevice::makeVertex({-0.5f, 0.5f, 0.5f}, n, 0, 0),
                                RenderDevice::makeVertex({0.5f, 0.5f, 0.5f}, n, 1, 0),
                                RenderDevice::makeVertex({-0.5f, -0.5f, 0.5f}, n, 0, 1),
                                RenderDevice::makeVertex({0.5f, -0.5f, 0.5f}, n, 1, 1)};
        rd->drawStrip(v, 4);
    }

    // Over cleared red, a quad filling the view textured (point sampled, u
    // from 0 to 1) with a grey texel on the left and a white one on the
    // right, the grey one the texture's colour key when `keyed` (a key
    // between full steps, so it is matched as the texture layer widens it).
    void drawKeyedTexels(bool keyed) {
        clear(0x00FF0000);
        dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        dev->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_POINT);
        dev->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_POINT);
        Direct3DTexture* t = texture(2, 1, {kKey, 0xFFFF});
        if (keyed) textures.back()->SetColorKey(DDCKEY_SRCBLT, kKey, kKey);
        dev->SetTexture(0, t);
        fullQuad(0xFFFFFFFF);
    }

    static constexpr uint16_t kKey = 0x8410;  // 132, 130, 132 widened
    std::vector<std::unique_ptr<Direct3DLight>> lights;
    int lightsUsed = 0;
};

// The highlight of a light shining along the view axis on the lit quad's
// corner (every corner sees it alike): H halfway between the light and the
// direction to the eye, (N.H)^power.
double cornerHighlight(double power) {
    const Vec toEye = normalised({-0.5, -0.5, -0.5});
    const Vec h = normalised({toEye.x, toEye.y, toEye.z - 1});
    return std::pow(-h.z, power);
}

struct Row {
    const char* name;
    std::function<void(HonouredStates&)> draw;
    int x, y;
    Rgb expected;  // before the back buffer stores it
};

const std::vector<Row>& rows() {
    static const std::vector<Row> table = {
        // N.L = 0.5 for both: half of each light's colour.
        {"red and blue directional lights",
         [](HonouredStates& t) {
             t.setMaterial({1, 1, 1, 1});
             t.addDirectionalLight({1, 0, 0, 1}, {0, 0.8660254f, 0.5f});
             t.addDirectionalLight({0, 0, 1, 1}, {0, -0.8660254f, 0.5f});
             t.drawLitQuad();
         },
         32,
         32,
         {127.5, 0, 127.5}},
        // Eight lights head on, each a tenth of white in one pattern of
        // channels: red from all eight, green from the first four, blue from
        // the last two.
        {"eight directional lights",
         [](HonouredStates& t) {
             t.setMaterial({1, 1, 1, 1});
             for (int i = 0; i < 8; ++i)
                 t.addDirectionalLight({0.1f, i < 4 ? 0.1f : 0, i >= 6 ? 0.1f : 0, 1}, {0, 0, 1});
             t.drawLitQuad();
         },
         32,
         32,
         {0.8 * 255, 0.4 * 255, 0.2 * 255}},
        {"lit specular, power 4",
         [](HonouredStates& t) {
             t.dev->SetRenderState(D3DRENDERSTATE_SPECULARENABLE, 1);
             t.setMaterial({0, 0, 0, 1}, {1, 0.5f, 0.25f, 1}, 4);
             t.addDirectionalLight({1, 1, 1, 1}, {0, 0, 1});
             t.drawLitQuad();
         },
         32,
         32,
         {255 * cornerHighlight(4), 127.5 * cornerHighlight(4), 63.75 * cornerHighlight(4)}},
        {"lit specular, power 16, over a diffuse half grey",
         [](HonouredStates& t) {
             t.dev->SetRenderState(D3DRENDERSTATE_SPECULARENABLE, 1);
             t.setMaterial({0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 1}, 16);
             t.addDirectionalLight({1, 1, 1, 1}, {0, 0, 1});
             t.drawLitQuad();
         },
         32,
         32,
         {127.5 + 127.5 * cornerHighlight(16), 127.5 + 127.5 * cornerHighlight(16),
          127.5 + 127.5 * cornerHighlight(16)}},
        {"lit specular with SPECULARENABLE FALSE: no highlight",
         [](HonouredStates& t) {
             t.setMaterial({0, 0, 0, 1}, {1, 1, 1, 1}, 4);
             t.addDirectionalLight({1, 1, 1, 1}, {0, 0, 1});
             t.drawLitQuad();
         },
         32,
         32,
         {0, 0, 0}},
        // The identity projection is affine (w is 1 everywhere), so table
        // fog reads z = 0.5: (0.75 - 0.5) / (0.75 - 0.25) of the colour.
        // By w the quad would be all fog.
        {"linear table fog by z under an affine projection",
         [](HonouredStates& t) {
             t.dev->SetRenderState(D3DRENDERSTATE_FOGENABLE, 1);
             t.dev->SetRenderState(D3DRENDERSTATE_FOGCOLOR, 0x00000000);
             t.dev->SetRenderState(D3DRENDERSTATE_FOGTABLEMODE, D3DFOG_LINEAR);
             t.dev->SetRenderState(D3DRENDERSTATE_FOGTABLESTART, floatBits(0.25f));
             t.dev->SetRenderState(D3DRENDERSTATE_FOGTABLEEND, floatBits(0.75f));
             t.fullQuad(0xFFFFFFFF, 0.5f);
         },
         32,
         32,
         {127.5, 127.5, 127.5}},
        // The left texel is the key: the cleared red shows through it.
        {"colour key on the left texel",
         [](HonouredStates& t) {
             t.dev->SetRenderState(D3DRENDERSTATE_COLORKEYENABLE, 1);
             t.drawKeyedTexels(true);
         },
         16,
         32,
         {255, 0, 0}},
        {"colour key: the other texel is drawn",
         [](HonouredStates& t) {
             t.dev->SetRenderState(D3DRENDERSTATE_COLORKEYENABLE, 1);
             t.drawKeyedTexels(true);
         },
         48,
         32,
         {255, 255, 255}},
        {"colour key set, COLORKEYENABLE FALSE: the key texel is drawn",
         [](HonouredStates& t) { t.drawKeyedTexels(true); },
         16,
         32,
         {132, 130, 132}},
        {"COLORKEYENABLE TRUE on a texture without a key: every texel is drawn",
         [](HonouredStates& t) {
             t.dev->SetRenderState(D3DRENDERSTATE_COLORKEYENABLE, 1);
             t.drawKeyedTexels(false);
         },
         16,
         32,
         {132, 130, 132}},
    };
    return table;
}

TEST_F(HonouredStates, EachStateDrawsWhatItsFormulaGives) {
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.name);
        // Each row starts from the fixture's state.
        TearDown();
        SetUp();
        clear(0);
        row.draw(*this);
        read();
        EXPECT_RGB_NEAR(at(row.x, row.y), stored(row.expected), row.name);
    }
}

}  // namespace
}  // namespace qm::test
