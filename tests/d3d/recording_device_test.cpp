// The recorder keeps a call its checks refuse out of its log and its state,
// and lists it with its result.
#include "d3d/recording_device.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace qm {
namespace {

TEST(RecordingDevice, ARefusedCallIsListedAndChangesNothing) {
    // Each call breaks a different rule: a value outside the vocabulary, the first stage index
    // past the end, a missing buffer, and a call out of order.
    const struct {
        const char* what;
        CallKind kind;
        HRESULT result;
        std::function<HRESULT(RecordingDevice&)> call;
    } cases[] = {
        {"a blend factor that is none", CallKind::SetRenderState, DDERR_INVALIDPARAMS,
         [](RecordingDevice& d) { return d.SetRenderState(D3DRENDERSTATE_SRCBLEND, 0); }},
        {"a stage past the last", CallKind::SetTexture, DDERR_INVALIDPARAMS,
         [](RecordingDevice& d) { return d.SetTexture(kTextureStages, nullptr); }},
        {"a null vertex buffer", CallKind::DrawPrimitiveVB, DDERR_INVALIDPARAMS,
         [](RecordingDevice& d) {
             return d.DrawPrimitiveVB(D3DPT_TRIANGLESTRIP, nullptr, 0, 4, 0);
         }},
        {"EndScene outside a scene", CallKind::EndScene, D3DERR_SCENE_NOT_IN_SCENE,
         [](RecordingDevice& d) { return d.EndScene(); }},
    };
    // A new recorder for each case, so the single refusal counted below can belong to this call
    // alone.
    for (const auto& c : cases) {
        RecordingDevice rec;
        EXPECT_EQ(c.call(rec), c.result) << c.what;
        EXPECT_TRUE(rec.calls().empty()) << c.what;
        // A refused call must leave the defaults in place; a recorder that stored the value before
        // checking it would fail here.
        EXPECT_EQ(rec.state(), DeviceState{}) << c.what;
        ASSERT_EQ(rec.refusals().size(), 1u) << c.what;
        EXPECT_EQ(rec.refusals()[0].kind, c.kind) << c.what;
        EXPECT_NE(rec.describeRefusals(), "") << c.what;
    }
}

// A recorded call is read through the view for its kind, and the wrong view throws instead of
// misreading the arguments.
TEST(RecordingDevice, ACallIsReadThroughTheViewOfItsKind) {
    RecordingDevice rec;
    rec.SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_SRCCOLOR);
    const D3DLVERTEX quad[4] = {};
    rec.DrawPrimitive(D3DPT_TRIANGLEFAN, D3DFVF_LVERTEX, quad, 4, D3DDP_WAIT);
    const RecordedCall& set = rec.calls()[0];
    EXPECT_EQ(set.renderState().name, D3DRENDERSTATE_DESTBLEND);
    EXPECT_EQ(set.renderState().value, uint32_t(D3DBLEND_SRCCOLOR));
    const DrawView draw = rec.calls()[1].draw();
    EXPECT_EQ(draw.primitive, D3DPT_TRIANGLEFAN);
    EXPECT_EQ(draw.fvf, uint32_t(D3DFVF_LVERTEX));
    EXPECT_EQ(draw.flags, uint32_t(D3DDP_WAIT));
    EXPECT_EQ(draw.vertexCount, 4u);
    // The view holds the vertices as bytes: four of 32 bytes each make 128.
    EXPECT_EQ(draw.vertices.size(), sizeof quad);
    // The draw carries the state in force when it was made, including the blend factor set just
    // before.
    EXPECT_EQ(draw.state.render(D3DRENDERSTATE_DESTBLEND), uint32_t(D3DBLEND_SRCCOLOR));
    EXPECT_THROW(set.draw(), std::logic_error);
    EXPECT_THROW(rec.calls()[1].renderState(), std::logic_error);
}

}  // namespace
}  // namespace qm
