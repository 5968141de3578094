#include "scenes/end_credits.h"

#include "scenes/pictures_ahead.h"

#include <algorithm>
#include <cmath>

#include "base/math_constants.h"
#include "driver/soundtrack.h"
#include "driver/timeline.h"
#include "fx/lvertex_quad.h"
#include "fx/rand15.h"
#include "render/axis_camera.h"
#include "render/render_device.h"

namespace qm {
namespace {

// The mask's quad, grey g, in front of the whole view.
void writeOverlayQuad(Demo& demo, D3DCOLOR colour) {
    demo.overlayQuad[0] = {0.6f, 0.75f, 0, colour, 0, 0, 0, 0, 0};
    demo.overlayQuad[1] = {0.6f, -0.75f, 0, colour, 0, 0, 1, 0, 0};
    demo.overlayQuad[2] = {-0.6f, 0.75f, 0, colour, 0, 1, 0, 0, 0};
    demo.overlayQuad[3] = {-0.6f, -0.75f, 0, colour, 0, 1, 1, 0, 0};
}

float clampUnit(double x) {
    // A quotient 0 / 0 (entered at exactly 396 s) fails both tests and gives 0.
    return x > 0 ? float(std::min(x, 1.0)) : 0.0f;
}

}  // namespace

float endCreditsFade(double t, double tEnter) {
    if (t <= cue::creditsFull) return clampUnit((t - tEnter) / (cue::creditsFull - tEnter));
    if (t <= cue::creditsFade) return 1.0f;
    return clampUnit(1 -
                     (t - cue::creditsFade) * (1.0f / float(cue::creditsGone - cue::creditsFade)));
}

void endCreditsEnter(Demo& demo) {
    EndCreditsState& s = demo.freshState<EndCreditsState>();
    RenderDevice& rd = *demo.device;
    Direct3DDevice& d3d = *rd.device;

    applyAxisCamera(rd, 0.6f, kHalfPi, 0.01f, 10);

    writeOverlayQuad(demo, 0x00FFFFFF);

    const float xs[4] = {0.6f, 0.6f, -0.6f, -0.6f}, ys[4] = {0.75f, -0.75f, 0.75f, -0.75f};
    const float us[4] = {0, 0, 1, 1}, vs[4] = {0, 1, 0, 1};
    for (int k = 0; k < 4; ++k)
        demo.litQuad[k] = RenderDevice::makeVertex(RenderDevice::makeVector(xs[k], ys[k], 0),
                                                   RenderDevice::makeVector(0, 0, 1), us[k], vs[k]);

    setTemplateQuad(demo.scratchQuad, 0.2f, 0.3f);

    s.artwork = takePicture(demo, kEndCreditsPictures[0]);
    s.creditsText = takePicture(demo, kEndCreditsPictures[1]);
    s.mask = takePicture(demo, kEndCreditsPictures[2]);
    s.closing = takePicture(demo, kEndCreditsPictures[3]);

    s.closingQuad = makeToolkitObject<FadeQuad>(demo.scratchQuad, rd.device,
                                                cue::ms(cue::creditsClosingPicture), 1000, 5000,
                                                1000, 0, 0, 1.3f, 1.3f);

    s.grid = std::make_unique<ColorGridBuffer>(rd, 10);
    D3DCOLORTEX2VERTEX* v = s.grid->lock();
    for (int j = 0; j <= 10; ++j)
        for (int i = 0; i <= 10; ++i) {
            D3DCOLORTEX2VERTEX& p = v[11 * j + i];
            p.x = (0.1f * i - 0.5f) * 3.2f + 0.16f;
            p.y = (0.1f * j - 0.5f) * 3.2f;
            p.z = 0;
            p.diffuse = 0xFFFFFFFF;
            p.specular = 0;
            p.tu1 = 0.1f * i;
            p.tv1 = 1 - 0.1f * j;
            p.tu2 = 0.1f * i + 0.3f;
            p.tv2 = 1.3f - 0.1f * j;
        }
    s.grid->unlock();

    d3d.SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
    d3d.SetRenderState(D3DRENDERSTATE_FOGENABLE, 0);

    s.tEnter = demo.updateDemoTime();
}

void endCreditsFrame(Demo& demo) {
    EndCreditsState& s = demo.state<EndCreditsState>();
    RenderDevice& rd = *demo.device;
    Direct3DDevice& d3d = *rd.device;

    const double t = demo.updateDemoTime();
    s.r = randUnit();

    if (t <= cue::creditsGone) {
        const bool fading = t <= cue::creditsFull || t > cue::creditsFade;
        s.f = endCreditsFade(t, s.tEnter);

        // The text ripples in depth, scrolls up 0.05 texture units a second
        // (relying on wrapped addressing, so it repeats), jitters sideways
        // and flickers by up to a fifth from frame to frame.
        D3DCOLORTEX2VERTEX* v = s.grid->lock();
        const D3DCOLOR grey = greyColour(int32_t((1 - 0.2f * s.r) * s.f * 255));
        for (int j = 0; j <= 10; ++j)
            for (int i = 0; i <= 10; ++i) {
                D3DCOLORTEX2VERTEX& p = v[11 * j + i];
                p.z = float(0.06 * std::sin(j * 0.31830987f + t));
                p.tu1 = 1 - 0.1f * i + 0.002f * s.r;
                p.tv1 = float(1 - 0.1f * j + 0.05 * t);
                p.diffuse = grey;
            }
        s.grid->unlock();
        d3d.SetTexture(0, s.creditsText->texture);
        s.grid->drawIndexed();

        // In the hold the mask keeps the colour of the last fade-in frame.
        if (fading) writeOverlayQuad(demo, greyColour(int32_t(s.f * 255)));
        d3d.SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
        d3d.SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
        d3d.SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_SRCCOLOR);
        d3d.SetTexture(0, s.mask->texture);
        // The mask must darken the text towards the top and bottom. With the
        // picture's own opaque alpha this blend would add the mask to the text
        // and wash the middle out to white, so for this one draw the alpha
        // comes from the quad's colour (0) and the text is multiplied by the
        // mask.
        uint32_t alphaOp = 0, alphaArg2 = 0;
        d3d.GetTextureStageState(0, D3DTSS_ALPHAOP, alphaOp);
        d3d.GetTextureStageState(0, D3DTSS_ALPHAARG2, alphaArg2);
        d3d.SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        d3d.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
        d3d.DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_COLORTEX2, demo.overlayQuad.data(), 4,
                          D3DDP_DONOTLIGHT);
        d3d.SetTextureStageState(0, D3DTSS_ALPHAOP, alphaOp);
        d3d.SetTextureStageState(0, D3DTSS_ALPHAARG2, alphaArg2);
        if (fading) {
            D3DMATERIAL m;
            RenderDevice::fillMaterial(m, s.f, s.f, s.f);
            rd.material->SetMaterial(m);
        }

        // The artwork is lit with that material, so it fades with f. The
        // ONE / ONE left here also adds the closing picture to the black, and
        // the intro relies on it when the sequence starts again.
        d3d.SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
        d3d.SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE);
        d3d.SetTexture(0, s.artwork->texture);
        rd.drawStrip(demo.litQuad.data(), 4);
    }

    s.closingQuad->draw(uint32_t(t * 1000), *s.closing);

    if (t > cue::creditsEnd) {
        if (!demo.loop) return demo.switchScene(1);
        if (demo.player) demo.player->SeekPosition(0, 440);
        demo.switchScene(10);
    }
}

void endCreditsLeave(Demo& demo) {
    EndCreditsState& s = demo.state<EndCreditsState>();
    demo.device->device->EvictManagedTextures();
    s.artwork.reset();
    s.creditsText.reset();
    s.mask.reset();
    s.closing.reset();
    s.closingQuad.reset();
    s.grid.reset();
}

}  // namespace qm
