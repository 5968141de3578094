#include "scenes/vault.h"

#include <cmath>

#include "base/math_constants.h"
#include "driver/loading_screen.h"
#include "driver/timeline.h"
#include "fx/lvertex_quad.h"
#include "render/axis_camera.h"
#include "render/render_device.h"
#include "scene/scene.h"
#include "scenes/black_fog.h"
#include "scenes/creature_chateau.h"
#include "scenes/pictures_ahead.h"

namespace qm {

void vaultEnter(Demo& demo) {
    VaultState& s = demo.freshState<VaultState>();
    RenderDevice& rd = *demo.device;
    Direct3DDevice& d3d = *rd.device;

    setTemplateQuad(demo.scratchQuad, 1, 1.5f);

    applyAxisCamera(rd, 10, kHalfPi, 0.01f, 8);

    d3d.SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_CW);
    d3d.SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 0);
    d3d.SetRenderState(D3DRENDERSTATE_ZENABLE, 1);

    s.gargoyle = LoadTexture(rd, "Gargouille.jpg", 0);
    s.white = LoadTexture(rd, "blanc.jpg", 0);
    s.environment = LoadTexture(rd, "envmap.jpg", 0);

    // When the sequence loops the scene survives and its columns are given
    // this pass's environment texture here again.
    Scene& vault = *demo.cemeteryScene;
    const char* const columnNames[6] = {"Cav_Col_Int03", "Cav_Pt_Col_Int02", "Cav_Pt_Col_Int01",
                                        "Cav_Col_Int02", "Cav_Col_Int01",    "Cav_Col_Int04"};
    for (size_t i = 0; i < 6; ++i) {
        MeshObject* column = vault.FindMesh(columnNames[i]);
        column->flags |= MESH_ENVMAP;
        column->environmentTexture = s.environment.get();
        s.columns[i] = column;
    }

    s.gargoyleQuad =
        makeToolkitObject<FadeQuad>(demo.scratchQuad, &d3d, cue::ms(cue::vaultGargoyle), 2000, 6000,
                                    1000, -0.8f, -0.6f, 0.6f, 0.6f);
    s.closingFlash =
        makeToolkitObject<AlphaFadeQuad>(demo.scratchQuad, &d3d, cue::ms(cue::vaultClosingFade),
                                         1000, 3.5f, 3, AlphaFadeQuad::kFadeOut);
    // Already fading out when the scene starts: it carries on the title's
    // white flash.
    s.entryFlash = makeToolkitObject<FadeQuad>(demo.scratchQuad, &d3d, cue::ms(cue::vaultGargoyle),
                                               1, 100, 1000, 0, 0, 3.5f, 3.5f);

    turnBlackFogOn(rd, 7.0f);

    rd.display.clearColour = 0;
    s.enterTime = float(demo.updateDemoTime());
}

void vaultFrame(Demo& demo) {
    VaultState& s = demo.state<VaultState>();
    RenderDevice& rd = *demo.device;
    Direct3DDevice& d3d = *rd.device;
    const double t = demo.updateDemoTime();
    d3d.SetRenderState(D3DRENDERSTATE_ZENABLE, 1);

    // Half-frames of the file, 66 a second; the switch comes long before
    // the animation's last one.
    const double at = (t - s.enterTime) * 66;
    const double frame = std::trunc(at);
    if (frame < 3400) demo.cemeteryScene->Render(rd, uint32_t(frame), float(at - frame));

    d3d.SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
    rd.saveTransforms();
    applyAxisCamera(rd, 1, kHalfPi);
    d3d.SetRenderState(D3DRENDERSTATE_FOGENABLE, 0);
    d3d.SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);

    // The two FadeQuads blend with the factors in force: ONE / ONE from the
    // title, or what the columns' two-pass mapping or the closing flash set.
    const uint32_t ms = uint32_t(t * 1000);
    s.gargoyleQuad->draw(ms, *s.gargoyle);
    s.closingFlash->draw(ms, *s.white);
    s.entryFlash->draw(ms, *s.white);

    d3d.SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 0);
    d3d.SetRenderState(D3DRENDERSTATE_FOGENABLE, 1);
    rd.restoreTransforms();

    // The fog closes on the eye: everything fogged turns black.
    if (t >= cue::vaultBlack) setBlackFog(rd, 0.0f, 1.0f);

    // The creature scene's pictures are made over the last, black second, a
    // share a frame.
    if (t > cue::vaultEnd - 1.0)
        creatureChateauLoadAhead(demo, picturesDueBy(t, cue::vaultEnd - 1.0, cue::vaultEnd - 0.1,
                                                     kCreatureChateauPictures));

    if (t > cue::vaultEnd) demo.switchScene(3);
}

void vaultLeave(Demo& demo) {
    VaultState& s = demo.state<VaultState>();
    RenderDevice& rd = *demo.device;

    turnFogOff(rd);

    releaseOnLastPass(demo, demo.cemeteryScene);

    s.gargoyle.reset();
    s.white.reset();
    s.environment.reset();
    s.gargoyleQuad.reset();
    s.closingFlash.reset();
    s.entryFlash.reset();

    rd.device->EvictManagedTextures();
}

}  // namespace qm
