/*
 * Checks what the depth test, depth writes and culling let through, by drawing and then looking at
 * single pixels. The depth tests draw two overlapping quads, and the colour left at the centre
 * tells whether the second passed against the depth left there. The culling tests turn the depth
 * test off, so that only winding can remove a triangle. A threshold of 128 is enough because each
 * drawn colour channel is either full or zero.
 */
#include "tests/gl/gl_fixture.h"

namespace qm::test {
namespace {

// The new quad's depth stands on the left of the comparison and the buffer's on the right. ALWAYS
// falls to the default, and so would an unknown value.
bool passes(uint32_t func, float incoming, float stored) {
    switch (func) {
        case D3DCMP_NEVER:
            return false;
        case D3DCMP_LESS:
            return incoming < stored;
        case D3DCMP_EQUAL:
            return incoming == stored;
        case D3DCMP_LESSEQUAL:
            return incoming <= stored;
        case D3DCMP_GREATER:
            return incoming > stored;
        case D3DCMP_NOTEQUAL:
            return incoming != stored;
        case D3DCMP_GREATEREQUAL:
            return incoming >= stored;
        default:
            return true;
    }
}

struct DepthCase {
    const char* name;
    uint32_t func;
    float first, second;  // z of the red quad, then of the green one
};

class DepthTest : public GlFixture, public ::testing::WithParamInterface<DepthCase> {};

// Red is drawn first with the test ALWAYS; green second with the case's
// function. z values are exact in 16 bits (multiples of 1/4).
TEST_P(DepthTest, SecondQuadPassesByTheFunction) {
    const DepthCase& c = GetParam();
    clear(0);
    dev->SetRenderState(D3DRENDERSTATE_ZENABLE, 1);
    dev->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, 1);
    // ALWAYS lets red in whatever depth the clear left, so green is then compared with c.first.
    dev->SetRenderState(D3DRENDERSTATE_ZFUNC, D3DCMP_ALWAYS);
    fullQuad(0x00FF0000, c.first);
    dev->SetRenderState(D3DRENDERSTATE_ZFUNC, c.func);
    fullQuad(0x0000FF00, c.second);
    read();
    // GreaterBehind tests 0.75 > 0.5 and expects green; with the arguments swapped it would expect
    // red.
    const bool green = passes(c.func, c.second, c.first);
    EXPECT_EQ(at(32, 32).g > 128, green) << c.name;
    EXPECT_EQ(at(32, 32).r > 128, !green) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Functions, DepthTest,
    ::testing::Values(DepthCase{"LessEqualOnEqual", D3DCMP_LESSEQUAL, 0.5f, 0.5f},
                      DepthCase{"LessEqualBehind", D3DCMP_LESSEQUAL, 0.5f, 0.75f},
                      DepthCase{"LessOnEqual", D3DCMP_LESS, 0.5f, 0.5f},
                      DepthCase{"LessInFront", D3DCMP_LESS, 0.5f, 0.25f},
                      DepthCase{"GreaterBehind", D3DCMP_GREATER, 0.5f, 0.75f},
                      DepthCase{"GreaterInFront", D3DCMP_GREATER, 0.5f, 0.25f},
                      DepthCase{"EqualOnEqual", D3DCMP_EQUAL, 0.25f, 0.25f},
                      DepthCase{"NeverInFront", D3DCMP_NEVER, 0.5f, 0.25f},
                      DepthCase{"AlwaysBehind", D3DCMP_ALWAYS, 0.25f, 0.75f}),
    [](const auto& info) { return std::string(info.param.name); });

struct WriteCase {
    const char* name;
    uint32_t zEnable, zWrite;
    bool blueHidden;  // blue at 0.5 with LESS after red at 0.25
};

class DepthWrite : public GlFixture, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(DepthWrite, OnlyAnEnabledWrittenQuadHidesWhatIsBehind) {
    const WriteCase& c = GetParam();
    clear(0);
    dev->SetRenderState(D3DRENDERSTATE_ZFUNC, D3DCMP_LESS);
    dev->SetRenderState(D3DRENDERSTATE_ZENABLE, c.zEnable);
    dev->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, c.zWrite);
    fullQuad(0x00FF0000, 0.25f);
    // Both states come back on so that blue is really tested: with the depth test off it would
    // cover red in every case. Where red wrote no depth, blue at 0.5 meets only the cleared depth
    // and shows.
    dev->SetRenderState(D3DRENDERSTATE_ZENABLE, 1);
    dev->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, 1);
    fullQuad(0x000000FF, 0.5f);
    read();
    EXPECT_EQ(at(32, 32).b < 128, c.blueHidden) << c.name;
}

// ZOff keeps ZWRITEENABLE at 1 to show that writing depth needs ZENABLE as well.
INSTANTIATE_TEST_SUITE_P(Writes, DepthWrite,
                         ::testing::Values(WriteCase{"Written", 1, 1, true},
                                           WriteCase{"NotWritten", 1, 0, false},
                                           WriteCase{"ZOff", 0, 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct CullCase {
    const char* name;
    uint32_t mode;
    bool clockwise;  // winding on the y-down screen
    bool drawn;
};

class Cull : public GlFixture, public ::testing::WithParamInterface<CullCase> {};

TEST_P(Cull, RemovesTrianglesByScreenWinding) {
    const CullCase& c = GetParam();
    clear(0);
    dev->SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
    dev->SetRenderState(D3DRENDERSTATE_CULLMODE, c.mode);
    // Screen (8, 8) -> (56, 8) -> (8, 56) turns clockwise with y down.
    D3DLVERTEX v[3] = {{ndcX(8), ndcY(8), 0.5f, 0, 0x00FFFFFF, 0, 0, 0},
                       {ndcX(56), ndcY(8), 0.5f, 0, 0x00FFFFFF, 0, 0, 0},
                       {ndcX(8), ndcY(56), 0.5f, 0, 0x00FFFFFF, 0, 0, 0}};
    // Swapping two corners reverses the winding but covers the same area, so (16, 16) is inside
    // either way: 16 + 16 is less than 64, the sum of x and y along the slanted edge.
    if (!c.clockwise) std::swap(v[1], v[2]);
    dev->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_LVERTEX, v, 3, 0);
    read();
    EXPECT_EQ(at(16, 16).r > 128, c.drawn) << c.name;
}

// CW and CCW each meet both windings, so a reversed sense, or culling everything or nothing, would
// fail.
INSTANTIATE_TEST_SUITE_P(Modes, Cull,
                         ::testing::Values(CullCase{"NoneClockwise", D3DCULL_NONE, true, true},
                                           CullCase{"NoneCounter", D3DCULL_NONE, false, true},
                                           CullCase{"CwClockwise", D3DCULL_CW, true, false},
                                           CullCase{"CwCounter", D3DCULL_CW, false, true},
                                           CullCase{"CcwClockwise", D3DCULL_CCW, true, true},
                                           CullCase{"CcwCounter", D3DCULL_CCW, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A strip's second triangle runs the other way round in vertex order, yet
// counts with the winding of the first.
TEST_F(GlFixture, StripKeepsOneWindingForAllItsTriangles) {
    // The corners run top left, top right, bottom left, bottom right. Taken as listed, the last
    // three turn counter-clockwise, so culling by plain vertex order would drop the lower right
    // half under CCW and keep it under CW.
    clear(0);
    dev->SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
    dev->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_CCW);
    drawStrip(quad(0, 0, 64, 64, 0.5f, 0x00FFFFFF));  // clockwise: kept
    read();
    EXPECT_GT(at(5, 5).r, 128);    // first triangle
    EXPECT_GT(at(58, 58).r, 128);  // second triangle
    // Without this clear the white of the first strip would remain where the second is culled, and
    // the dark checks would fail.
    clear(0);
    dev->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_CW);
    drawStrip(quad(0, 0, 64, 64, 0.5f, 0x00FFFFFF));
    read();
    EXPECT_LT(at(5, 5).r, 128);
    EXPECT_LT(at(58, 58).r, 128);
}

}  // namespace
}  // namespace qm::test
