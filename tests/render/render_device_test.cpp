/*
 * Drives RenderDevice against a RecordingDevice, which keeps both the resulting device state and
 * the calls that led to it. Tests either compare the state after create or applyCamera, or clear
 * the recorded calls and inspect what one operation sends. Capabilities and forced failures are
 * set on the recorder before the step that should meet them, and failures come back as FatalError
 * texts. The colour and normal grids are checked on the same device, for their index order, counts
 * and draw flags.
 */
#include "render/render_device.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "base/fatal.h"
#include "base/math_constants.h"
#include "d3d/recording_device.h"
#include "render/color_grid_buffer.h"
#include "render/normal_grid_buffer.h"

namespace qm {
namespace {

// A device that has already been through create. The recorder is declared before rd because rd is
// built with its address, and members are destroyed in reverse order, so the recorder outlives its
// user.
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
    // The last row holds minus the dot product of the eye with each axis. Here that is -((0, 0, 1)
    // . (0, 0, -1)) = 1, and 0 for the other two axes.
    EXPECT_FLOAT_EQ(v._43, 1);
}

TEST(RenderDevice, LookingStraightUpFallsBackToZ) {
    Fixture f;
    f.rd.setEye(0, 0, 0);
    // The view direction is (0, 1, 0), the same as the up vector for roll 0, so no perpendicular
    // part is left to build the camera from. The z axis takes its place, and up x view = (0, 0, 1)
    // x (0, 1, 0) gives right = (-1, 0, 0).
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
    // The projection scale is the cotangent of half the angle, which has no value at zero, so
    // applyCamera has to leave the projection that create set.
    f.rd.setFieldOfView(0);
    f.rd.setEye(1, 2, 3);
    f.rd.applyCamera();
    EXPECT_EQ(f.rec.state().projection, before);
}

TEST(RenderDevice, GridOfOneCell) {
    // One cell has four vertices, 0 and 1 in the first row and 2 and 3 in the second. The two
    // triangles share the edge between 1 and 2.
    EXPECT_EQ(gridIndices(1), (std::vector<uint16_t>{2, 1, 0, 2, 3, 1}));
}

TEST(RenderDevice, SaveAndRestoreTransforms) {
    Fixture f;
    D3DMATRIX w = D3DMATRIX::identity();
    w._41 = 5;
    f.rec.SetTransform(D3DTRANSFORMSTATE_WORLD, w);
    f.rd.saveTransforms();
    // World, view and projection take one entry each, and restoreTransforms must pop the three of
    // them.
    EXPECT_EQ(f.rd.stackDepth(), 3u);
    f.rec.SetTransform(D3DTRANSFORMSTATE_WORLD, D3DMATRIX::identity());
    f.rd.restoreTransforms();
    EXPECT_EQ(f.rd.stackDepth(), 0u);
    EXPECT_EQ(f.rec.state().world, w);
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

// What a created device draws with: the fixed-function defaults plus the
// program's own choices (texture times diffuse, bilinear filtering, additive
// blending when it is turned on, dithering, specular, clockwise culling, the
// one material and white ambient light).
DeviceState createdState(uint32_t materialHandle) {
    // The comparison covers the whole state, so anything that create sets beyond the lines below
    // shows up as a difference. A new state in create needs its line here.
    DeviceState s;
    s.stageStates[0][D3DTSS_COLORARG1] = D3DTA_TEXTURE;
    s.stageStates[0][D3DTSS_COLORARG2] = D3DTA_DIFFUSE;
    s.stageStates[0][D3DTSS_COLOROP] = D3DTOP_MODULATE;
    s.stageStates[0][D3DTSS_MINFILTER] = D3DTFN_LINEAR;
    s.stageStates[0][D3DTSS_MAGFILTER] = D3DTFG_LINEAR;
    s.stageStates[1][D3DTSS_MINFILTER] = D3DTFN_LINEAR;  // the second stage filters alike
    s.stageStates[1][D3DTSS_MAGFILTER] = D3DTFG_LINEAR;
    s.renderStates[D3DRENDERSTATE_DITHERENABLE] = 1;
    s.renderStates[D3DRENDERSTATE_SPECULARENABLE] = 1;
    // Source and target are added at full weight. The state that enables blending is not listed,
    // so it must keep its default after create.
    s.renderStates[D3DRENDERSTATE_SRCBLEND] = D3DBLEND_ONE;
    s.renderStates[D3DRENDERSTATE_DESTBLEND] = D3DBLEND_ONE;
    s.renderStates[D3DRENDERSTATE_CULLMODE] = D3DCULL_CW;
    s.lightStates[D3DLIGHTSTATE_MATERIAL] = materialHandle;
    s.lightStates[D3DLIGHTSTATE_AMBIENT] = 0x00FFFFFF;
    return s;
}

TEST(RenderDeviceCreate, StatesTheProgramDrawsWith) {
    RecordingDevice rec;
    RenderDevice rd{nullptr, &rec, 640, 480};
    rd.create(0, 0, 0);
    EXPECT_NE(rd.materialHandle, 0u);
    // The handle is given out by the device, so the expected state takes it from rd instead of a
    // fixed number.
    DeviceState expected = createdState(rd.materialHandle);
    // The camera is checked below; compare everything else.
    expected.view = rec.state().view;
    expected.projection = rec.state().projection;
    EXPECT_EQ(rec.state(), expected) << stateDifferences(rec.state(), expected);
    EXPECT_TRUE(rec.refusals().empty());
}

TEST(RenderDeviceCreate, MaterialAndDefaultCamera) {
    RecordingDevice rec;
    RenderDevice rd{nullptr, &rec, 640, 480};
    rd.create(0, 0, 0);
    const auto materials = rec.callsOf(CallKind::SetMaterial);
    ASSERT_EQ(materials.size(), 1u);
    EXPECT_EQ(materials[0]->material.diffuse.r, 1.0f);
    EXPECT_EQ(materials[0]->material.ambient.b, 1.0f);

    // Default camera: eye (0, 0, -2.5), target 0, roll 0, fov pi/2, planes 10 and 500.
    const D3DMATRIX& v = rec.state().view;
    EXPECT_FLOAT_EQ(v._11, 1);
    EXPECT_FLOAT_EQ(v._33, 1);
    // The eye lies at z = -2.5 and the view axis is (0, 0, 1), so the offset is -(-2.5 * 1) = 2.5.
    EXPECT_FLOAT_EQ(v._43, 2.5f);
    const D3DMATRIX& p = rec.state().projection;
    // Far over far minus near, 500 / 490 or about 1.0204. With _43 = -10 q and a divide by z,
    // depth 10 maps to 0 and depth 500 to q * 490 / 500 = 1.
    const float q = 500.0f / (500.0f - 10.0f);
    EXPECT_NEAR(p._11, 1.0f, 1e-6);  // cot(pi/4)
    EXPECT_FLOAT_EQ(p._33, q);
    EXPECT_FLOAT_EQ(p._34, 1);
    EXPECT_FLOAT_EQ(p._43, -q * 10.0f);
    EXPECT_EQ(rd.clearRect.x2, 640);
    EXPECT_EQ(rd.clearRect.y2, 480);

    const auto vps = rec.callsOf(CallKind::SetViewport2);
    ASSERT_EQ(vps.size(), 1u);
    EXPECT_EQ(vps[0]->viewport.dwSize, 44u);
    EXPECT_EQ(vps[0]->viewport.dwWidth, 640u);
    // The clip rectangle starts at -1 and is 2 wide, so x runs from -1 to 1, the range that
    // projected points have after the divide.
    EXPECT_EQ(vps[0]->viewport.dvClipX, -1.0f);
    EXPECT_EQ(vps[0]->viewport.dvClipY, 1.0f);
    EXPECT_EQ(vps[0]->viewport.dvClipWidth, 2.0f);
    EXPECT_EQ(vps[0]->viewport.dvMaxZ, 1.0f);
}

// The capabilities that the recorder reports. The last two rows alternate true and false, so a
// flag copied from its neighbour would be noticed.
struct CapsCase {
    bool multiTexture, fogTable, fogVertex, fogRange;
};

TEST(RenderDeviceCreate, CapabilityFlagsFollowTheDevice) {
    const std::vector<CapsCase> cases = {
        {true, true, true, true},
        {false, false, false, false},
        {true, false, true, false},
        {false, true, false, true},
    };
    for (const CapsCase& c : cases) {
        RecordingDevice rec;
        rec.caps.multiTexture = c.multiTexture;
        rec.caps.fogTable = c.fogTable;
        rec.caps.fogVertex = c.fogVertex;
        rec.caps.fogRange = c.fogRange;
        RenderDevice rd{nullptr, &rec, 64, 48};
        rd.create(0, 0, 0);
        EXPECT_EQ(rd.multiTexture, c.multiTexture);
        EXPECT_EQ(rd.canFogTable, c.fogTable);
        EXPECT_EQ(rd.canFogVertex, c.fogVertex);
        EXPECT_EQ(rd.canFogRange, c.fogRange);
        // Support for fog must not switch it on; fog stays off after create even when the device
        // offers each kind.
        EXPECT_FALSE(rd.fogOn);
    }
}

// Makes one kind of device call return the given result and names the text that create must throw
// for it.
struct FailureCase {
    CallKind failing;
    HRESULT result;
    std::string text;
};

TEST(RenderDeviceCreate, FailuresThrowTheirTexts) {
    // The depth buffer text quotes the sentence of the result code, so two codes give two texts.
    // The viewport and material texts are fixed whatever the code, and a failing light is reported
    // under the viewport text too.
    const std::vector<FailureCase> cases = {
        {CallKind::FindZBufferFormat, DDERR_NOZBUFFERHW,
         std::string("Can't initialise ZBuffer. [") + ddErrorText(DDERR_NOZBUFFERHW) + "]"},
        {CallKind::FindZBufferFormat, DDERR_OUTOFVIDEOMEMORY,
         std::string("Can't initialise ZBuffer. [") + ddErrorText(DDERR_OUTOFVIDEOMEMORY) + "]"},
        {CallKind::CreateViewport, D3DERR_INVALID_DEVICE, "Can't initialise Viewport."},
        {CallKind::AddViewport, D3DERR_INVALID_DEVICE, "Can't initialise Viewport."},
        {CallKind::SetViewport2, D3DERR_SETVIEWPORTDATA_FAILED, "Can't initialise Viewport."},
        {CallKind::SetCurrentViewport, D3DERR_INVALIDCURRENTVIEWPORT, "Can't initialise Viewport."},
        {CallKind::CreateLight, D3DERR_LIGHT_SET_FAILED, "Can't initialise Viewport."},
        {CallKind::AddLight, D3DERR_LIGHTHASVIEWPORT, "Can't initialise Viewport."},
        {CallKind::CreateMaterial, D3DERR_MATERIAL_CREATE_FAILED, "Can't create material."},
    };
    for (const FailureCase& c : cases) {
        RecordingDevice rec;
        rec.failures[c.failing] = c.result;
        RenderDevice rd{nullptr, &rec, 64, 48};
        try {
            rd.create(0, 0, 0);
            // ADD_FAILURE does not leave the test, so the remaining cases still run and the
            // message tells which call went unnoticed.
            ADD_FAILURE() << "no error for " << callKindName(c.failing);
        } catch (const FatalError& e) {
            EXPECT_EQ(std::string(e.what()), c.text) << callKindName(c.failing);
        }
    }
}

TEST(RenderDeviceCreate, NoSixteenBitZBuffer) {
    RecordingDevice rec;
    // No failure code is forced here. A device without a 16-bit depth format must end in the same
    // text as one that answers DDERR_NOZBUFFERHW.
    rec.caps.zBuffer16 = false;
    RenderDevice rd{nullptr, &rec, 64, 48};
    try {
        rd.create(0, 0, 0);
        ADD_FAILURE();
    } catch (const FatalError& e) {
        EXPECT_EQ(std::string(e.what()), std::string("Can't initialise ZBuffer. [") +
                                             ddErrorText(DDERR_NOZBUFFERHW) + "]");
    }
}

TEST(RenderDevice, GridVertexBufferFailure) {
    Fixture f;
    // The fixture has already run create, so the forced failure is met by the grid's constructor
    // and the error cannot come from setting up the device.
    f.rec.failures[CallKind::CreateVertexBuffer] = D3DERR_INVALIDVERTEXTYPE;
    try {
        ColorGridBuffer grid(f.rd, 4);
        ADD_FAILURE();
    } catch (const FatalError& e) {
        EXPECT_STREQ(e.what(), "Can't create VertexBuffer.");
    }
}

TEST(RenderDevice, MatrixStackIsLastInFirstOut) {
    Fixture f;
    D3DMATRIX a = D3DMATRIX::identity(), b = D3DMATRIX::identity();
    a._41 = 1;
    b._41 = 2;
    f.rd.pushMatrix(a);
    f.rd.pushMatrix(b);
    EXPECT_EQ(f.rd.topMatrix(), b);
    f.rd.popMatrix();
    EXPECT_EQ(f.rd.topMatrix(), a);
    f.rd.popMatrix();
    EXPECT_EQ(f.rd.stackDepth(), 0u);
}

TEST(RenderDevice, RestoreSetsProjectionViewWorldBack) {
    Fixture f;
    D3DMATRIX w = D3DMATRIX::identity(), v = D3DMATRIX::identity(), p = D3DMATRIX::identity();
    // Each matrix is marked in a different element, so one restored to the wrong transform would
    // not compare equal.
    w._41 = 1;
    v._42 = 2;
    p._43 = 3;
    f.rec.SetTransform(D3DTRANSFORMSTATE_WORLD, w);
    f.rec.SetTransform(D3DTRANSFORMSTATE_VIEW, v);
    f.rec.SetTransform(D3DTRANSFORMSTATE_PROJECTION, p);
    f.rd.saveTransforms();
    EXPECT_EQ(f.rd.topMatrix(), p);  // PROJECTION on top

    f.rec.SetTransform(D3DTRANSFORMSTATE_WORLD, D3DMATRIX::identity());
    f.rec.SetTransform(D3DTRANSFORMSTATE_VIEW, D3DMATRIX::identity());
    f.rec.SetTransform(D3DTRANSFORMSTATE_PROJECTION, D3DMATRIX::identity());
    // Drops the calls made by the test itself, so that the three counted below come from
    // restoreTransforms. They arrive in the reverse of the saving order because the matrices are
    // popped from a stack.
    f.rec.clearCalls();
    f.rd.restoreTransforms();
    const auto sets = f.rec.callsOf(CallKind::SetTransform);
    ASSERT_EQ(sets.size(), 3u);
    EXPECT_EQ(sets[0]->transform().type, D3DTRANSFORMSTATE_PROJECTION);
    EXPECT_EQ(sets[1]->transform().type, D3DTRANSFORMSTATE_VIEW);
    EXPECT_EQ(sets[2]->transform().type, D3DTRANSFORMSTATE_WORLD);
    EXPECT_EQ(f.rec.state().world, w);
    EXPECT_EQ(f.rec.state().view, v);
    EXPECT_EQ(f.rec.state().projection, p);
}

TEST(RenderDevice, CoincidingEyeAndTargetTouchNothing) {
    Fixture f;
    f.rec.clearCalls();
    // With eye and target equal there is no view direction to normalise. applyCamera must give up
    // before it sets either matrix, which leaves the previous camera in force.
    f.rd.setEye(1, 2, 3);
    f.rd.setTarget(1, 2, 3);
    f.rd.applyCamera();
    EXPECT_EQ(f.rec.countOf(CallKind::SetTransform), 0u);
}

struct FovCase {
    float fov;
    bool projectionSet;
};

TEST(RenderDevice, FieldOfViewGuard) {
    // PROJECTION is set only when |sin(fov / 2)| >= 0.01.
    const std::vector<FovCase> cases = {
        {0.0f, false},   {0.0199f, false},    {-0.0199f, false}, {0.0201f, true},
        {kHalfPi, true}, {6.2831853f, false}, {6.2f, true},
    };
    for (const FovCase& c : cases) {
        Fixture f;
        // create has set a projection of its own, which would otherwise be found in the search
        // below.
        f.rec.clearCalls();
        f.rd.setFieldOfView(c.fov);
        f.rd.applyCamera();
        const auto sets = f.rec.callsOf(CallKind::SetTransform);
        bool projection = false;
        for (const RecordedCall* s : sets)
            if (s->transform().type == D3DTRANSFORMSTATE_PROJECTION) projection = true;
        EXPECT_EQ(projection, c.projectionSet) << c.fov;
    }
}

TEST(RenderDevice, RollGivesTheUnnormalisedUpVector) {
    Fixture f;
    // For 0.5 the vector is about (0.479, 0.878, 0.421), with a length near 1.085. Roll 0 gives
    // (0, 1, 0), the up vector that the camera tests start from.
    f.rd.setRoll(0.5f);
    EXPECT_FLOAT_EQ(f.rd.up.x, std::sin(0.5f));
    EXPECT_FLOAT_EQ(f.rd.up.y, std::cos(0.5f));
    EXPECT_FLOAT_EQ(f.rd.up.z, std::sin(0.5f) * std::cos(0.5f));
}

TEST(RenderDevice, FillMaterial) {
    D3DMATERIAL m;
    // Non-zero filler makes a field that fillMaterial leaves alone show up in the byte comparison,
    // including the fields expected to be zero.
    std::memset(&m, 0xAB, sizeof m);
    RenderDevice::fillMaterial(m, 0.25f, 0.5f, 0.75f);
    D3DMATERIAL expected{};
    // The structure's own size in bytes: four colours of 16 bytes and four fields of 4 bytes.
    expected.dwSize = 80;
    expected.diffuse = {0.25f, 0.5f, 0.75f, 1.0f};
    expected.ambient = {0.25f, 0.5f, 0.75f, 1.0f};
    expected.dwRampSize = 16;
    EXPECT_EQ(std::memcmp(&m, &expected, sizeof m), 0);
}

TEST(RenderDevice, ClearFlagsAndColour) {
    Fixture f;
    f.rd.display.clearColour = 0x00123456;
    f.rec.clearCalls();
    f.rd.clear(false);
    f.rd.clear(true);
    const auto clears = f.rec.callsOf(CallKind::Clear2);
    ASSERT_EQ(clears.size(), 2u);
    EXPECT_EQ(clears[0]->clear().flags, uint32_t(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER));
    // Passing true leaves the picture alone and clears depth only. The colour is still handed
    // over, and the rectangle covers the whole 640 by 480 area in both cases.
    EXPECT_EQ(clears[1]->clear().flags, uint32_t(D3DCLEAR_ZBUFFER));
    for (const RecordedCall* call : clears) {
        const ClearView c = call->clear();
        EXPECT_EQ(c.colour, 0x00123456u);
        EXPECT_EQ(c.z, 1.0f);
        ASSERT_EQ(c.rects.size(), 1u);
        EXPECT_EQ(c.rects[0].x2, 640);
        EXPECT_EQ(c.rects[0].y2, 480);
    }
}

struct GridCountCase {
    uint16_t n;
    uint16_t indexCount;  // n * n * 6 kept in 16 bits
};

TEST(ColorGrid, IndexCountIsSixteenBits) {
    // 104 cells a side need 64896 indices, the last count that fits. 105 need 66150, which wraps
    // to 614, and 152 need 138624, which wraps twice to 7552.
    const std::vector<GridCountCase> cases = {
        {1, 6},
        {104, 64896},
        {105, uint16_t(105 * 105 * 6 - 65536)},
        {152, uint16_t(152 * 152 * 6 % 65536)},
    };
    for (const GridCountCase& c : cases) {
        Fixture f;
        ColorGridBuffer grid(f.rd, c.n);
        EXPECT_EQ(grid.indexCount, c.indexCount) << c.n;
        // The index vector keeps the full length where the 16-bit count has wrapped, so for 105
        // the two are 66150 and 614.
        EXPECT_EQ(grid.indices.size(), size_t(c.n) * c.n * 6) << c.n;
    }
}

// With n cells a side, each cell adds the triangles (k + n, k, k - 1) and (k + n, k + n + 1, k).
// For n = 2 and k = 4 these are 6, 4, 3 and 6, 7, 4.
TEST(ColorGrid, TwoCellsIndexOrder) {
    // n = 2: rows of three vertices; for r = 1..2 and c = 0..1, k = 3c + r.
    EXPECT_EQ(gridIndices(2), (std::vector<uint16_t>{3, 1, 0, 3, 4, 1,     // r 1, c 0: k 1
                                                     6, 4, 3, 6, 7, 4,     // r 1, c 1: k 4
                                                     4, 2, 1, 4, 5, 2,     // r 2, c 0: k 2
                                                     7, 5, 4, 7, 8, 5}));  // r 2, c 1: k 5
}

TEST(ColorGrid, FanAndIndexedDraws) {
    Fixture f;
    ColorGridBuffer grid(f.rd, 3);
    f.rec.clearCalls();
    grid.drawFan();
    grid.drawIndexed();
    const auto fans = f.rec.callsOf(CallKind::DrawPrimitiveVB);
    ASSERT_EQ(fans.size(), 1u);
    EXPECT_EQ(fans[0]->draw().primitive, D3DPT_TRIANGLEFAN);
    EXPECT_EQ(fans[0]->draw().startVertex, 0u);
    // The fan takes three vertices from the start of the buffer, one triangle, however large the
    // grid is.
    EXPECT_EQ(fans[0]->vertexCount, 3u);
    EXPECT_EQ(fans[0]->draw().flags, uint32_t(D3DDP_WAIT));
    const auto lists = f.rec.callsOf(CallKind::DrawIndexedPrimitiveVB);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0]->draw().primitive, D3DPT_TRIANGLELIST);
    // Three by three cells with two triangles of three indices each make 54.
    EXPECT_EQ(lists[0]->indices.size(), 54u);
    EXPECT_EQ(lists[0]->draw().flags, uint32_t(D3DDP_WAIT));
}

TEST(NormalGrid, IndexedDrawHasNoFlags) {
    Fixture f;
    NormalGridBuffer grid(f.rd, 2);
    f.rec.clearCalls();
    grid.drawIndexed();
    const auto lists = f.rec.callsOf(CallKind::DrawIndexedPrimitiveVB);
    ASSERT_EQ(lists.size(), 1u);
    // Unlike the colour grid, which passes D3DDP_WAIT, this grid draws without flags. Both use the
    // index order of gridIndices.
    EXPECT_EQ(lists[0]->draw().flags, 0u);
    EXPECT_EQ(lists[0]->indices, gridIndices(2));
}

}  // namespace
}  // namespace qm
