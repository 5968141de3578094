// Which signatures can make a run of passes a device may fold: an opaque
// first pass, then passes blended onto it in one of the two ways the fold
// computes, all with one stage and nothing that reads or writes depth.
#include "d3d/draw_chain.h"

#include <gtest/gtest.h>

#include <functional>

namespace qm {
namespace {

constexpr uint8_t kSquare =
    texture_shape::kPresent | texture_shape::kWidthPow2 | texture_shape::kHeightPow2;

// One textured stage, no depth, dithered, opaque.
DeviceState passState() {
    DeviceState s;
    s.renderStates[D3DRENDERSTATE_ZENABLE] = 0;
    s.renderStates[D3DRENDERSTATE_DITHERENABLE] = 1;
    // On although the plain pass carries no highlight: the case "with a highlight" then differs
    // from the opaque one by the highlight argument alone.
    s.renderStates[D3DRENDERSTATE_SPECULARENABLE] = 1;
    s.renderStates[D3DRENDERSTATE_CULLMODE] = D3DCULL_NONE;
    s.stageStates[0][D3DTSS_COLOROP] = D3DTOP_MODULATE;
    s.stageStates[0][D3DTSS_COLORARG1] = D3DTA_TEXTURE;
    // A disabled stage ends the evaluation, which leaves stage 0 as the single stage of the pass.
    s.stageStates[1][D3DTSS_COLOROP] = D3DTOP_DISABLE;
    return s;
}

// Turns blending on together with setting the factors, since a signature drops the factors while
// blending is off.
void blend(DeviceState& s, uint32_t src, uint32_t dest) {
    s.renderStates[D3DRENDERSTATE_ALPHABLENDENABLE] = 1;
    s.renderStates[D3DRENDERSTATE_SRCBLEND] = src;
    s.renderStates[D3DRENDERSTATE_DESTBLEND] = dest;
}

// The defaults describe the plain pass: a pre-lit triangle strip without a highlight, a square
// texture in stage 0 and none in stage 1. A case overrides just the argument it is about.
DrawSignature signatureOf(const DeviceState& s, uint32_t fvf = D3DFVF_LVERTEX,
                          bool highlight = false, D3DPRIMITIVETYPE type = D3DPT_TRIANGLESTRIP) {
    return drawSignature(s, type, fvf, 0, {kSquare, texture_shape::kNone}, highlight);
}

// The signature is held as a function, so it is built when the test runs and not while the table
// is initialised.
struct HeadCase {
    const char* what;
    std::function<DrawSignature()> signature;
    bool heads;
};

// Each refused case departs from the opaque pass in one respect, so the name printed on failure
// points at the rule that broke.
const HeadCase kHeads[] = {
    {"opaque textured pass", [] { return signatureOf(passState()); }, true},
    {"lit pass", [] { return signatureOf(passState(), D3DFVF_VERTEX); }, true},
    {"blended",
     [] {
         DeviceState s = passState();
         // Adding is a blend a later pass may use, but the first pass must be opaque because
         // nothing of the run lies beneath it yet.
         blend(s, D3DBLEND_ONE, D3DBLEND_ONE);
         return signatureOf(s);
     },
     false},
    {"depth tested",
     [] {
         DeviceState s = passState();
         s.renderStates[D3DRENDERSTATE_ZENABLE] = 1;
         return signatureOf(s);
     },
     false},
    {"with a highlight", [] { return signatureOf(passState(), D3DFVF_LVERTEX, true); }, false},
    {"not dithered",
     [] {
         DeviceState s = passState();
         s.renderStates[D3DRENDERSTATE_DITHERENABLE] = 0;
         return signatureOf(s);
     },
     false},
    {"fogged",
     [] {
         DeviceState s = passState();
         s.renderStates[D3DRENDERSTATE_FOGENABLE] = 1;
         return signatureOf(s);
     },
     false},
    {"two stages",
     [] {
         DeviceState s = passState();
         // Switching stage 1 on is enough to refuse the pass, even though no texture is set there.
         s.stageStates[1][D3DTSS_COLOROP] = D3DTOP_MODULATE;
         return signatureOf(s);
     },
     false},
    {"lines", [] { return signatureOf(passState(), D3DFVF_LVERTEX, false, D3DPT_LINELIST); },
     false},
};

TEST(DrawChain, WhichSignaturesHeadARun) {
    for (const HeadCase& c : kHeads)
        EXPECT_EQ(chainHeadSignature(c.signature()), c.heads) << c.what;
}

// A case starts from a pass that would follow the head, then spoils or varies it through change or
// through fvf.
struct FollowerCase {
    const char* what;
    std::function<void(DeviceState&)> change;  // on an added pass
    uint32_t fvf;
    bool follows;
};

const FollowerCase kFollowers[] = {
    {"added", [](DeviceState&) {}, D3DFVF_LVERTEX, true},
    {"twice the product", [](DeviceState& s) { blend(s, D3DBLEND_DESTCOLOR, D3DBLEND_SRCCOLOR); },
     D3DFVF_LVERTEX, true},
    {"another blend", [](DeviceState& s) { blend(s, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA); },
     D3DFVF_LVERTEX, false},
    {"opaque", [](DeviceState& s) { s.renderStates[D3DRENDERSTATE_ALPHABLENDENABLE] = 0; },
     D3DFVF_LVERTEX, false},
    {"culled otherwise",
     [](DeviceState& s) { s.renderStates[D3DRENDERSTATE_CULLMODE] = D3DCULL_CCW; }, D3DFVF_LVERTEX,
     false},
    {"shaded flat",
     [](DeviceState& s) { s.renderStates[D3DRENDERSTATE_SHADEMODE] = D3DSHADE_FLAT; },
     D3DFVF_LVERTEX, false},
    {"lit where the first is not", [](DeviceState&) {}, D3DFVF_VERTEX, false},
    {"depth tested", [](DeviceState& s) { s.renderStates[D3DRENDERSTATE_ZENABLE] = 1; },
     D3DFVF_LVERTEX, false},
};

// Following is judged against a particular head: culling, shading and lighting must agree with it,
// while the blend must be one of the two accepted pairs.
TEST(DrawChain, WhichSignaturesFollowAHead) {
    const DrawSignature head = signatureOf(passState());
    for (const FollowerCase& c : kFollowers) {
        DeviceState s = passState();
        // Must come before change, which may replace these factors or turn blending off again, as
        // the "opaque" case does.
        blend(s, D3DBLEND_ONE, D3DBLEND_ONE);
        c.change(s);
        EXPECT_EQ(chainFollowerSignature(head, signatureOf(s, c.fvf)), c.follows) << c.what;
    }
}

}  // namespace
}  // namespace qm
