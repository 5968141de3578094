// Both devices refuse the same bad calls with the same result: each row is
// made once on the GL device (headless) and once on the recorder, inside a
// scene unless the row is about the scene bracket itself.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "d3d/recording_device.h"
#include "gl_fixture.h"
#include "tests/support/surface_desc.h"

namespace qm::test {
namespace {

// Runs a table of device calls against two Direct3DDevice implementations and checks that both
// give the listed result. badCalls() holds the rows, make() wraps a row in BeginScene and EndScene
// when it asks for that, and the first test feeds each row to the fixture's GL device and to a
// RecordingDevice. The GL device and its vertex buffer are shared by all rows, while the recorder
// is new for each one, so its refusal list and state can be checked row by row. A second test
// reads pixels back after a refused draw.
constexpr uint32_t kBufferVertices = 4;

// One row of the table. The call gets the device and a four-vertex buffer made on that same
// device, so a row must not keep either of them for later.
struct BadCall {
    const char* what;
    // Holds for both devices. A success code marks a row that must be accepted; anything else also
    // makes the test expect one entry in the recorder's refusals.
    HRESULT expected;
    bool inScene;  // made between BeginScene and EndScene
    std::function<HRESULT(Direct3DDevice&, Direct3DVertexBuffer*)> call;
};

// A small white strip in the middle of the target.
const std::vector<D3DLVERTEX>& strip() {
    // Strip order: top left, top right, bottom left, bottom right. The valid indices are 0 to 3,
    // which the index rows rely on. The vector is static, so the pointers taken from data() stay
    // valid between calls.
    static const std::vector<D3DLVERTEX> v = {{-0.5f, 0.5f, 0.5f, 0, 0x00FFFFFF, 0, 0, 0},
                                              {0.5f, 0.5f, 0.5f, 0, 0x00FFFFFF, 0, 1, 0},
                                              {-0.5f, -0.5f, 0.5f, 0, 0x00FFFFFF, 0, 0, 1},
                                              {0.5f, -0.5f, 0.5f, 0, 0x00FFFFFF, 0, 1, 1}};
    return v;
}

// Hands back just the result: a surface that does get made is destroyed on return, so no row
// leaves one behind for the next.
HRESULT createSurface(Direct3DDevice& d, uint32_t width, uint32_t height, uint32_t caps) {
    std::unique_ptr<DirectDrawSurface> surface;
    return d.CreateSurface(surfaceDesc(width, height, caps), surface);
}

// A 4 x 4 texture, locked (or its device context taken) `first` times, then
// the call `second` made on it.
HRESULT onSurface(Direct3DDevice& d, int firstLocks, int firstDCs,
                  HRESULT (*second)(DirectDrawSurface&)) {
    // A new surface for each call, so a lock or device context left open by one row cannot change
    // the result of another.
    std::unique_ptr<DirectDrawSurface> surface;
    EXPECT_EQ(d.CreateSurface(surfaceDesc(4, 4), surface), DD_OK);
    DDSURFACEDESC2 locked{};
    // These are EXPECT checks because gtest's ASSERT macros return without a value and so do not
    // compile in a function returning HRESULT. A failed setup step is reported and the second call
    // is still made.
    for (int i = 0; i < firstLocks; ++i)
        EXPECT_EQ(surface->Lock(locked, DDLOCK_WAIT), DD_OK);
    for (int i = 0; i < firstDCs; ++i)
        EXPECT_EQ(surface->GetDC(), DD_OK);
    // A plain function pointer is enough here because the lambdas passed in capture nothing.
    return second(*surface);
}

// Apart from the format the description is an ordinary one for 4 vertices, so with fvf 0 the
// format is what gets refused.
HRESULT createVertexBuffer(Direct3DDevice& d, uint32_t fvf) {
    D3DVERTEXBUFFERDESC desc{sizeof desc, 0, fvf, 4};
    std::unique_ptr<Direct3DVertexBuffer> vb;
    return d.CreateVertexBuffer(desc, vb, 0);
}

const std::vector<BadCall>& badCalls() {
    using D = Direct3DDevice;
    using B = Direct3DVertexBuffer*;
    // Index 4 is one past the last of four vertices (0 to 3). Being static, the array can be used
    // in the lambdas below without a capture.
    static const uint16_t pastTheEnd[] = {0, 1, 4};
    static const std::vector<BadCall> rows = {
        {"a render state past the last", DDERR_INVALIDPARAMS, true,
         [](D& d, B) { return d.SetRenderState(D3DRENDERSTATE_COUNT, 0); }},
        {"a blend factor that is none", DDERR_INVALIDPARAMS, true,
         [](D& d, B) { return d.SetRenderState(D3DRENDERSTATE_DESTBLEND, 99); }},
        {"cull mode 0", DDERR_INVALIDPARAMS, true,
         [](D& d, B) { return d.SetRenderState(D3DRENDERSTATE_CULLMODE, 0); }},
        // Values the devices name but do not draw.
        {"TEXTUREPERSPECTIVE FALSE", DDERR_UNSUPPORTED, true,
         [](D& d, B) { return d.SetRenderState(D3DRENDERSTATE_TEXTUREPERSPECTIVE, 0); }},
        {"TEXTUREPERSPECTIVE TRUE", D3D_OK, true,
         [](D& d, B) { return d.SetRenderState(D3DRENDERSTATE_TEXTUREPERSPECTIVE, 1); }},
        {"ZENABLE D3DZB_USEW", DDERR_UNSUPPORTED, true,
         [](D& d, B) { return d.SetRenderState(D3DRENDERSTATE_ZENABLE, D3DZB_USEW); }},
        {"SHADEMODE PHONG", DDERR_UNSUPPORTED, true,
         [](D& d, B) { return d.SetRenderState(D3DRENDERSTATE_SHADEMODE, D3DSHADE_PHONG); }},
        // Drawn (the honoured-state table shows how).
        {"COLORKEYENABLE TRUE", D3D_OK, true,
         [](D& d, B) { return d.SetRenderState(D3DRENDERSTATE_COLORKEYENABLE, 1); }},
        {"a light fog mode that is none", DDERR_INVALIDPARAMS, true,
         [](D& d, B) { return d.SetLightState(D3DLIGHTSTATE_FOGMODE, 7); }},
        {"a light state past the last", DDERR_INVALIDPARAMS, true,
         [](D& d, B) { return d.SetLightState(D3DLIGHTSTATE_COUNT, 0); }},
        {"texture operation 0", DDERR_INVALIDPARAMS, true,
         [](D& d, B) { return d.SetTextureStageState(0, D3DTSS_COLOROP, 0); }},
        {"a stage state on stage 2", DDERR_INVALIDPARAMS, true,
         [](D& d, B) { return d.SetTextureStageState(2, D3DTSS_COLOROP, D3DTOP_DISABLE); }},
        {"a texture on stage 2", DDERR_INVALIDPARAMS, true,
         [](D& d, B) { return d.SetTexture(2, nullptr); }},
        {"transform 0", DDERR_INVALIDPARAMS, true,
         [](D& d, B) { return d.SetTransform(D3DTRANSFORMSTATETYPE(0), D3DMATRIX::identity()); }},
        {"a nested BeginScene", D3DERR_SCENE_IN_SCENE, true,
         [](D& d, B) { return d.BeginScene(); }},
        {"EndScene outside a scene", D3DERR_SCENE_NOT_IN_SCENE, false,
         [](D& d, B) { return d.EndScene(); }},
        {"a draw without XYZ", D3DERR_INVALIDVERTEXTYPE, true,
         [](D& d, B) {
             // The pointer and the count are good, so the format without a position is the one
             // thing wrong with the call.
             return d.DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_DIFFUSE | D3DFVF_TEX1,
                                    strip().data(), 4, 0);
         }},
        {"primitive type 0", D3DERR_INVALIDPRIMITIVETYPE, true,
         [](D& d, B) {
             return d.DrawPrimitive(D3DPRIMITIVETYPE(0), D3DFVF_LVERTEX, strip().data(), 4, 0);
         }},
        {"a null vertex pointer", DDERR_INVALIDPARAMS, true,
         [](D& d, B) {
             return d.DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_LVERTEX, nullptr, 4, 0);
         }},
        {"an index past the last vertex", DDERR_INVALIDPARAMS, true,
         [](D& d, B) {
             // Three indices make one whole triangle and the first two are in range, so the
             // refusal comes from the 4 alone.
             return d.DrawIndexedPrimitive(D3DPT_TRIANGLELIST, D3DFVF_LVERTEX, strip().data(), 4,
                                           pastTheEnd, 3, 0);
         }},
        {"null indices", DDERR_INVALIDPARAMS, true,
         [](D& d, B) {
             return d.DrawIndexedPrimitive(D3DPT_TRIANGLELIST, D3DFVF_LVERTEX, strip().data(), 4,
                                           nullptr, 3, 0);
         }},
        {"a null vertex buffer", DDERR_INVALIDPARAMS, true,
         [](D& d, B) { return d.DrawPrimitiveVB(D3DPT_TRIANGLESTRIP, nullptr, 0, 4, 0); }},
        {"a buffer range past its end", DDERR_INVALIDPARAMS, true,
         [](D& d, B vb) { return d.DrawPrimitiveVB(D3DPT_TRIANGLESTRIP, vb, 2, 4, 0); }},
        {"a buffer index past its end", DDERR_INVALIDPARAMS, true,
         [](D& d, B vb) {
             return d.DrawIndexedPrimitiveVB(D3DPT_TRIANGLELIST, vb, pastTheEnd, 3, 0);
         }},
        {"an indexed buffer draw of a null buffer", DDERR_INVALIDPARAMS, true,
         [](D& d, B) {
             // A count of 2 passes just the indices 0 and 1, which keeps the out-of-range 4 from
             // being a second reason to refuse.
             return d.DrawIndexedPrimitiveVB(D3DPT_TRIANGLELIST, nullptr, pastTheEnd, 2, 0);
         }},
        {"text without a string", DDERR_INVALIDPARAMS, true,
         [](D& d, B) { return d.DrawText(0, 0, 0, nullptr); }},
        {"a surface of no width", DDERR_INVALIDPARAMS, false,
         [](D& d, B) { return createSurface(d, 0, 4, DDSCAPS_TEXTURE); }},
        {"a texture wider than any device's", DDERR_TOOBIGSIZE, false,
         [](D& d, B) { return createSurface(d, 65536, 4, DDSCAPS_TEXTURE); }},
        {"a vertex buffer of no format", D3DERR_INVALIDVERTEXTYPE, false,
         [](D& d, B) { return createVertexBuffer(d, 0); }},
        {"a second lock", DDERR_SURFACEBUSY, false,
         [](D& d, B) {
             // onSurface has already locked the surface once, so this is the second lock with no
             // unlock between them.
             return onSurface(d, 1, 0, [](DirectDrawSurface& s) {
                 DDSURFACEDESC2 again{};
                 return s.Lock(again, DDLOCK_WAIT);
             });
         }},
        {"unlocking what is not locked", DDERR_NOTLOCKED, false,
         [](D& d, B) {
             return onSurface(d, 0, 0, [](DirectDrawSurface& s) { return s.Unlock(); });
         }},
        {"a second device context", DDERR_DCALREADYCREATED, false,
         [](D& d, B) {
             // The first context is taken by onSurface (firstDCs is 1) and is still held when this
             // call is made.
             return onSurface(d, 0, 1, [](DirectDrawSurface& s) { return s.GetDC(); });
         }},
        {"releasing a device context never taken", DDERR_NODC, false,
         [](D& d, B) {
             return onSurface(d, 0, 0, [](DirectDrawSurface& s) { return s.ReleaseDC(); });
         }},
        // The calls next to them that are fine, so a device refusing
        // everything fails too.
        {"a named blend factor", D3D_OK, true,
         [](D& d, B) { return d.SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_SRCCOLOR); }},
        {"the last vertex of a buffer", D3D_OK, true,
         [](D& d, B vb) { return d.DrawPrimitiveVB(D3DPT_POINTLIST, vb, 3, 1, 0); }},
        {"indices up to the last vertex", D3D_OK, true,
         [](D& d, B) {
             // The highest index, 3, is the last of the four vertices; together with the row that
             // uses 4 this pins the limit from both sides.
             static const uint16_t last[] = {1, 2, 3};
             return d.DrawIndexedPrimitive(D3DPT_TRIANGLELIST, D3DFVF_LVERTEX, strip().data(), 4,
                                           last, 3, 0);
         }},
        {"a lock after an unlock", DD_OK, false,
         [](D& d, B) {
             return onSurface(d, 1, 0, [](DirectDrawSurface& s) {
                 DDSURFACEDESC2 again{};
                 // Ends the lock made by onSurface; without it the next call would be the second
                 // lock that the earlier row expects to be refused.
                 s.Unlock();
                 return s.Lock(again, DDLOCK_WAIT);
             });
         }},
        {"a small texture", DD_OK, false,
         [](D& d, B) { return createSurface(d, 4, 4, DDSCAPS_TEXTURE); }},
        {"no vertices at all", D3D_OK, true,
         [](D& d, B) {
             // The same null pointer as in the refused row, but with a count of 0: a null pointer
             // is an error only when there are vertices to read.
             return d.DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_LVERTEX, nullptr, 0, 0);
         }},
    };
    return rows;
}

std::unique_ptr<Direct3DVertexBuffer> fourVertices(Direct3DDevice& device) {
    // The buffer rows count on a size of 4: start 2 plus 4 vertices ends at 6 and is refused,
    // start 3 plus 1 ends at 4 and fits. A larger kBufferVertices could let the refused rows
    // through. Nothing is written into the buffer, as those rows look just at the result.
    D3DVERTEXBUFFERDESC desc{sizeof desc, 0, D3DFVF_LVERTEX, kBufferVertices};
    std::unique_ptr<Direct3DVertexBuffer> vb;
    EXPECT_EQ(device.CreateVertexBuffer(desc, vb, 0), D3D_OK);
    return vb;
}

// The bracket is checked too. For the nested BeginScene row, the closing EndScene must still
// succeed, so the refused call may not have ended or upset the open scene.
HRESULT make(Direct3DDevice& device, Direct3DVertexBuffer* vb, const BadCall& row) {
    // Rows outside a scene go straight to the device; EndScene outside a scene could not be tested
    // with the bracket around it.
    if (!row.inScene) return row.call(device, vb);
    EXPECT_EQ(device.BeginScene(), D3D_OK) << row.what;
    const HRESULT hr = row.call(device, vb);
    EXPECT_EQ(device.EndScene(), D3D_OK) << row.what;
    return hr;
}

class DeviceChecks : public GlFixture {};

TEST_F(DeviceChecks, BothDevicesRefuseTheSameCallsWithTheSameResult) {
    auto glBuffer = fourVertices(*dev);
    // Nothing resets the GL device between rows, so states set by accepted rows, such as
    // COLORKEYENABLE 1, are still set when later rows run.
    for (const BadCall& row : badCalls()) {
        RecordingDevice rec;
        auto recBuffer = fourVertices(rec);
        // Comes after the buffer is made, so that the setup is over before the row's own call is
        // recorded.
        rec.clearCalls();
        const HRESULT onGl = make(*dev, glBuffer.get(), row);
        const HRESULT onRecorder = make(rec, recBuffer.get(), row);
        EXPECT_EQ(onGl, row.expected) << row.what << " on the GL device";
        EXPECT_EQ(onRecorder, row.expected) << row.what << " on the recorder";
        // The recorder lists the refusal and keeps the call out of its state.
        const bool refused = row.expected != D3D_OK;
        // DD_OK and D3D_OK are both 0, so surface rows expecting DD_OK count as accepted here. The
        // BeginScene and EndScene around a row must not add refusals of their own.
        EXPECT_EQ(rec.refusals().size(), refused ? 1u : 0u) << row.what;
        // Accepted rows stop here because they may rightly change the state, which the comparison
        // with a default DeviceState below would report.
        if (!refused) continue;
        EXPECT_EQ(rec.refusals()[0].result, row.expected) << row.what;
        // A value refused as not drawn says why; a malformed one needs no reason.
        EXPECT_EQ(rec.refusals()[0].reason != nullptr, row.expected == DDERR_UNSUPPORTED)
            << row.what;
        EXPECT_EQ(rec.state(), DeviceState{}) << row.what << "\n"
                                              << stateDifferences(rec.state(), DeviceState{});
    }
}

// The result code alone would not show a device that draws first and refuses afterwards, so this
// one looks at the pixels.
TEST_F(DeviceChecks, ARefusedDrawLeavesTheBackBufferAlone) {
    clear(0x00000000);
    ASSERT_EQ(dev->BeginScene(), D3D_OK);
    // Real vertex data goes with the bad format: the strip is white and spans the middle of the
    // target, so if it were drawn anyway it would show against the black clear at the pixel read
    // below.
    EXPECT_EQ(dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_DIFFUSE, strip().data(), 4, 0),
              D3DERR_INVALIDVERTEXTYPE);
    ASSERT_EQ(dev->EndScene(), D3D_OK);
    read();
    EXPECT_RGB_NEAR(at(32, 32), (Rgb{0, 0, 0}), "refused draw");
}

}  // namespace
}  // namespace qm::test
