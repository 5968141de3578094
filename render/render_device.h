// The render context every frame is drawn through: a look-at camera that
// builds VIEW and PROJECTION, the per-frame clear, a stack of matrices for
// saving transforms, the shared material, and small drawing helpers. Scenes
// otherwise talk to the device directly.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/math_constants.h"
#include "d3d/device3d.h"
#include "render/display.h"

namespace qm {

class RenderDevice {
  public:
    // For the application window: the display lists drivers; `create` opens one.
    RenderDevice(Window* window, DisplayPlatform platform);
    // Over a context it then owns (headless capture and render tests).
    explicit RenderDevice(std::unique_ptr<GraphicsContext> context);
    // Over a device that already exists (headless capture, tests); `create`
    // then runs only the device part of creation on it.
    RenderDevice(GraphicsContext* context, Direct3DDevice* device, int width, int height);
    virtual ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    // Opens the display (unless it was given one) and sets the device up:
    // z-buffer, viewport and light, default camera, material, initial states,
    // capability flags. (0, 0, 0) takes the chosen mode's values. Throws a
    // message text on failure.
    virtual void create(int width, int height, int bits);
    virtual void clear(bool zOnly = false);
    // The screen the frames are drawn on is now width x height (a render
    // scale drew the back buffer smaller or whole again): the viewport and
    // the per-frame clear follow it.
    void setScreenSize(int width, int height);

    // ---- camera (setters only store; applyCamera sets VIEW and PROJECTION)
    void setEye(float x, float y, float z) { eye = {x, y, z}; }
    void setTarget(float x, float y, float z) { target = {x, y, z}; }
    void setRoll(float angle);
    void setFieldOfView(float radians) { fieldOfView = radians; }
    void setClipPlanes(float nearZ, float farZ) {
        nearPlane = nearZ;
        farPlane = farZ;
    }
    void applyCamera();

    // ---- matrix stack
    void pushMatrix(const D3DMATRIX& m) { matrixStack.push_back(m); }
    const D3DMATRIX& topMatrix() const { return matrixStack.back(); }
    void popMatrix() { matrixStack.pop_back(); }
    size_t stackDepth() const { return matrixStack.size(); }
    void saveTransforms();
    void restoreTransforms();

    // ---- material and vertices
    static void fillMaterial(D3DMATERIAL& out, float r, float g, float b);
    static D3DVERTEX makeVertex(const D3DVECTOR& position, const D3DVECTOR& normal, float tu,
                                float tv);
    static D3DVECTOR makeVector(float x, float y, float z) { return {x, y, z}; }
    static float squaredLength(const D3DVECTOR& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }
    static float dot(const D3DVECTOR& a, const D3DVECTOR& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z;
    }
    void drawStrip(const D3DVERTEX* vertices, uint32_t count);
    // Text on the back buffer; the production draws none, but it works.
    void drawText(int x, int y, COLORREF colour, const char* format, ...)
        __attribute__((format(printf, 5, 6)));

    Display display;
    Direct3DDevice* device = nullptr;  // owned by the display's context
    bool multiTexture = false;
    bool canFogRange = false;
    bool canFogTable = false;
    bool canFogVertex = false;
    bool fogOn = false;
    // Presents wait for the display's refresh (set before create).
    bool vsync = true;
    // The enhanced look: scenes read their baked tracks between records by
    // the fraction of the half-frame instead of a whole record.
    bool interpolateAnimation = false;
    D3DVECTOR eye{0, 0, 0};
    D3DVECTOR target{0, 0, 0};
    D3DVECTOR up{0, 1, 0};
    HRESULT lastResult = D3D_OK;
    D3DRECT clearRect{0, 0, 0, 0};
    float fieldOfView = kHalfPi;
    float nearPlane = 3.0f;
    float farPlane = 55000.0f;
    std::unique_ptr<Direct3DViewport> viewport;
    bool hasZBuffer = false;  // a record of the set-up: nothing reads it
    DDPIXELFORMAT zBufferFormat{};
    std::unique_ptr<Direct3DMaterial> material;
    uint32_t materialHandle = 0;

  private:
    // The whole screen, clip volume -1..1, depth 0..1.
    static D3DVIEWPORT2 screenViewport(int width, int height);
    std::vector<D3DMATRIX> matrixStack;
};

}  // namespace qm
