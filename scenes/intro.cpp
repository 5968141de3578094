#include "scenes/intro.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/math_constants.h"
#include "driver/timeline.h"
#include "fx/rand15.h"
#include "render/axis_camera.h"
#include "render/render_device.h"
#include "scenes/matrix_math.h"
#include "scenes/scene_font.h"
#include "scenes/title_caption.h"

namespace qm {

// The poem in small letters, which the font cuts narrow for this tight
// spacing. Every line starts at the same place, so each is centred on screen
// by its leading blanks: k blanks before L letters of an n-cell line put the
// ink's middle at 0.05 (k + (L - 1) / 2) - 0.033 n, within a fifth of a cell
// of the middle for each line here.
const std::array<const char*, 8> kIntroCaptions = {
    "      the night",
    "      grows old",
    "       candles fail",
    "      one quill",
    "            writes in the dark, ",
    "        its final word",
    "    is ",
    "QUILLMARA",
};

namespace {

constexpr std::array<CaptionTimes, 8> kCaptionTimes{{
    {cue::ms(cue::poemLines[0]), 500, 2000, 500},
    {cue::ms(cue::poemLines[1]), 1000, 2000, 1000},
    {cue::ms(cue::poemLines[2]), 1000, 2000, 1000},
    {cue::ms(cue::poemLines[3]), 1000, 2000, 1000},
    {cue::ms(cue::poemLines[4]), 1000, 2000, 1000},
    {cue::ms(cue::poemLines[5]), 500, 1000, 500},
    {cue::ms(cue::poemLines[6]), 1000, 2000, 1000},
    {cue::ms(cue::poemLines[7]), 1000, 5000, 2000},
}};

// The poem's lines: small, dimmed, rising a little.
constexpr CaptionLook kPoemLine = {
    .scale = 0.06f, .advance = 0.05f, .brightness = 0.9f, .rise = 0.1f, .riseLift = 0.8f};

// The rim's angle step, 2 pi / 150, added up in single precision.
constexpr float kRimStep = 0.0418879f;
constexpr int kRimVertices = 151;

// A grey level from a 0..1 value, the byte truncated, alpha 0.
D3DCOLOR grey(double v) {
    return uint32_t(int32_t(v * 255)) * 0x00010101u;
}

void placeQuad(Demo& demo, const std::array<float, 4>& xs, const std::array<float, 4>& ys,
               D3DCOLOR colour) {
    for (size_t i = 0; i < 4; ++i) {
        D3DLVERTEX& v = demo.scratchQuad[i];
        v.x = xs[i];
        v.y = ys[i];
        v.z = 0;
        v.color = colour;
    }
}

void drawScratchQuad(Demo& demo) {
    demo.device->device->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_LVERTEX, demo.scratchQuad.data(),
                                       4, 0);
}

void fillDisc(ColorGridBuffer& disc) {
    D3DCOLORTEX2VERTEX* v = disc.lock();
    v[0] = {0, 0, -1, 0x00FFFFFF, 0, 0.5f, 0.5f, 0, 0};
    float a = 0;
    for (int i = 1; i <= kRimVertices; ++i) {
        D3DCOLORTEX2VERTEX& p = v[i];
        p.x = float(0.5 * std::cos(a));
        p.y = float(0.5 * std::sin(a));
        p.z = 0;
        p.diffuse = 0x00FFFFFF;
        p.specular = 0;
        p.tu1 = p.x + 0.5f;
        p.tv1 = p.y + 0.5f;
        // Amplitude first, then the starting phase: two draws in that order.
        p.tu2 = float(rand15() % 50) * 0.01f;
        p.tv2 = float(rand15() % 50) * 0.01f;
        a += kRimStep;
    }
    disc.unlock();
}

void drawBackground(Demo& demo, IntroState& s, double t, D3DCOLOR c1, D3DCOLOR c2) {
    Direct3DDevice& d3d = *demo.device->device;
    placeQuad(demo, {2, 2, -2, -2}, {-2, 2, -2, 2}, c1);
    d3d.SetTexture(0, s.background->texture);
    d3d.SetTransform(D3DTRANSFORMSTATE_WORLD, rotationZ(float(0.2 * t)));
    drawScratchQuad(demo);
    for (D3DLVERTEX& v : demo.scratchQuad)
        v.color = c2;
    d3d.SetTransform(D3DTRANSFORMSTATE_WORLD, rotationZ(float(0.4 * t)));
    drawScratchQuad(demo);
}

void drawDisc(Demo& demo, IntroState& s, double t, double k, D3DCOLOR centre) {
    Direct3DDevice& d3d = *demo.device->device;
    D3DMATRIX world = rotationZ(float(-0.2 * t)) * scaling(float(k), float(k), 1) *
                      rotationX(-0.6f) * rotationY(0.3f);
    world._41 = 0;
    world._42 = 0.2f;
    world._43 = 0;
    d3d.SetTransform(D3DTRANSFORMSTATE_WORLD, world);

    D3DCOLORTEX2VERTEX* v = s.disc->lock();
    v[0] = {0, 0, 0, centre, 0, 0.5f, 0.5f, 0, 0};
    // Each rim vertex breathes at its own amplitude; its phase moves on by
    // 0.1 x amplitude a frame, so the wobble speed follows the frame rate.
    float a = 0;
    for (int i = 1; i <= kRimVertices; ++i) {
        D3DCOLORTEX2VERTEX& p = v[i];
        p.tv2 += p.tu2 * 0.05f;
        p.x = float(std::cos(a) * (std::sin(p.tv2) * p.tu2 + 1));
        p.tv2 += p.tu2 * 0.05f;
        p.y = float(std::sin(a) * (std::sin(p.tv2) * p.tu2 + 1));
        p.z = 0;
        a += kRimStep;
    }
    s.disc->unlock();
    d3d.SetTexture(0, s.discTexture->texture);
    s.disc->drawFan();
}

void drawLogo(Demo& demo, IntroState& s, D3DCOLOR colour) {
    Direct3DDevice& d3d = *demo.device->device;
    placeQuad(demo, {0.68f, 0.68f, -0.92f, -0.92f}, {-0.84f, 0.76f, -0.84f, 0.76f}, colour);
    d3d.SetTransform(D3DTRANSFORMSTATE_WORLD, D3DMATRIX::identity());
    d3d.SetTexture(0, s.logo->texture);
    drawScratchQuad(demo);
}

}  // namespace

void setUnitQuad(Demo& demo) {
    const float xs[4] = {1, 1, -1, -1}, ys[4] = {1, -1, 1, -1};
    const float us[4] = {0.002f, 0.002f, 0.998f, 0.998f};
    const float vs[4] = {0.998f, 0.002f, 0.998f, 0.002f};
    for (size_t i = 0; i < 4; ++i)
        demo.scratchQuad[i] = {xs[i], ys[i], 0, 0, 0x00FFFFFF, 0, us[i], vs[i]};
}

void introEnter(Demo& demo) {
    IntroState& s = demo.freshState<IntroState>();
    RenderDevice& rd = *demo.device;

    s.logo = LoadTexture(rd, "logovarkodebut.jpg", 0);
    s.background = LoadTexture(rd, "fonddebut.jpg", 0);
    s.discTexture = LoadTexture(rd, "lens3.jpg", 0);

    loadFont(demo, kIntroGlyphs);

    setUnitQuad(demo);

    s.disc = std::make_unique<ColorGridBuffer>(rd, 152);
    fillDisc(*s.disc);

    applyAxisCamera(rd, 1, kHalfPi, 0.05f, 10);

    // The blend factors stay ONE and ONE from device creation: every layer
    // adds to what is below it.
    rd.device->SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
    rd.device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
    rd.device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);

    for (size_t i = 0; i < 8; ++i) {
        const CaptionTimes& times = kCaptionTimes[i];
        s.captions[i] =
            makeToolkitObject<TextWriter>(demo.scratchQuad, rd.device,
                                          i < 7 ? CaptionLayout{.times = times,
                                                                .text = kIntroCaptions[i],
                                                                .originY = -0.9f,
                                                                .look = kPoemLine}
                                                : titleCaption(times, kIntroCaptions[i]));
    }

    // Demo time starts here, at every entry of the intro.
    demo.startClock();
    demo.baseTime = demo.elapsed();
}

void introFrame(Demo& demo) {
    IntroState& s = demo.state<IntroState>();
    const double t = demo.updateDemoTime();
    const double r = randUnit();
    const double pulse = std::fabs(std::sin(0.7 * t));

    if (t >= 0) {
        if (t < 2) {
            drawBackground(demo, s, t, grey(0.5 * t), grey(0.4 * t));
        } else if (t < 5) {
            const double fall = 1 - (t - 2) * 0.33;
            drawBackground(demo, s, t, grey(std::max(fall, 0.2)), grey(std::max(fall, 0.1)));
            drawDisc(demo, s, t, 1 - 0.2 * pulse, grey((1 - 0.2 * r) * (t - 2) * 0.33));
            drawLogo(demo, s, grey((0.4 * pulse + 0.1) * (t - 2) * 0.33333334));
        } else {
            drawBackground(demo, s, t, 0x00333333, 0x19191919);
            drawDisc(demo, s, t, 1 - 0.2 * pulse, grey(1 - 0.2 * r));
            drawLogo(demo, s, grey(0.4 * pulse + 0.1));
            const uint32_t ms = uint32_t(t * 1000);
            for (std::unique_ptr<TextWriter>& caption : s.captions)
                caption->draw(ms, demo.glyphTable);
        }
    }
    if (t > cue::introEnd) demo.switchScene(8);
}

void introLeave(Demo& demo) {
    IntroState& s = demo.state<IntroState>();
    demo.device->device->EvictManagedTextures();
    for (std::unique_ptr<TextWriter>& caption : s.captions)
        caption.reset();
    // The glyphs stay for the title scene, which releases them.
    releaseFont(demo, 0, true);
    s.logo.reset();
    s.background.reset();
    s.discTexture.reset();
    s.disc.reset();
}

}  // namespace qm
