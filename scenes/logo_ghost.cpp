#include "scenes/logo_ghost.h"

#include <cmath>

#include "base/math_constants.h"
#include "driver/loading_screen.h"
#include "driver/timeline.h"
#include "fx/lvertex_quad.h"
#include "render/axis_camera.h"
#include "render/render_device.h"
#include "scene/scene.h"
#include "scenes/black_fog.h"

namespace qm {

void logoGhostEnter(Demo& demo) {
    LogoGhostState& s = demo.freshState<LogoGhostState>();
    RenderDevice& rd = *demo.device;
    Direct3DDevice& d3d = *rd.device;

    applyAxisCamera(rd, 10, kHalfPi, 0.01f, 10);

    d3d.SetRenderState(D3DRENDERSTATE_ZENABLE, 1);
    d3d.SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 0);
    d3d.SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_CW);

    s.logo = LoadTexture(rd, "logovarko.jpg", 0);
    s.white = LoadTexture(rd, "blanc.jpg", 0);
    s.mask = LoadTexture(rd, "mask2.jpg", 0);

    turnBlackFogOn(rd, 6.0f);
    rd.display.clearColour = 0;

    s.ghost = demo.towerScene->FindMesh("Fantome");

    setTemplateQuad(demo.scratchQuad, 1, 1);
    s.opening = makeToolkitObject<AlphaFadeQuad>(demo.scratchQuad, &d3d, cue::ms(cue::ghostOpening),
                                                 6000, 3.5f, 3, AlphaFadeQuad::kFadeIn);
    s.logoQuad = makeToolkitObject<FadeQuad>(demo.scratchQuad, &d3d, cue::ms(cue::ghostLogo), 1000,
                                             5000, 1000, -0.48f, -0.9f, 0.8f, 0.8f);
    s.firstMask = makeToolkitObject<FadeQuad>(demo.scratchQuad, &d3d, cue::ms(cue::ghostFlashes[0]),
                                              10, 100, 1000, 0, 0, 3.5f, 3.5f);
    s.secondMask = makeToolkitObject<FadeQuad>(
        demo.scratchQuad, &d3d, cue::ms(cue::ghostFlashes[1]), 10, 100, 1000, 0, 0, 3.5f, 3.5f);

    s.enterTime = float(demo.updateDemoTime());
}

void logoGhostFrame(Demo& demo) {
    LogoGhostState& s = demo.state<LogoGhostState>();
    RenderDevice& rd = *demo.device;
    Direct3DDevice& d3d = *rd.device;
    const double t = demo.updateDemoTime();
    const double at = (t - s.enterTime) * 66;
    const double frame = std::trunc(at);

    // About 42 s in the figure becomes a ghost: blended, and drawn without
    // the z-buffer. Its flags stay so, also for a next pass when looping.
    if (frame > 2780) s.ghost->flags = MESH_ALPHABLEND;

    // The switch comes before the animation's last half-frame.
    if (frame < 3680) demo.towerScene->Render(rd, uint32_t(frame), float(at - frame));

    rd.saveTransforms();
    applyAxisCamera(rd, 1, kHalfPi);
    d3d.SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
    d3d.SetRenderState(D3DRENDERSTATE_FOGENABLE, 0);
    d3d.SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);

    // The opening quad sets SRCALPHA / SRCCOLOR while its window lasts; the
    // three FadeQuads blend with whatever factors are in force.
    const uint32_t ms = uint32_t(t * 1000);
    s.opening->draw(ms, *s.white);
    s.logoQuad->draw(ms, *s.logo);
    s.firstMask->draw(ms, *s.mask);
    s.secondMask->draw(ms, *s.mask);

    d3d.SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 0);
    d3d.SetRenderState(D3DRENDERSTATE_FOGENABLE, 1);
    d3d.SetRenderState(D3DRENDERSTATE_ZENABLE, 1);
    rd.restoreTransforms();

    // The fog's end falls from 6 at 207 s through the eye to -2.85 at 210 s.
    if (t > cue::ghostFogClose) {
        const double g = (t - cue::ghostFogClose) * 2.95;
        setBlackFog(rd, float(6 - g), 0.4f);
    }

    if (t > cue::ghostEnd) demo.switchScene(5);
}

void logoGhostLeave(Demo& demo) {
    LogoGhostState& s = demo.state<LogoGhostState>();
    RenderDevice& rd = *demo.device;

    turnFogOff(rd);
    rd.device->EvictManagedTextures();

    s.opening.reset();
    s.logoQuad.reset();
    s.firstMask.reset();
    s.secondMask.reset();
    s.logo.reset();
    s.white.reset();
    s.mask.reset();

    releaseOnLastPass(demo, demo.towerScene);
}

}  // namespace qm
