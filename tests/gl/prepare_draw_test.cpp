// Preparing draws on the GL device: a prepare changes no pixel, no depth
// value and no state the program can read, keeps the order of the draws
// batched before it, and does its work once per combination.
#include <gtest/gtest.h>

#include <vector>

#include "d3d/device_state.h"
#include "d3d/draw_signature.h"
#include "gl/gl_device.h"
#include "tests/gl/gl_fixture.h"
#include "tests/support/state_expectations.h"

namespace qm::test {
namespace {

using texture_shape::kHeightPow2;
using texture_shape::kNone;
using texture_shape::kPresent;
using texture_shape::kWidthPow2;

// Signatures far from the fixture's states: every primitive, blending that
// would show, depth writes that would hide the next quad, two stages, a
// lit draw, fog, and textures of shapes no texture of the fixture has.
std::vector<DrawSignature> farSignatures() {
    std::vector<DrawSignature> out;
    const D3DPRIMITIVETYPE types[] = {D3DPT_POINTLIST, D3DPT_LINESTRIP, D3DPT_TRIANGLEFAN};
    for (D3DPRIMITIVETYPE type : types) {
        DeviceState s;
        s.renderStates[D3DRENDERSTATE_ZENABLE] = 1;
        s.renderStates[D3DRENDERSTATE_ZWRITEENABLE] = 1;
        s.renderStates[D3DRENDERSTATE_ZFUNC] = D3DCMP_ALWAYS;
        s.renderStates[D3DRENDERSTATE_ALPHABLENDENABLE] = 1;
        s.renderStates[D3DRENDERSTATE_SRCBLEND] = D3DBLEND_ONE;
        s.renderStates[D3DRENDERSTATE_DESTBLEND] = D3DBLEND_ONE;
        s.renderStates[D3DRENDERSTATE_CULLMODE] = D3DCULL_NONE;
        s.renderStates[D3DRENDERSTATE_FOGENABLE] = 1;
        s.lightStates[D3DLIGHTSTATE_FOGMODE] = D3DFOG_LINEAR;
        s.stageStates[0][D3DTSS_COLOROP] = D3DTOP_ADD;
        s.stageStates[0][D3DTSS_ADDRESS] = D3DTADDRESS_MIRROR;
        s.stageStates[1][D3DTSS_COLOROP] = D3DTOP_MODULATE;
        s.stageStates[1][D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        s.stageStates[1][D3DTSS_MAGFILTER] = D3DTFG_LINEAR;
        out.push_back(drawSignature(s, type, D3DFVF_LVERTEX, 0, {kPresent, kPresent | kWidthPow2}));
        out.push_back(drawSignature(s, type, D3DFVF_VERTEX, 0, {kPresent | kHeightPow2, kNone}));
    }
    return out;
}

class PrepareDrawTest : public GlFixture {
  protected:
    // Two overlapping quads, the second behind the first where it is not
    // blended; with `prepare`, the far signatures are prepared between the
    // two, while the first is still batched.
    std::vector<uint8_t> drawScene(bool prepare, std::vector<bool>* worked = nullptr) {
        Direct3DTexture* red = solidTexture(0xFF0000);
        clear(0x102030);
        dev->BeginScene();
        dev->SetRenderState(D3DRENDERSTATE_ZENABLE, 1);
        dev->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, 1);
        dev->SetRenderState(D3DRENDERSTATE_ZFUNC, D3DCMP_LESSEQUAL);
        dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        dev->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        dev->SetTexture(0, red);
        drawStrip(quad(8, 8, 40, 40, 0.5f, 0xFFFFFFFF));
        if (prepare) {
            const DeviceState before = readDeviceState(*dev);
            for (const DrawSignature& s : farSignatures()) {
                const bool did = dev->PrepareDraw(s);
                if (worked) worked->push_back(did);
            }
            EXPECT_TRUE(sameState(readDeviceState(*dev), before));
        }
        // Half in front of the first quad, half behind it: a depth value
        // written by a prepare would hide it, a blend left on would show.
        dev->SetTexture(0, nullptr);
        drawStrip(quad(24, 24, 56, 56, 0.6f, 0xFF00FF00));
        drawStrip(quad(30, 2, 60, 20, 0.4f, 0xFF0000FF));
        dev->EndScene();
        read();
        return pixels;
    }
};

TEST_F(PrepareDrawTest, ChangesNoPixelNorDepthNorState) {
    const std::vector<uint8_t> plain = drawScene(false);
    std::vector<bool> worked;
    const std::vector<uint8_t> prepared = drawScene(true, &worked);
    EXPECT_EQ(prepared, plain);
    // Each far signature is a combination the device had not met.
    EXPECT_EQ(worked, std::vector<bool>(farSignatures().size(), true));
    // The picture is the one the quads make: the first red, the second green
    // where it is in front, red where behind.
    EXPECT_RGB_NEAR(at(16, 16), (Rgb{255, 0, 0}), "first quad");
    EXPECT_RGB_NEAR(at(48, 48), (Rgb{0, 255, 0}), "second quad alone");
    EXPECT_RGB_NEAR(at(32, 32), (Rgb{255, 0, 0}), "second quad behind the first");
    EXPECT_RGB_NEAR(at(4, 50), (Rgb{16, 32, 48}), "background");
}

TEST_F(PrepareDrawTest, WorksOncePerCombination) {
    auto* gl = static_cast<GlDevice*>(dev);
    const DrawSignature far = farSignatures().back();
    EXPECT_TRUE(dev->PrepareDraw(far));
    EXPECT_FALSE(dev->PrepareDraw(far));
    EXPECT_EQ(gl->counters().preparedDraws, 1u);

    // A combination a draw has already used needs no preparing.
    clear(0);
    dev->BeginScene();
    fullQuad(0xFF808080);
    dev->EndScene();
    DeviceState s = readDeviceState(*dev);
    const DrawSignature drawn =
        drawSignature(s, D3DPT_TRIANGLESTRIP, D3DFVF_LVERTEX, 0, {kNone, kNone});
    EXPECT_FALSE(dev->PrepareDraw(drawn));
    EXPECT_EQ(gl->counters().preparedDraws, 1u);
}

}  // namespace
}  // namespace qm::test
