#include "render/render_device.h"

#include <gtest/gtest.h>

#include "platform/recording_device.h"
#include "render/color_grid_buffer.h"

namespace qm {
namespace {

struct Fixture {
    RecordingDevice rec;
    RenderDevice rd{nullptr, &rec, 640, 480};
    Fixture() { rd.create(0, 0, 0); }
};

TEST(RenderDevice, CameraLooksDownNegativeZ) {
    Fixture f;
    f.rd.setEye(0, 0, 1);
    f.rd.setTarget(0, 0, 0);
    f.rd.setRoll(0);
    f.rd.applyCamera();
    const D3DMATRIX& v = f.rec.state().view;
    EXPECT_FLOAT_EQ(v._11, -1);  // right = (-1, 0, 0)
    EXPECT_FLOAT_EQ(v._22, 1);   // up = (0, 1, 0)
    EXPECT_FLOAT_EQ(v._33, -1);  // view = (0, 0, -1)
    EXPECT_FLOAT_EQ(v._41, 0);
    EXPECT_FLOAT_EQ(v._42, 0);
    EXPECT_FLOAT_EQ(v._43, 1);
}

TEST(RenderDevice, LookingStraightUpFallsBackToZ) {
    Fixture f;
    f.rd.setEye(0, 0, 0);
    f.rd.setTarget(0, 5, 0);
    f.rd.setRoll(0);
    f.rd.applyCamera();
    const D3DMATRIX& v = f.rec.state().view;
    EXPECT_FLOAT_EQ(v._11, -1);  // right.x
    EXPECT_FLOAT_EQ(v._32, 1);   // u.z
    EXPECT_FLOAT_EQ(v._23, 1);   // view.y
}

TEST(RenderDevice, ZeroFieldOfViewKeepsProjection) {
    Fixture f;
    const D3DMATRIX before = f.rec.state().projection;
    f.rd.setFieldOfView(0);
    f.rd.setEye(1, 2, 3);
    f.rd.applyCamera();
    EXPECT_EQ(f.rec.state().projection, before);
}

TEST(RenderDevice, GridOfOneCell) {
    EXPECT_EQ(gridIndices(1), (std::vector<uint16_t>{2, 1, 0, 2, 3, 1}));
}

TEST(RenderDevice, SaveAndRestoreTransforms) {
    Fixture f;
    D3DMATRIX w = D3DMATRIX::identity();
    w._41 = 5;
    f.rec.SetTransform(D3DTRANSFORMSTATE_WORLD, w);
    f.rd.saveTransforms();
    EXPECT_EQ(f.rd.stackDepth(), 3u);
    f.rec.SetTransform(D3DTRANSFORMSTATE_WORLD, D3DMATRIX::identity());
    f.rd.restoreTransforms();
    EXPECT_EQ(f.rd.stackDepth(), 0u);
    EXPECT_EQ(f.rec.state().world, w);
}

}  // namespace
}  // namespace qm
