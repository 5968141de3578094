#include "scenes/unreached.h"

#include "base/math_constants.h"
#include "render/axis_camera.h"
#include "render/render_device.h"

namespace qm {

void unreachedEnter(Demo& demo) {
    UnreachedState& s = demo.state<UnreachedState>();
    RenderDevice& rd = *demo.device;

    applyAxisCamera(rd, 0.6f, kHalfPi, 0.01f, 2.0f);

    const D3DVECTOR n = RenderDevice::makeVector(0, 0, 1);
    demo.litQuad[0] = RenderDevice::makeVertex({0.6f, 0.75f, 0}, n, 0, 0);
    demo.litQuad[1] = RenderDevice::makeVertex({0.6f, -0.75f, 0}, n, 0, 1);
    demo.litQuad[2] = RenderDevice::makeVertex({-0.6f, 0.75f, 0}, n, 1, 0);
    demo.litQuad[3] = RenderDevice::makeVertex({-0.6f, -0.75f, 0}, n, 1, 1);

    // The series is made from a picture of the scene's own: the shared
    // slot it could take one from is empty by the time any scene could
    // switch here.
    s.source = LoadTexture(rd, "FilleCreditsAll.jpg", 0);
    s.blur = std::make_unique<BlurTextureSet>(rd, 512, 512, 20, 0);
    s.blur->generate(5, *s.source);

    D3DMATERIAL white;
    RenderDevice::fillMaterial(white, 1, 1, 1);
    rd.material->SetMaterial(white);
}

void unreachedFrame(Demo& demo) {
    UnreachedState& s = demo.state<UnreachedState>();
    float& g = s.position;
    // Five frames a texture, from 19 down to 1, then back to 19; texture 0
    // is never shown.
    g = g - 0.2f;
    if (g < 1) g = 19;
    demo.device->device->SetTexture(0, s.blur->texture(uint32_t(g)).texture);
    demo.device->drawStrip(demo.litQuad.data(), 4);
}

void unreachedLeave(Demo& demo) {
    UnreachedState& s = demo.state<UnreachedState>();
    s.blur.reset();
    s.source.reset();
    demo.device->device->EvictManagedTextures();
}

}  // namespace qm
