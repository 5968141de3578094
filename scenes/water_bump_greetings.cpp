/*
 * Draws a lit water surface with a cloud of sprites over it, then greetings, white flashes and a
 * closing fade, all timed from the demo clock. Entering builds the grid, two sets of sprites and
 * the caption and fade objects; each frame turns the time into a fade factor and hands it to the
 * drawing routine. That routine lays three passes over one shared grid and then adds the sprites,
 * and it leaves additive blending on for the captions and flashes that follow. The grid's texture
 * coordinates are shifted for one pass only and must be back at rest before the next frame.
 */
#include "scenes/water_bump_greetings.h"

#include <cmath>
#include <cstdio>

#include "base/fatal.h"
#include "base/math_constants.h"
#include "data/texture.h"
#include "driver/loading_screen.h"
#include "driver/timeline.h"
#include "fx/rand15.h"
#include "render/axis_camera.h"
#include "render/render_device.h"
#include "scene/scene.h"
#include "scenes/scene_font.h"
#include "scenes/spheres.h"

namespace qm {

// Lengths count spaces; the twelfth and thirteenth have a space right after
// their first letter. In capitals, which the font cuts wide for spacing like
// this one's (its small letters are narrow, for the intro's poem).
const std::array<const char*, 21> kGreetings = {
    "LUMENOX",              // 7
    "PARALLAX WEAVER",      // 15
    "QUARTZBYTE",           // 10
    "DRIFTWAX",             // 8
    "OMBRA",                // 5
    "NEBULIGHT",            // 9
    "COPPER MOTH",          // 11
    "VEXA",                 // 4
    "FJORD",                // 5
    "SYLPHE",               // 6
    "RASTERHOUNDS",         // 12
    "Z FOG",                // 5
    "K THEORY",             // 8
    "THE MIDNIGHT LOOM  ",  // 19
    "GLEAM",                // 5
    "SAWTOOTH PIER",        // 13
    "HOLLOW BELL",          // 11
    "STATIC HARBOUR",       // 14
    "VELOUR",               // 6
    "IRONLEAF",             // 8
    "TIDEPOOLS",            // 9
};

namespace {

// The greetings: small, white, coming towards the viewer in depth.
constexpr CaptionLook kGreetingLook = {
    .scale = 0.04f, .advance = 0.06f, .brightness = 1.0f, .rise = 1.0f, .mode = 1};

// Where each greeting is written; each fades in at its cue.
struct GreetingPlace {
    float originX, originY;
};

// Entry i goes with kGreetings[i] and cue::greetings[i], because waterEnter reads all three with
// one index. "PARALLAX WEAVER", at index 1, stands at (-0.1, 0.4). Inserting or moving a greeting
// means the same change in all three lists.
constexpr std::array<GreetingPlace, 21> kGreetingPlaces{{
    {0.1f, 0.3f},  {-0.1f, 0.4f}, {0, -0.2f},    {0, 0.3f},  {0, 0.3f},      {0, 0},
    {0, 0.2f},     {0, -0.2f},    {0, 0.2f},     {0, -0.1f}, {0, -0.1f},     {-0.1f, 0.1f},
    {0.1f, 0.2f},  {0.2f, 0.2f},  {0.1f, 0.2f},  {0, 0.3f},  {-0.2f, -0.2f}, {0.2f, -0.2f},
    {-0.1f, 0.3f}, {0.1f, -0.2f}, {-0.1f, 0.2f},
}};
// This compares the declared size, not the rows written: a row left out of the list would become
// {0, 0} and still compile.
static_assert(kGreetingPlaces.size() == cue::greetings.size());

// Both texture pairs of grid vertex (i, j) at rest: the picture once across
// the grid, upright.
float restU(int i) {
    return 0.1f * float(i);
}
// Row 0 has the lowest y and gets v = 1, row 10 the highest and gets v = 0.
float restV(int j) {
    return 1 - 0.1f * float(j);
}

void setStage(Direct3DDevice& d3d, uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t v) {
    d3d.SetTextureStageState(stage, type, v);
}

// What the knot pass sets, and what the scene leaves for the next one.
void spriteStages(Direct3DDevice& d3d) {
    setStage(d3d, 1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    d3d.SetTexture(1, nullptr);
    setStage(d3d, 0, D3DTSS_ADDRESS, D3DTADDRESS_WRAP);
    setStage(d3d, 1, D3DTSS_ADDRESS, D3DTADDRESS_WRAP);
    setStage(d3d, 0, D3DTSS_TEXCOORDINDEX, 0);
    setStage(d3d, 1, D3DTSS_TEXCOORDINDEX, 1);
    // ONE / ONE adds each sprite to the picture, so the order of the 400 sprites does not matter.
    // waterFrame's captions and flashes rely on this blend too.
    d3d.SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
    d3d.SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE);
    setStage(d3d, 0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    setStage(d3d, 0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
}

void drawWater(Demo& demo, WaterState& s, double t, double q) {
    RenderDevice& rd = *demo.device;
    Direct3DDevice& d3d = *rd.device;
    // A and B are products of sines and cosines, so both stay within -1 .. 1. They steer the light
    // (times 0.6) and also the point the knot's camera looks at (times 0.7, with A negated).
    const double A = std::sin(3.4 * t) * std::cos(1.2 * t) * std::cos(2 * t);
    const double B = std::sin(1.4 * t) * std::sin(4 * t) * std::cos(2 * t);

    D3DNORMALTEX2VERTEX* v = s.grid->lock();
    // The wave keeps z between -2.004 and -1.196. The light's depth of -1.4 lies inside that
    // range, so dz below can have either sign.
    for (int j = 0; j <= 10; ++j)
        for (int i = 0; i <= 10; ++i)
            v[11 * j + i].z = float(0.404 * std::cos(4 * t + j) * std::sin(5 * t + i) - 1.6);
    s.grid->unlock();

    // Light colour and material both scale with q, so their product follows q squared: at q = 0.5
    // it is 0.3 * 0.5 = 0.15, against 0.6 at full fade.
    const float level = float(0.6 * q);
    D3DLIGHT& light = s.light;
    light = D3DLIGHT{};
    light.dwSize = 76;
    light.dltType = D3DLIGHT_POINT;
    light.dcvColor = {level, level, level, 0};
    light.dvPosition = {float(0.6 * A), float(0.6 * B), -1.4f};
    light.dvDirection = light.dvPosition;
    rd.display.light->SetLight(light);

    // The light's pull on each vertex's texture, across x and in depth.
    const D3DVECTOR L = light.dvPosition;
    v = s.grid->lock();
    // Runs after the wave has written z, since the shift depends on this frame's depth. The 4
    // under the root keeps d at 2 or more, so there is no division by zero, and holds each shift
    // below 0.04, less than half a grid cell's 0.1 of texture. With L.x = 0.6 and a vertex at x =
    // -2.1, z = -1.6, dx is 2.7, dz 0.2 and d about 3.37, which gives du of about 0.032 and dv of
    // about 0.002.
    for (int k = 0; k < 121; ++k) {
        const float dx = L.x - v[k].x, dz = L.z - v[k].z;
        const float d = std::sqrt(dx * dx + dz * dz + 4);
        s.du[k] = dx * 0.04f / d;
        s.dv[k] = dz * 0.04f / d;
    }
    s.grid->unlock();

    const float g = float(q), a = float(0.4 * q);
    D3DMATERIAL m{};
    m.dwSize = 80;
    m.diffuse = {g, g, g, 1};
    m.ambient = {a, a, a, 1};
    m.dwRampSize = 16;
    rd.material->SetMaterial(m);

    // The plain bump...
    d3d.SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 0);
    d3d.SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
    d3d.SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ZERO);
    // SELECTARG1 takes the texture alone, so this pass ignores the light and the fade. The picture
    // still fades from black because the last water pass multiplies everything by the lit water.
    setStage(d3d, 0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    setStage(d3d, 0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    setStage(d3d, 0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    setStage(d3d, 0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    setStage(d3d, 0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    setStage(d3d, 0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    setStage(d3d, 0, D3DTSS_MINFILTER, D3DTFN_LINEAR);
    setStage(d3d, 0, D3DTSS_MAGFILTER, D3DTFG_LINEAR);
    setStage(d3d, 0, D3DTSS_MIPFILTER, D3DTFP_POINT);
    setStage(d3d, 0, D3DTSS_ADDRESS, D3DTADDRESS_WRAP);
    setStage(d3d, 0, D3DTSS_TEXCOORDINDEX, 0);
    d3d.SetTexture(0, s.bump->texture);
    s.grid->drawIndexed();

    // ...plus the inverted bump, shifted towards the light and lit by it:
    // an emboss.
    v = s.grid->lock();
    // The shift is added to coordinates that must be at rest; the reset before the water pass sees
    // to that, or the shifts would pile up frame after frame. With no shift, bump and inverse
    // would add up to a flat tone at full light; the offset leaves the slopes standing out.
    for (int k = 0; k < 121; ++k) {
        v[k].tu1 += s.du[k];
        v[k].tv1 += s.dv[k];
    }
    s.grid->unlock();
    d3d.SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
    d3d.SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
    d3d.SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE);
    setStage(d3d, 0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d3d.SetTexture(0, s.bumpInverted->texture);
    s.grid->drawIndexed();

    // The lit water multiplies the emboss twice over.
    v = s.grid->lock();
    for (int j = 0; j <= 10; ++j)
        for (int i = 0; i <= 10; ++i) {
            v[11 * j + i].tu1 = restU(i);
            v[11 * j + i].tv1 = restV(j);
        }
    s.grid->unlock();
    d3d.SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
    // These factors give source * destination + destination * source, twice the product. An emboss
    // value of 0.5 therefore leaves the water as it is: water at 0.6 gives 0.3 + 0.3 = 0.6.
    // Brighter emboss lightens it, darker emboss darkens it.
    d3d.SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_DESTCOLOR);
    d3d.SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_SRCCOLOR);
    setStage(d3d, 0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d3d.SetTexture(0, s.water->texture);
    s.grid->drawIndexed();

    // The sprite knot, seen from a camera circling it.
    d3d.SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
    spriteStages(d3d);
    d3d.SetTexture(0, s.sprite->texture);
    // This equals 0.05 * sin(2t), so the cloud swells and shrinks between -0.05 and 0.05, and a
    // negative value mirrors it through the origin.
    const float scale = float(0.1 * std::sin(t) * std::cos(t));
    rd.saveTransforms();
    rd.setEye(float(1.4 * std::cos(2 * t)), -1, float(1.4 * std::sin(2 * t)));
    rd.setTarget(float(-0.7 * A), float(0.7 * B), 0);
    rd.applyCamera();
    D3DMATRIX V;
    d3d.GetTransform(D3DTRANSFORMSTATE_VIEW, V);
    // The view's right and up axes, so every sprite faces the camera.
    const D3DVECTOR R{V._11 + V._14, V._21 + V._24, V._31 + V._34};
    // The fourth column of a view matrix is 0 in its first three rows, so the added terms change
    // nothing.
    const D3DVECTOR U{V._12 + V._14, V._22 + V._24, V._32 + V._34};
    const float cr[4] = {0.06f, 0.06f, -0.06f, -0.06f}, cu[4] = {0.06f, -0.06f, 0.06f, -0.06f};
    // Staying 0.002 inside the picture keeps filtering from blending in the opposite edge, which
    // wrap addressing would otherwise bring in.
    const float tu[4] = {0.002f, 0.002f, 0.998f, 0.998f};
    const float tv[4] = {0.002f, 0.998f, 0.002f, 0.998f};
    // The sets change over where scale passes through 0, about every 1.57 s. All sprite centres
    // then sit at the origin, which hides the jump in position.
    const std::array<KnotSprite, 400>& set = scale >= 0 ? s.setA : s.setB;
    const float bright = float(q * 255);
    for (const KnotSprite& p : set) {
        const D3DCOLOR colour = rgbaColor(uint32_t(p.red * bright), uint32_t(p.green * bright),
                                          uint32_t(p.blue * bright), 255);
        for (int k = 0; k < 4; ++k) {
            D3DLVERTEX& out = demo.scratchQuad[size_t(k)];
            out.x = scale * p.x + cr[k] * R.x + cu[k] * U.x;
            out.y = scale * p.y + cr[k] * R.y + cu[k] * U.y;
            out.z = scale * p.z + cr[k] * R.z + cu[k] * U.z;
            out.color = colour;
            out.specular = 0;
            out.tu = tu[k];
            out.tv = tv[k];
        }
        d3d.DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_LVERTEX, demo.scratchQuad.data(), 4, 0);
    }
    rd.restoreTransforms();
}

}  // namespace

// Spreads the 400 sprites over n vertices in runs of equal length. With n = 150 each vertex takes
// 2 sprites, so sprite 299 lands on vertex 149, and sprite 300 wraps round to vertex 0. With n
// above 400 only the first 400 vertices are used. n must not be 0, which waterEnter checks
// beforehand.
uint32_t knotVertexOf(uint32_t sprite, uint32_t n) {
    const uint32_t each = n > 400 ? 1 : 400 / n;
    return (sprite / each) % n;
}

// Ramps from 0 at te to 1 at 243 s: with te = 240.4, t = 241.7 gives 1.3 / 2.6 = 0.5. The order of
// the tests protects the division: it is reached only when te < t <= 243, so the divisor is
// positive even if the scene is entered late.
double waterFadeFactor(double t, double te) {
    if (t > 243) return 1;
    if (t - te <= 0) return 0;
    return (t - te) / (243 - te);
}

void waterEnter(Demo& demo) {
    WaterState& s = demo.freshState<WaterState>();
    RenderDevice& rd = *demo.device;
    Direct3DDevice& d3d = *rd.device;

    s.bump = LoadTexture(rd, "bump-shifted.jpg", 0);
    s.water = LoadTexture(rd, "eau.jpg", 0);
    s.bumpInverted = LoadTexture(rd, "bump-inverted-shifted.jpg", 0);
    s.sprite = LoadTexture(rd, "lens2.jpg", 0);
    // The spheres leave their white behind for this scene to finish with;
    // entered some other way, the scene fetches its own.
    s.white = std::move(demo.state<SpheresState>().white);
    // The move leaves the spheres' pointer null, so this scene is the sole owner and waterLeave
    // frees the texture.
    if (!s.white) s.white = LoadTexture(rd, "blanc.jpg", 0);

    s.grid = std::make_unique<NormalGridBuffer>(rd, 10);
    D3DNORMALTEX2VERTEX* v = s.grid->lock();
    for (int j = 0; j <= 10; ++j)
        for (int i = 0; i <= 10; ++i) {
            const float u = restU(i), w = restV(j);
            // The grid spans -2.1 to 2.1 in steps of 0.42, with vertex (i, j) at index 11 * j + i.
            // The normal stays (0, 0, 1), because drawWater rewrites only z and the first texture
            // pair.
            v[11 * j + i] = {(0.1f * float(i) - 0.5f) * 4.2f,
                             (0.1f * float(j) - 0.5f) * 4.2f,
                             0,
                             0,
                             0,
                             1,
                             u,
                             w,
                             u,
                             w};
        }
    s.grid->unlock();

    // The quad is filled before the captions and fades below are handed it. drawWater later
    // overwrites it for every sprite.
    const float qx[4] = {0.2f, 0.2f, -0.2f, -0.2f}, qy[4] = {0.3f, -0.3f, 0.3f, -0.3f};
    const float qu[4] = {0.002f, 0.002f, 0.998f, 0.998f};
    const float qv[4] = {0.002f, 0.998f, 0.002f, 0.998f};
    for (int k = 0; k < 4; ++k)
        demo.scratchQuad[size_t(k)] = {qx[k], qy[k], 0, 0, 0x00FFFFFF, 0, qu[k], qv[k]};

    loadFont(demo, kAllGlyphs);

    for (size_t i = 0; i < s.greetings.size(); ++i) {
        const GreetingPlace& g = kGreetingPlaces[i];
        s.greetings[i] = makeToolkitObject<TextWriter>(
            demo.scratchQuad, rd.device,
            CaptionLayout{.times = {cue::ms(cue::greetings[i]), 2000, 1, 2000},
                          .text = kGreetings[i],
                          .originX = g.originX,
                          .originY = g.originY,
                          .look = kGreetingLook});
    }
    for (size_t i = 0; i < s.flashes.size(); ++i) {
        s.flashes[i] =
            makeToolkitObject<FadeQuad>(demo.scratchQuad, rd.device, cue::ms(cue::waterFlashes[i]),
                                        10, 100, 1000, 0, 0, 30, 25);
    }
    s.closing = makeToolkitObject<AlphaFadeQuad>(
        demo.scratchQuad, rd.device, cue::ms(cue::waterClosingFade),
        cue::ms(cue::waterClosingSeconds), 3.5f, 3.0f, AlphaFadeQuad::kFadeOut);

    // With no depth test, draw order alone decides what lies on top. waterLeave does not put these
    // two states back, so the next scene sets what it needs, as the title and vault do.
    d3d.SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
    d3d.SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);

    // Set once for the whole scene; drawWater moves the camera for the knot only between
    // saveTransforms and restoreTransforms.
    applyAxisCamera(rd, 1, 1.2f, 0.05f, 5);

    const MeshObject* knot = demo.particleScene->FindMesh("Torus Knot01");
    if (!knot) fatal("Can't find mesh [Torus Knot01] in [Particle.mdl]");
    if (knot->vertexCount == 0) fatal("Mesh [Torus Knot01] of [Particle.mdl] has no vertices");
    // Vertex positions are copied into the sprites, so no frame needs the knot mesh. Each offset
    // is at most 2 per axis, which scale shrinks to 0.1 or less on screen. Reordering the random
    // draws would change the cloud.
    for (uint32_t i = 0; i < 400; ++i) {
        const MeshVertex& p = knot->vertices[knotVertexOf(i, knot->vertexCount)];
        // Twelve draws a sprite, in the order they are written.
        auto spread = [] { return std::sin(2 * kPi * randUnit()); };
        auto around = [] { return std::cos(2 * kPi * randUnit()); };
        KnotSprite& a = s.setA[i];
        a.x = float(p.x + 2 * spread());
        a.y = float(p.y + 2 * spread());
        a.z = float(p.z + 2 * spread());
        a.red = randUnit();
        a.green = randUnit();
        a.blue = randUnit();
        KnotSprite& b = s.setB[i];
        b.x = float(p.x + 2 * around());
        b.y = float(p.y + 2 * around());
        b.z = float(p.z + 2 * spread());
        b.red = randUnit();
        b.green = randUnit();
        b.blue = randUnit();
    }

    // The time of the last frame drawn, the spheres' last; the clock is not read.
    s.enterTime = demo.demoTime;
}

void waterFrame(Demo& demo) {
    WaterState& s = demo.state<WaterState>();
    const double t = demo.updateDemoTime();
    const uint32_t ms = uint32_t(t * 1000);

    // After this time the water, greetings and flashes stop, while the closing fade below goes on
    // being drawn until the switch.
    if (t < cue::waterLastPicture) {
        const double q = waterFadeFactor(t, s.enterTime);
        if (q > 0) drawWater(demo, s, t, q);
        // Captions and flashes draw with the blend the passes left: additive.
        for (std::unique_ptr<TextWriter>& greeting : s.greetings)
            greeting->draw(ms, demo.glyphTable);
        for (std::unique_ptr<FadeQuad>& flash : s.flashes)
            flash->draw(ms, *s.white);
    }
    s.closing->draw(ms, *s.white);

    if (t > cue::waterEnd) demo.switchScene(9);
}

void waterLeave(Demo& demo) {
    WaterState& s = demo.state<WaterState>();
    RenderDevice& rd = *demo.device;
    Direct3DDevice& d3d = *rd.device;
    d3d.EvictManagedTextures();

    s.bump.reset();
    s.water.reset();
    s.bumpInverted.reset();
    s.sprite.reset();
    s.white.reset();
    s.grid.reset();

    releaseFont(demo, kAllGlyphs, true);

    for (std::unique_ptr<TextWriter>& greeting : s.greetings)
        greeting.reset();
    for (std::unique_ptr<FadeQuad>& flash : s.flashes)
        flash.reset();
    s.closing.reset();

    // The scene survives until the last pass because waterEnter looks up the knot in it again on
    // each entry.
    releaseOnLastPass(demo, demo.particleScene);

    // Comes last so that the next scene starts with stage 1 off and additive factors, whatever the
    // closing fade has set.
    spriteStages(d3d);
}

}  // namespace qm
