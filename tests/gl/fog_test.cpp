#include "tests/gl/gl_fixture.h"

namespace qm::test {
namespace {

// The camera's projection: 90 degrees, near 1, far 100, so w is the
// eye-space depth.
D3DMATRIX projection() {
    const float q = 100.0f / 99.0f;
    D3DMATRIX p{};
    p._11 = 1;
    p._22 = 1;
    p._33 = q;
    p._34 = 1;
    p._43 = -q;
    return p;
}

// Linear table fog on the device: enabled, colour, start and end.
void setTableFog(Direct3DDevice* dev, D3DCOLOR colour, float start, float end) {
    dev->SetRenderState(D3DRENDERSTATE_FOGENABLE, 1);
    dev->SetRenderState(D3DRENDERSTATE_FOGCOLOR, colour);
    dev->SetRenderState(D3DRENDERSTATE_FOGTABLEMODE, D3DFOG_LINEAR);
    dev->SetRenderState(D3DRENDERSTATE_FOGTABLESTART, floatBits(start));
    dev->SetRenderState(D3DRENDERSTATE_FOGTABLEEND, floatBits(end));
}

double linearFog(double d, double start, double end) {
    return std::clamp((end - d) / (end - start), 0.0, 1.0);
}

Rgb fogged(const Rgb& colour, const Rgb& fog, double f) {
    return {fog.r + (colour.r - fog.r) * f, fog.g + (colour.g - fog.g) * f,
            fog.b + (colour.b - fog.b) * f};
}

struct FogCase {
    const char* name;
    bool table;
    bool range;
    float cx, cz;  // eye-space centre of a small quad facing the camera
    uint32_t mode = D3DFOG_LINEAR;
};

// The fog factor of a formula at distance d: linear from 2 to 9, or
// exponential with density 0.2.
double fogFactor(uint32_t mode, double d) {
    const double density = 0.2;
    if (mode == D3DFOG_EXP) return std::exp(-density * d);
    if (mode == D3DFOG_EXP2) return std::exp(-(density * d) * (density * d));
    return linearFog(d, 2, 9);
}

class Fog : public GlFixture, public ::testing::WithParamInterface<FogCase> {};

TEST_P(Fog, BlendsTowardsTheFogColourByDistance) {
    const FogCase& c = GetParam();
    const float start = 2, end = 9, density = 0.2f;
    const D3DCOLOR colour = 0x00FFFFFF, fogColour = 0x00204080;
    clear(0);
    dev->SetTransform(D3DTRANSFORMSTATE_PROJECTION, projection());
    dev->SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
    dev->SetRenderState(D3DRENDERSTATE_FOGENABLE, 1);
    dev->SetRenderState(D3DRENDERSTATE_FOGCOLOR, fogColour);
    dev->SetRenderState(D3DRENDERSTATE_RANGEFOGENABLE, c.range);
    if (c.table) {
        dev->SetRenderState(D3DRENDERSTATE_FOGTABLEMODE, c.mode);
        dev->SetRenderState(D3DRENDERSTATE_FOGTABLESTART, floatBits(start));
        dev->SetRenderState(D3DRENDERSTATE_FOGTABLEEND, floatBits(end));
        dev->SetRenderState(D3DRENDERSTATE_FOGTABLEDENSITY, floatBits(density));
    } else {
        dev->SetLightState(D3DLIGHTSTATE_FOGMODE, c.mode);
        dev->SetLightState(D3DLIGHTSTATE_FOGSTART, floatBits(start));
        dev->SetLightState(D3DLIGHTSTATE_FOGEND, floatBits(end));
        dev->SetLightState(D3DLIGHTSTATE_FOGDENSITY, floatBits(density));
    }
    // A quad 0.2 wide around (cx, 0, cz): every vertex at nearly the same
    // distance, so the centre pixel shows the fog of the centre point.
    const float h = 0.1f * c.cz / 4;
    const D3DLVERTEX v[4] = {{c.cx - h, h, c.cz, 0, colour, 0, 0, 0},
                             {c.cx + h, h, c.cz, 0, colour, 0, 0, 0},
                             {c.cx - h, -h, c.cz, 0, colour, 0, 0, 0},
                             {c.cx + h, -h, c.cz, 0, colour, 0, 0, 0}};
    dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_LVERTEX, v, 4, 0);
    read();
    // Range fog counts the distance from the eye, and only for vertex fog.
    const double d = c.range && !c.table ? std::hypot(double(c.cx), double(c.cz)) : c.cz;
    const double f = fogFactor(c.mode, d);
    const int px = int(std::lround((c.cx / c.cz + 1) * kSize / 2));
    EXPECT_RGB_NEAR(at(px, kSize / 2), stored(fogged(rgbOf(colour), rgbOf(fogColour), f)), c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, Fog,
    ::testing::Values(
        FogCase{"TableNear", true, false, 0, 1.5f}, FogCase{"TableMiddle", true, false, 0, 4},
        FogCase{"TableFar", true, false, 0, 10}, FogCase{"TableIgnoresRange", true, true, 3, 4},
        FogCase{"VertexDepth", false, false, 3, 4}, FogCase{"VertexRange", false, true, 3, 4},
        FogCase{"VertexMiddle", false, false, 0, 6},
        FogCase{"TableExp", true, false, 0, 4, D3DFOG_EXP},
        FogCase{"TableExpSquared", true, false, 0, 4, D3DFOG_EXP2},
        FogCase{"VertexExp", false, false, 3, 4, D3DFOG_EXP},
        FogCase{"VertexExpSquared", false, true, 3, 5, D3DFOG_EXP2}),
    [](const auto& info) { return std::string(info.param.name); });

// Table fog is worked out per pixel: along a floor that recedes from 2 to
// 8, each row has the fog of its own depth, not a blend of the corners'.
TEST_F(GlFixture, TableFogFollowsDepthPerPixel) {
    clear(0);
    dev->SetTransform(D3DTRANSFORMSTATE_PROJECTION, projection());
    dev->SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
    setTableFog(dev, 0, 2.0f, 6.0f);
    // A floor at y = -1 from z = 2 to z = 8.
    const D3DLVERTEX v[4] = {{-20, -1, 8, 0, 0x00FFFFFF, 0, 0, 0},
                             {20, -1, 8, 0, 0x00FFFFFF, 0, 0, 0},
                             {-20, -1, 2, 0, 0x00FFFFFF, 0, 0, 0},
                             {20, -1, 2, 0, 0x00FFFFFF, 0, 0, 0}};
    dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_LVERTEX, v, 4, 0);
    read();
    // Screen row y shows the floor where -1 / z is the row's ndc height.
    for (int y : {37, 39, 41, 43, 45}) {
        const double ndc = 1 - (y + 0.0) / (kSize / 2.0);  // row centre in ndc
        const double z = -1 / ndc;
        const double f = linearFog(z, 2, 6);
        EXPECT_RGB_NEAR(at(32, y), stored({255 * f, 255 * f, 255 * f}), "row " + std::to_string(y));
    }
}

// A closed fog range (end at or before start, as a scene's closing fog
// reaches) fogs everything beyond it.
TEST_F(GlFixture, ClosedFogRangeFogsEverything) {
    for (float end : {0.0f, -2.85f}) {
        clear(0);
        dev->SetTransform(D3DTRANSFORMSTATE_PROJECTION, projection());
        dev->SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
        setTableFog(dev, 0, 0.0f, end);
        const D3DLVERTEX v[4] = {{-2, 2, 2, 0, 0x00FFFFFF, 0, 0, 0},
                                 {2, 2, 2, 0, 0x00FFFFFF, 0, 0, 0},
                                 {-2, -2, 2, 0, 0x00FFFFFF, 0, 0, 0},
                                 {2, -2, 2, 0, 0x00FFFFFF, 0, 0, 0}};
        dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_LVERTEX, v, 4, 0);
        read();
        EXPECT_RGB_NEAR(at(32, 32), Rgb{}, "end " + std::to_string(end));
    }
}

TEST_F(GlFixture, FogOffLeavesColours) {
    clear(0);
    dev->SetTransform(D3DTRANSFORMSTATE_PROJECTION, projection());
    dev->SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
    dev->SetRenderState(D3DRENDERSTATE_FOGENABLE, 0);
    dev->SetRenderState(D3DRENDERSTATE_FOGTABLEMODE, D3DFOG_LINEAR);
    dev->SetRenderState(D3DRENDERSTATE_FOGTABLEEND, floatBits(0.5f));
    const D3DLVERTEX v[4] = {{-4, 4, 4, 0, 0x00FFFFFF, 0, 0, 0},
                             {4, 4, 4, 0, 0x00FFFFFF, 0, 0, 0},
                             {-4, -4, 4, 0, 0x00FFFFFF, 0, 0, 0},
                             {4, -4, 4, 0, 0x00FFFFFF, 0, 0, 0}};
    dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_LVERTEX, v, 4, 0);
    read();
    EXPECT_RGB_NEAR(at(32, 32), (Rgb{255, 255, 255}), "no fog");
}

}  // namespace
}  // namespace qm::test
