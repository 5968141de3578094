#include "scenes/city_scroller.h"

#include <cmath>
#include <cstdio>

#include "base/math_constants.h"
#include "driver/loading_screen.h"
#include "driver/timeline.h"
#include "fx/lvertex_quad.h"
#include "render/axis_camera.h"
#include "render/render_device.h"
#include "scene/scene.h"
#include "scenes/black_fog.h"
#include "scenes/end_credits.h"
#include "scenes/pictures_ahead.h"
#include "scenes/scene_font.h"

namespace qm {

namespace {

// The scroll lines: large, dimmed, rising a little.
constexpr CaptionLook kScrollLine = {
    .scale = 0.15f, .advance = 0.25f, .brightness = 0.9f, .rise = 0.1f, .riseLift = 0.8f};

}  // namespace

// Seven pages; within a page the lines come top to bottom 200 ms apart.
// The longest line has 35 characters, about the width of the view. Written
// in capitals: the font's capitals are cut wide for this spacing (its small
// letters narrow, for the intro's tight poem lines).
const std::array<ScrollLine, 20> kCityScrollLines = {{
    {340000, 600, 6000, 600, 1.0f, "QUILLMARA!"},
    {340200, 600, 6000, 600, 0.5f, "A NIGHT WALK THROUGH THE CITY"},
    {340400, 600, 6000, 600, 0.0f, "WHERE THE NEON SLEEPS"},
    {340600, 600, 6000, 600, -0.5f, "AND THE GARGOYLE WATCHES."},
    {348000, 600, 6000, 600, 1.0f, "CODE: ILVO MARENT / DACE PELLOWINN"},
    {348200, 600, 6000, 600, 0.5f, "GRAPHICS: NYRA SOLK / FENN ALBROOK"},
    {348400, 600, 6000, 600, 0.0f, "MUSIC BY CORVIN ASHDALE"},
    {356000, 600, 6000, 600, 1.0f, "GREETINGS GO OUT TO ALL"},
    {356200, 600, 6000, 600, 0.5f, "LUMEN FOUNDRY # STATIC ORCHARDS #"},
    {356400, 600, 6000, 600, 0.0f, "VELVET RAVEN"},
    {356600, 600, 6000, 600, -0.5f, "THE KILN COLLECTIVE # PALE TIDE"},
    {364000, 600, 6000, 600, 0.5f, "MOTH ENGINE # COPPER LANTERNS # OWL"},
    {364200, 600, 6000, 600, -0.5f, "BRASSFIELD CREW # NOCTURNE LABS"},
    {372000, 600, 6000, 600, 0.5f, "HOLLOW BELL # QUIET MERIDIAN # JINX"},
    {372200, 600, 6000, 600, -0.5f, "AND EVERYONE AT THE PARTY!!"},
    {380200, 600, 6000, 600, 0.5f, "NOT A FRAME WAS DROPPED..."},
    {380400, 600, 6000, 600, 0.0f, "OR JUST A FEW, WHO KNOWS"},
    {380600, 600, 6000, 600, -0.5f, "THE CITY NEVER SLEEPS, AND YOU??"},
    {387500, 500, 6000, 500, 0.5f, "THANK YOU ALL FOR WATCHING!"},
    {387700, 500, 5000, 500, -0.5f, "SEE YOU AT THE NEXT ONE"},
}};

void setCityFog(RenderDevice& rd, float end, float density) {
    // Without table or vertex fog the city opens and closes without a fade.
    if (!setBlackFog(rd, end, density)) return;
    rd.device->SetRenderState(D3DRENDERSTATE_FOGENABLE, 1);
    rd.fogOn = true;
    if (rd.canFogRange) rd.device->SetRenderState(D3DRENDERSTATE_RANGEFOGENABLE, 1);
}

void cityScrollerEnter(Demo& demo) {
    CityScrollerState& s = demo.freshState<CityScrollerState>();
    RenderDevice& rd = *demo.device;
    Direct3DDevice& d3d = *rd.device;

    s.layer1 = takePicture(demo, kCityScrollerPictures[0]);
    s.layer2 = takePicture(demo, kCityScrollerPictures[1]);
    s.layer3 = takePicture(demo, kCityScrollerPictures[2]);
    s.layer4 = takePicture(demo, kCityScrollerPictures[3]);

    loadFont(demo, kAllGlyphs);

    // The writers copy scratchQuad as the previous scene left it: only its tu
    // and specular survive a draw, and those are what is set below.
    for (size_t i = 0; i < s.writers.size(); ++i) {
        const ScrollLine& l = kCityScrollLines[i];
        s.writers[i] = makeToolkitObject<TextWriter>(
            demo.scratchQuad, rd.device,
            CaptionLayout{.times = {l.start, l.fadeIn, l.hold, l.fadeOut},
                          .text = l.text,
                          .originY = l.originY,
                          .look = kScrollLine});
    }

    s.envmap = takePicture(demo, kCityScrollerPictures[4]);
    s.flashTexture = takePicture(demo, kCityScrollerPictures[5]);

    Scene& city = *demo.cityScene;
    for (const char* shiny : {"Voit01", "Taxi01", "Gargouille", "Bus01", "Decap01", "Voit02",
                              "Police01", "Police02", "Police03", "Police04"}) {
        MeshObject* mesh = city.FindMesh(shiny);
        mesh->flags |= MESH_ENVMAP;
        mesh->environmentTexture = s.envmap.get();
    }

    // The clip planes hold for the whole flight; the city's tracks set the rest.
    applyAxisCamera(rd, 10, kHalfPi, 0.03f, 5);

    d3d.SetRenderState(D3DRENDERSTATE_ZENABLE, 1);
    d3d.SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 0);
    d3d.SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    setCityFog(rd, 5.0f, 0.4f);

    rd.display.clearColour = 0;

    setTemplateQuad(demo.scratchQuad, 0.2f, 0.3f);

    s.layer1Quad =
        makeToolkitObject<FadeQuad>(demo.scratchQuad, rd.device, cue::ms(cue::cityLayers[0]), 1000,
                                    5000, 1000, -0.3f, -0.23f, 1.3f, 1.15f);
    s.layer2Quad =
        makeToolkitObject<ZoomFadeQuad>(demo.scratchQuad, rd.device, cue::ms(cue::cityLayers[1]),
                                        1000, 5000, 1000, 0.3f, -0.23f, 1.3f, 1.15f);
    s.layer4Quad =
        makeToolkitObject<DepthFadeQuad>(demo.scratchQuad, rd.device, cue::ms(cue::cityLayers[2]),
                                         1000, 5000, 1000, -0.22f, -0.115f, 1.6f, 1.6f);
    // Set up to start long after the sequence ends: this layer is never seen.
    s.layer3Quad = makeToolkitObject<FadeQuad>(demo.scratchQuad, rd.device, 364000000, 1000, 5000,
                                               1000, -0.25f, -0.2f, 1.55f, 1.45f);
    s.flash = makeToolkitObject<FadeQuad>(demo.scratchQuad, rd.device, cue::ms(cue::cityFlash), 10,
                                          100, 1000, 0, 0, 3.5f, 3.5f);

    // Every pass of the sequence starts the flight with the first camera.
    city.SelectCamera(0);

    d3d.GetTransform(D3DTRANSFORMSTATE_WORLD, demo.savedWorld);

    s.t = demo.updateDemoTime();
    s.t0 = float(s.t);
    s.segment = 0;
    s.firstFrame = 0;
}

void cityScrollerFrame(Demo& demo) {
    CityScrollerState& s = demo.state<CityScrollerState>();
    RenderDevice& rd = *demo.device;
    Direct3DDevice& d3d = *rd.device;

    s.t = demo.updateDemoTime();
    const double t = s.t;
    const double d = t - s.t0;

    if (d < 2 && s.segment == 0)
        setCityFog(rd, float(2.5 * d), float(0.2 * d));  // out of black over 2 s
    else if (t > cue::cityFogClose)
        setCityFog(rd, float(5 - (t - cue::cityFogClose)), 0.4f);  // black at the hand-over
    else
        setCityFog(rd, 5.0f, 0.4f);

    // The city's animation runs at 66 frames a second. At most one cut a
    // frame, and each span starts at its threshold frame, so a slow frame
    // rate never skips a camera.
    int32_t f = s.firstFrame + int32_t(std::trunc(66 * d));
    if (f > 700 && s.segment == 0) {
        demo.cityScene->SelectCamera(1);
        s.t0 = float(t);
        s.firstFrame = 700;
        s.segment = 1;
    } else if (f > 1640 && s.segment == 1) {
        demo.cityScene->SelectCamera(2);
        s.t0 = float(t);
        s.firstFrame = 1640;
        s.segment = 2;
    } else if (f > 2630 && s.segment == 2) {
        demo.cityScene->SelectCamera(3);
        s.t0 = float(t);
        s.firstFrame = 2630;
        s.segment = 3;
    }
    const double since = 66 * (t - s.t0);
    f = s.firstFrame + int32_t(std::trunc(since));

    d3d.SetRenderState(D3DRENDERSTATE_ZENABLE, 1);
    demo.cityScene->Render(rd, uint32_t(f), float(since - std::trunc(since)));
    d3d.SetRenderState(D3DRENDERSTATE_ZENABLE, 0);

    // The pictures blend with whatever factors the city left.
    rd.saveTransforms();
    applyAxisCamera(rd, 1, 1.2f);
    d3d.SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
    d3d.SetRenderState(D3DRENDERSTATE_FOGENABLE, 0);
    const uint32_t ms = uint32_t(t * 1000);
    s.layer1Quad->draw(ms, *s.layer1);
    s.layer2Quad->draw(ms, *s.layer2);
    s.layer4Quad->draw(ms, *s.layer4);
    s.layer3Quad->draw(ms, *s.layer3);
    s.flash->draw(ms, *s.flashTexture);

    applyAxisCamera(rd, 4.5f, kHalfPi);
    for (const std::unique_ptr<TextWriter>& writer : s.writers)
        writer->draw(ms, demo.glyphTable);

    d3d.SetRenderState(D3DRENDERSTATE_FOGENABLE, 1);
    d3d.SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 0);
    rd.restoreTransforms();

    // The credits' pictures are made over the last second, a share a frame.
    if (t > cue::cityEnd - 1.0)
        makePicturesAhead(demo, kEndCreditsPictures,
                          picturesDueBy(t, cue::cityEnd - 1.0, cue::cityEnd - 0.1,
                                        int(kEndCreditsPictures.size())));

    if (t > cue::cityEnd) demo.switchScene(11);
}

void cityScrollerLeave(Demo& demo) {
    CityScrollerState& s = demo.state<CityScrollerState>();
    RenderDevice& rd = *demo.device;

    rd.device->EvictManagedTextures();

    turnFogOff(rd);

    // The city is the last user of its scene: without the loop it goes now.
    releaseOnLastPass(demo, demo.cityScene);

    s.layer1.reset();
    s.layer2.reset();
    s.layer3.reset();
    s.layer4.reset();
    s.envmap.reset();
    s.flashTexture.reset();
    releaseFont(demo, kAllGlyphs, true);
    for (std::unique_ptr<TextWriter>& writer : s.writers)
        writer.reset();
    s.layer1Quad.reset();
    s.layer2Quad.reset();
    s.layer4Quad.reset();
    s.layer3Quad.reset();
    s.flash.reset();
}

}  // namespace qm
