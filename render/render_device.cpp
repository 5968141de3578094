/*
 * Sets up the Direct3D device and keeps the camera, viewport, clear and saved transforms that
 * drawing relies on. create takes the device from the display, opening it first if needed, then
 * builds the viewport, light, material and default states. drawStrip and the transform methods use
 * the device pointer unchecked, so create must have run before them. Camera setters change stored
 * values, and applyCamera turns those into VIEW and PROJECTION. Transforms are saved on one matrix
 * stack, so saves and restores must nest.
 */
#include "render/render_device.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <stdexcept>

#include "base/fatal.h"
#include "base/math_constants.h"

namespace qm {

RenderDevice::RenderDevice(Window* window, DisplayPlatform platform)
    : display(window, std::move(platform)) {}

RenderDevice::RenderDevice(std::unique_ptr<GraphicsContext> context)
    : display(std::move(context)) {}

RenderDevice::RenderDevice(GraphicsContext* context, Direct3DDevice* d3dDevice, int width,
                           int height)
    : display(context, d3dDevice, width, height) {}

// The body runs before the members are destroyed, so these objects are released while the display
// is still whole. The light is a member of the display and would otherwise outlive the viewport it
// was added to.
RenderDevice::~RenderDevice() {
    viewport.reset();
    material.reset();
    display.light.reset();
    matrixStack.clear();
}

D3DVIEWPORT2 RenderDevice::screenViewport(int w, int h) {
    D3DVIEWPORT2 vp{};
    vp.dwSize = 44;
    vp.dwWidth = uint32_t(w);
    vp.dwHeight = uint32_t(h);
    vp.dvClipX = -1.0f;
    vp.dvClipY = 1.0f;
    vp.dvClipWidth = 2.0f;
    vp.dvClipHeight = 2.0f;
    vp.dvMaxZ = 1.0f;
    return vp;
}

void RenderDevice::setScreenSize(int w, int h) {
    // Before create there is no viewport and only the rectangle is stored; create then overwrites
    // it with the size it finds.
    clearRect = {0, 0, w, h};
    if (viewport) lastResult = viewport->SetViewport2(screenViewport(w, h));
}

void RenderDevice::create(int width, int height, int bits) {
    if (!display.d3dDevice) display.open(width, height, bits, vsync);
    device = display.d3dDevice;
    // The back buffer's size: the picture's, which the frame may hold with
    // bars around it.
    const int w = display.context ? display.context->width() : display.width;
    const int h = display.context ? display.context->height() : display.height;
    // Deeper than any nesting of saves the scenes make, so that pushing
    // allocates nothing during a frame.
    matrixStack.reserve(64);

    clearRect = {0, 0, w, h};

    DDPIXELFORMAT format{};
    lastResult = device->FindZBufferFormat(format);
    if (lastResult != DD_OK) fatal("Can't initialise ZBuffer. [%s]", ddErrorText(lastResult));
    zBufferFormat = format;
    hasZBuffer = true;

    const D3DVIEWPORT2 vp = screenViewport(w, h);
    // Each step runs only if those before it succeeded, so hr ends up holding the first failure.
    // The order matters: the viewport must belong to the device before it can be given its extents
    // or made current, and the light needs a viewport to be added to.
    HRESULT hr = device->CreateViewport(viewport);
    if (hr >= 0) hr = device->AddViewport(viewport.get());
    if (hr >= 0) hr = viewport->SetViewport2(vp);
    if (hr >= 0) hr = device->SetCurrentViewport(viewport.get());
    if (hr >= 0) hr = device->CreateLight(display.light);
    if (hr >= 0) hr = viewport->AddLight(display.light.get());
    lastResult = hr;
    if (hr < 0) fatal("Can't initialise Viewport.");

    setEye(0, 0, -2.5f);
    setTarget(0, 0, 0);
    setRoll(0);
    setFieldOfView(kHalfPi);
    setClipPlanes(10, 500);
    applyCamera();

    if (device->CreateMaterial(material) < 0) fatal("Can't create material.");
    D3DMATERIAL m;
    fillMaterial(m, 1, 1, 1);
    material->SetMaterial(m);
    material->GetHandle(materialHandle);
    device->SetLightState(D3DLIGHTSTATE_MATERIAL, materialHandle);
    device->SetLightState(D3DLIGHTSTATE_AMBIENT, 0x00FFFFFF);

    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_LINEAR);
    device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_LINEAR);
    device->SetRenderState(D3DRENDERSTATE_DITHERENABLE, 1);
    device->SetRenderState(D3DRENDERSTATE_SPECULARENABLE, 1);
    device->SetRenderState(D3DRENDERSTATE_EDGEANTIALIAS, 0);
    device->SetRenderState(D3DRENDERSTATE_ANTIALIAS, 0);
    device->SetRenderState(D3DRENDERSTATE_SUBPIXEL, 0);
    device->SetRenderState(D3DRENDERSTATE_SHADEMODE, D3DSHADE_GOURAUD);
    device->SetRenderState(D3DRENDERSTATE_TEXTUREPERSPECTIVE, 1);
    device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRENDERSTATE_ZENABLE, 1);
    device->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, 1);
    device->SetRenderState(D3DRENDERSTATE_ZFUNC, D3DCMP_LESSEQUAL);
    device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_CW);
    // The second stage filters like the first: it carries the environment
    // maps that would otherwise show their texels as flat squares. Nothing
    // later sets it, so once here is enough.
    device->SetTextureStageState(1, D3DTSS_MINFILTER, D3DTFN_LINEAR);
    device->SetTextureStageState(1, D3DTSS_MAGFILTER, D3DTFG_LINEAR);

    // GetCaps needs each size field set beforehand. Only the hardware description is consulted
    // afterwards.
    D3DDEVICEDESC hw{}, sw{};
    hw.dwSize = 252;
    sw.dwSize = 252;
    device->GetCaps(hw, sw);
    multiTexture =
        hw.wMaxSimultaneousTextures > 1 && (hw.dwTextureOpCaps & D3DTEXOPCAPS_MODULATE) != 0;
    canFogRange = (hw.dpcTriCaps.dwRasterCaps & D3DPRASTERCAPS_FOGRANGE) != 0;
    canFogTable = (hw.dpcTriCaps.dwRasterCaps & D3DPRASTERCAPS_FOGTABLE) != 0;
    canFogVertex = (hw.dpcTriCaps.dwRasterCaps & D3DPRASTERCAPS_FOGVERTEX) != 0;
}

void RenderDevice::clear(bool zOnly) {
    if (!viewport) return;
    const uint32_t flags = zOnly ? D3DCLEAR_ZBUFFER : D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER;
    lastResult = viewport->Clear2(1, &clearRect, flags, display.clearColour, 1.0f, 0);
}

void RenderDevice::setRoll(float a) {
    const float s = std::sin(a), c = std::cos(a);
    // The vector need not be of unit length or square to the view, because applyCamera corrects
    // both. The angle is in radians, and 0 gives (0, 1, 0).
    up = {s, c, s * c};
}

void RenderDevice::applyCamera() {
    D3DVECTOR view{target.x - eye.x, target.y - eye.y, target.z - eye.z};
    const float len = std::sqrt(squaredLength(view));
    // With eye and target in one place there is no direction to look in, so both transforms keep
    // their earlier values.
    if (len < 1e-6f) return;
    view = {view.x / len, view.y / len, view.z / len};
    const float d = dot(up, view);
    // Removes the part of up that lies along the view. Looking straight down, view (0, -1, 0) and
    // up (0, 1, 0) leave nothing, so the world Y axis is tried, which vanishes here too, and then
    // Z, giving u = (0, 0, 1).
    D3DVECTOR u{up.x - d * view.x, up.y - d * view.y, up.z - d * view.z};
    if (std::sqrt(squaredLength(u)) < 1e-6f) {
        u = {-view.x * view.y, 1 - view.y * view.y, -view.z * view.y};
        if (std::sqrt(squaredLength(u)) < 1e-6f) {
            u = {-view.x * view.z, -view.y * view.z, 1 - view.z * view.z};
            if (std::sqrt(squaredLength(u)) < 1e-6f) return;
        }
    }
    const float ul = std::sqrt(squaredLength(u));
    u = {u.x / ul, u.y / ul, u.z / ul};
    const D3DVECTOR right{u.y * view.z - u.z * view.y, u.z * view.x - u.x * view.z,
                          u.x * view.y - u.y * view.x};

    D3DMATRIX v = D3DMATRIX::identity();
    v._11 = right.x;
    v._12 = u.x;
    v._13 = view.x;
    v._21 = right.y;
    v._22 = u.y;
    v._23 = view.y;
    v._31 = right.z;
    v._32 = u.z;
    v._33 = view.z;
    // Moves the eye to the origin: with the eye at (0, 0, -2.5) looking along +z, _43 is 2.5, so
    // the world origin lies 2.5 in front.
    v._41 = -dot(right, eye);
    v._42 = -dot(u, eye);
    v._43 = -dot(view, eye);
    device->SetTransform(D3DTRANSFORMSTATE_VIEW, v);

    const float h = fieldOfView / 2;
    // VIEW is already set by now; a field of view too near zero leaves the old PROJECTION in place
    // rather than dividing by a tiny sine.
    if (std::fabs(std::sin(h)) < 0.01f) return;
    const float w = std::cos(h) / std::sin(h);
    // Maps depth nearPlane to 0 and farPlane to 1 after the divide by z, so the two must differ.
    // With 10 and 500, q is about 1.0204 and _43 about -10.2, and z = 500 gives (510.2 - 10.2) /
    // 500 = 1.
    const float q = farPlane / (farPlane - nearPlane);
    D3DMATRIX p{};
    p._11 = w;
    p._22 = w;
    p._33 = q;
    p._34 = 1;
    p._43 = -q * nearPlane;
    device->SetTransform(D3DTRANSFORMSTATE_PROJECTION, p);
}

void RenderDevice::saveTransforms() {
    D3DMATRIX m;
    device->GetTransform(D3DTRANSFORMSTATE_WORLD, m);
    pushMatrix(m);
    device->GetTransform(D3DTRANSFORMSTATE_VIEW, m);
    pushMatrix(m);
    device->GetTransform(D3DTRANSFORMSTATE_PROJECTION, m);
    pushMatrix(m);
}

void RenderDevice::restoreTransforms() {
    // Takes the matrices back in the reverse of the order saveTransforms pushed them. Anything
    // pushed in between must have been popped, and three matrices must be on the stack, since
    // topMatrix does not check for an empty one.
    device->SetTransform(D3DTRANSFORMSTATE_PROJECTION, topMatrix());
    popMatrix();
    device->SetTransform(D3DTRANSFORMSTATE_VIEW, topMatrix());
    popMatrix();
    device->SetTransform(D3DTRANSFORMSTATE_WORLD, topMatrix());
    popMatrix();
}

void RenderDevice::fillMaterial(D3DMATERIAL& out, float r, float g, float b) {
    out = {};
    out.dwSize = 80;
    out.diffuse = {r, g, b, 1.0f};
    out.ambient = {r, g, b, 1.0f};
    out.dwRampSize = 16;
}

D3DVERTEX RenderDevice::makeVertex(const D3DVECTOR& p, const D3DVECTOR& n, float tu, float tv) {
    return {p.x, p.y, p.z, n.x, n.y, n.z, tu, tv};
}

void RenderDevice::drawStrip(const D3DVERTEX* vertices, uint32_t count) {
    device->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_VERTEX, vertices, count, 0);
}

void RenderDevice::drawText(int x, int y, COLORREF colour, const char* format, ...) {
    // One buffer serves every call, and text past 1023 characters is cut off.
    static char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (device) device->DrawText(x, y, colour, buffer);
}

}  // namespace qm
