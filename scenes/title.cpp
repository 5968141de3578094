#include "scenes/title.h"

#include <cmath>

#include "base/math_constants.h"
#include "driver/loading_screen.h"
#include "driver/timeline.h"
#include "render/axis_camera.h"
#include "render/render_device.h"
#include "scene/scene.h"
#include "scenes/intro.h"
#include "scenes/scene_font.h"
#include "scenes/title_caption.h"

namespace qm {

namespace {

// The cave's frame index: half-frames of the file, 66 a second of scene time.
uint32_t caveFrame(double t, float enterTime) {
    return uint32_t(std::trunc((t - enterTime) * 66));
}

// How far the scene time is past that half-frame, 0 .. 1.
float pastCaveFrame(double t, float enterTime) {
    const double at = (t - enterTime) * 66;
    return float(at - std::trunc(at));
}

// A square on the near plane, turning with the camera roll, brightening and
// growing from half-size 0.44 to 0.64 over the first two seconds.
void drawMask(Demo& demo, TitleState& s, double t, double u) {
    RenderDevice& rd = *demo.device;
    Direct3DDevice& d3d = *rd.device;
    rd.saveTransforms();
    d3d.SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
    rd.setEye(0, 0, 0.3f);
    rd.setTarget(0, 0, 0);
    rd.setFieldOfView(kHalfPi);
    rd.setRoll(float(t));
    rd.applyCamera();

    const float xs[4] = {0.2f, 0.2f, -0.2f, -0.2f}, ys[4] = {0.2f, -0.2f, 0.2f, -0.2f};
    const float us[4] = {1, 1, 0, 0}, vs[4] = {0, 1, 0, 1};
    const uint32_t g = uint32_t(int32_t(u * 255));
    const float grow = float(u + 2.2);
    for (size_t i = 0; i < 4; ++i) {
        D3DCOLORTEX2VERTEX& v = demo.overlayQuad[i];
        v = {xs[i], ys[i], 0, 0, 0, us[i], vs[i], 0, 0};
        v.diffuse = g * 0x00010101u;
        v.x *= grow;
        v.y *= grow;
    }
    d3d.SetTexture(0, s.mask->texture);
    d3d.SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
    d3d.SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_SRCCOLOR);
    d3d.DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_COLORTEX2, demo.overlayQuad.data(), 4,
                      D3DDP_DONOTLIGHT);
    d3d.SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 0);
    rd.restoreTransforms();
}

void drawCaptionAndFlash(Demo& demo, TitleState& s, double t) {
    RenderDevice& rd = *demo.device;
    Direct3DDevice& d3d = *rd.device;
    d3d.SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
    d3d.SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
    d3d.SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
    d3d.SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE);
    rd.saveTransforms();
    applyAxisCamera(rd, 1, kHalfPi);
    const uint32_t ms = uint32_t(t * 1000);
    s.caption->draw(ms, demo.glyphTable);
    s.flash->draw(ms, *s.white);
    rd.restoreTransforms();
    d3d.SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 0);
    d3d.SetRenderState(D3DRENDERSTATE_ZENABLE, 1);
}

}  // namespace

void titleEnter(Demo& demo) {
    TitleState& s = demo.freshState<TitleState>();
    RenderDevice& rd = *demo.device;
    s.mask = LoadTexture(rd, "mask1.jpg", 0);
    s.white = LoadTexture(rd, "blanc.jpg", 0);

    applyAxisCamera(rd, 10, kHalfPi, 0.3f, 28);

    rd.device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_CW);
    rd.device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 0);
    rd.device->SetRenderState(D3DRENDERSTATE_ZENABLE, 1);

    setUnitQuad(demo);

    // The same window and place as the intro's last caption, so the title
    // stays on screen across the switch and fades out from 37 s.
    s.caption = makeToolkitObject<TextWriter>(
        demo.scratchQuad, rd.device,
        titleCaption({cue::ms(cue::titleCaption), 1, 3000, 2000}, "QUILLMARA"));

    s.flash = makeToolkitObject<FadeQuad>(demo.scratchQuad, rd.device, cue::ms(cue::titleFlash),
                                          500, 500, 1, 0, 0, 3.5f, 3.5f);

    rd.display.clearColour = 0;

    s.enterTime = float(demo.elapsed() - demo.baseTime);
    demo.caveScene->SelectCamera(0);
}

void titleFrame(Demo& demo) {
    TitleState& s = demo.state<TitleState>();
    const double t = demo.updateDemoTime();
    const uint32_t frameIndex = caveFrame(t, s.enterTime);
    demo.caveScene->Render(*demo.device, frameIndex, pastCaveFrame(t, s.enterTime));

    const double u = (t - s.enterTime) * 0.5;
    if (u < 1) drawMask(demo, s, t, u);

    drawCaptionAndFlash(demo, s, t);

    // The frame at index 1549 is still drawn; the vault takes over with the
    // flash already partly white.
    if (frameIndex > 1548) demo.switchScene(6);
}

void titleLeave(Demo& demo) {
    TitleState& s = demo.state<TitleState>();
    demo.device->device->EvictManagedTextures();
    // The cave is used by this scene only: on the last pass it goes now.
    releaseOnLastPass(demo, demo.caveScene);
    // The intro loads the font again on its next entry.
    releaseFont(demo, kIntroGlyphs, false);
    s.mask.reset();
    s.white.reset();
    s.caption.reset();
    s.flash.reset();
}

}  // namespace qm
