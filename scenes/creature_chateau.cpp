/*
 * Plays a timed slide show in which demo time alone selects what is drawn. Each frame rebuilds the
 * shared scratch quad, lets one time window reshape and draw it, then runs the flashes on top.
 * Entry makes the pictures not yet loaded, sets the camera and render states and builds the
 * flashes; leaving releases them. Pictures may be loaded before entry because both steps fill the
 * same persistent state.
 */
#include "scenes/creature_chateau.h"

#include <algorithm>
#include <cmath>

#include "base/math_constants.h"
#include "driver/timeline.h"
#include "fx/lvertex_quad.h"
#include "render/axis_camera.h"
#include "render/render_device.h"

namespace qm {

namespace {

// Truncates rather than rounds: 0.5 gives 127.5 and so 127.
D3DCOLOR grey(float v) {
    return greyColour(int32_t(v * 255.0f));
}

void paint(std::array<D3DLVERTEX, 4>& q, D3DCOLOR colour) {
    for (D3DLVERTEX& v : q)
        v.color = colour;
}

void setZ(std::array<D3DLVERTEX, 4>& q, float z) {
    for (D3DLVERTEX& v : q)
        v.z = z;
}

void drawPicture(Demo& demo) {
    demo.device->device->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_LVERTEX, demo.scratchQuad.data(),
                                       4, 0);
}

// The château, three times the picture's size, its top edge raised by 8 and
// lowered by the pan.
void placeChateau(std::array<D3DLVERTEX, 4>& q, float pan) {
    // Scales in place, so it needs a freshly laid out quad. The pan and the 8 are added after
    // scaling and are therefore in world units.
    for (D3DLVERTEX& v : q) {
        v.x = v.x * 3.2f;
        v.y = v.y * 3.2f - pan + 8.0f;
    }
}

struct Slide {
    double end;  // the slide runs from the previous end (123 for the first) to this
    float fade;  // about 1 / its length: copy 0 goes from white to black
};

// Bounds that are not whole or half seconds are single-precision values.
const Slide kSlides[9] = {
    {126.0, 0.33333333f},          {128.5, 0.4f},
    {double(131.6f), 0.32258001f}, {double(134.2f), 0.38461674f},
    {double(137.1f), 0.34482650f}, {140.0, 0.34482831f},
    {double(142.7f), 0.37037079f}, {145.5, 0.35714247f},
    {double(148.2f), 0.37037079f},
};

// Must equal the end of the last entry in kSlides: the slide search in the frame routine has no
// bounds check and stops only because t never exceeds this value there.
constexpr double kSlidesEnd = double(148.2f);

struct Picture {
    // Points at the owning slot in the scene state, so the loader can both test it and fill it.
    std::unique_ptr<Texture>* texture;
    const char* name;
};

// The scene's pictures in the order they are made.
std::array<Picture, kCreatureChateauPictures> picturesOf(CreatureChateauState& s) {
    return {{
        {&s.creature, "Creature1medium.jpg"},
        {&s.slides[0], "img01.jpg"},
        {&s.slides[1], "img02.jpg"},
        {&s.slides[2], "img03.jpg"},
        {&s.slides[3], "img04.jpg"},
        {&s.slides[4], "img05.jpg"},
        {&s.slides[5], "img06.jpg"},
        {&s.slides[6], "img07.jpg"},
        {&s.slides[7], "img08.jpg"},
        {&s.slides[8], "img09.jpg"},
        {&s.white, "blanc.jpg"},
        {&s.chateau, "Chateau.jpg"},
        {&s.creatureNB, "Creature1mediumNB.jpg"},
        {&s.chateauNB, "ChateauNB.jpg"},
    }};
}

}  // namespace

// Can be called repeatedly with a growing count: filled slots are skipped, and counts above the
// table size are capped. A released slot is empty again, so the next run reloads it.
void creatureChateauLoadAhead(Demo& demo, int count) {
    CreatureChateauState& s = demo.state<CreatureChateauState>();
    const std::array<Picture, kCreatureChateauPictures> pictures = picturesOf(s);
    for (int i = 0; i < std::min(count, kCreatureChateauPictures); ++i)
        if (!*pictures[size_t(i)].texture)
            *pictures[size_t(i)].texture = LoadTexture(*demo.device, pictures[size_t(i)].name, 0);
}

void creatureChateauEnter(Demo& demo) {
    CreatureChateauState& s = demo.state<CreatureChateauState>();
    RenderDevice& rd = *demo.device;
    Direct3DDevice* d = rd.device;

    creatureChateauLoadAhead(demo, kCreatureChateauPictures);

    applyAxisCamera(rd, 6, kHalfPi, 0.3f, 15);
    d->GetTransform(D3DTRANSFORMSTATE_WORLD, demo.savedWorld);

    // The flashes below are built from this quad, so it has to be laid out first.
    setTemplateQuad(demo.scratchQuad, 6, 8);

    // The blend factors stay as the vault left them (source + destination x
    // source colour), so every layer brightens what it covers by itself.
    d->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
    // With depth testing off, draw order alone decides what lies on top; the z values only change
    // perspective size.
    d->SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
    d->SetRenderState(D3DRENDERSTATE_ZFUNC, D3DCMP_LESS);
    d->SetRenderState(D3DRENDERSTATE_EDGEANTIALIAS, 2);
    d->SetRenderState(D3DRENDERSTATE_ANTIALIAS, D3DANTIALIAS_SORTDEPENDENT);
    d->SetRenderState(D3DRENDERSTATE_SUBPIXEL, 1);
    d->SetRenderState(D3DRENDERSTATE_SUBPIXELX, 0);
    d->SetRenderState(D3DRENDERSTATE_COLORKEYENABLE, 0);
    d->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);

    // Flashes A to L: each white one starts 0.1 s before a cut.
    struct Flash {
        uint32_t start, hold, fadeOut;
        float offsetX, scale;
    };
    // Order matters: the frame routine picks the black and white pictures by index, 1 for B and 11
    // for L.
    const Flash flashes[12] = {
        {cue::ms(cue::slideFlashes[0]), 200, 1000, 0, 1.5f},   // A
        {cue::ms(cue::creatureFlash), 100, 800, 0.01f, 1},     // B: the creature in black and white
        {cue::ms(cue::slideFlashes[1]), 200, 1000, 0, 1.5f},   // C
        {cue::ms(cue::slideFlashes[2]), 200, 1000, 0, 1.5f},   // D
        {cue::ms(cue::slideFlashes[3]), 200, 1000, 0, 1.5f},   // E
        {cue::ms(cue::slideFlashes[4]), 200, 1000, 0, 1.5f},   // F
        {cue::ms(cue::slideFlashes[5]), 200, 1000, 0, 1.5f},   // G
        {cue::ms(cue::slideFlashes[6]), 200, 1000, 0, 1.5f},   // H
        {cue::ms(cue::slideFlashes[7]), 200, 1000, 0, 1.5f},   // I
        {cue::ms(cue::slideFlashes[8]), 200, 1000, 0, 1.2f},   // J
        {cue::ms(cue::slideFlashes[9]), 200, 1000, 0, 1.5f},   // K
        {cue::ms(cue::slideFlashes[10]), 200, 1000, 0, 1.5f},  // L: the château in black and white
    };
    for (int i = 0; i < 12; ++i) {
        const Flash& f = flashes[i];
        // The fade-in is 100 ms for all, so a white flash peaks on its cut, holds for 200 ms and
        // is gone 1.3 s after its start.
        s.flashes[i] = makeToolkitObject<FadeQuad>(demo.scratchQuad, d, f.start, 100, f.hold,
                                                   f.fadeOut, f.offsetX, 0, f.scale, f.scale);
    }
}

void creatureChateauFrame(Demo& demo) {
    CreatureChateauState& s = demo.state<CreatureChateauState>();
    RenderDevice& rd = *demo.device;
    Direct3DDevice* d = rd.device;
    std::array<D3DLVERTEX, 4>& q = demo.scratchQuad;

    const double t = demo.updateDemoTime();
    // The windows below scale and shift the quad in place, so without this reset the changes would
    // pile up from frame to frame. Windows that set no depth or colour use the template's.
    setTemplateQuad(q, 6, 8);

    rd.setRoll(0);
    rd.setEye(0, 0, 6);
    rd.applyCamera();
    // The eye circles at radius 0.2, once in about 6.28 s. Outside the slides the straight camera
    // set just above stays in force.
    if (t > 123 && t < kSlidesEnd) {
        rd.setEye(0.2f * float(std::cos(t)), 0.2f * float(std::sin(t)), 6);
        rd.setRoll(0.1f * float(std::sin(t)));
        rd.applyCamera();
    }

    // Returns before drawing, so the frame that passes the end shows nothing from this scene.
    if (t > cue::creatureEnd) return demo.switchScene(12);

    if (t > 110 && t <= cue::creatureFlash) {
        const float e = float(t - 110);
        setZ(q, 4 - 2 * e);
        paint(q, grey(0.5f * e));
        d->SetTexture(0, s.creature->texture);
        drawPicture(demo);
    } else if (t > cue::creatureFlash && t <= 117.5) {
        d->SetTexture(0, s.creature->texture);
        drawPicture(demo);
    } else if (t > 117.5 && t <= 123) {
        // The creature drifts down and to the side while three copies,
        // each a little nearer and darker, dissolve.
        const float e = float(t - 117.5);
        for (D3DLVERTEX& v : q) {
            v.x -= 0.7f * e;
            v.y -= 0.4f * e;
        }
        d->SetTexture(0, s.creature->texture);
        for (int k = 0; k < 3; ++k) {
            const float third = float(k) / 3.0f;
            setZ(q, e - third * 0.1f * e);
            // 0.18181819 is 1 / 5.5, the length of this window. At 119.5 s, e is 2 and the greys
            // are about 0.64, 0.30 and 0; the clamp keeps the last from going negative.
            paint(q, grey(std::max(1 - 0.18181819f * e - third, 0.0f)));
            drawPicture(demo);
        }
    } else if (t > 123 && t <= kSlidesEnd) {
        double start = 123;
        int n = 0;
        // A time exactly on a bound still belongs to the earlier slide. At 127 s the loop passes
        // 126 and stops at n = 1 with e = 1, giving greys 0.6, 0.27 and 0.
        while (t > kSlides[n].end) {
            start = kSlides[n].end;
            ++n;
        }
        const float e = float(t - start);
        const float wobble = float(std::sin(2 * t));
        d->SetTexture(0, s.slides[n]->texture);
        for (int k = 0; k < 3; ++k) {
            const float third = float(k) / 3.0f;
            // Copy 0 ignores the wobble because its third is 0. The others swing to either side of
            // it as the sine changes sign.
            setZ(q, 0.6f * e + 1 - third * wobble);
            paint(q, grey(std::max(1 - kSlides[n].fade * e - third, 0.0f)));
            drawPicture(demo);
        }
    } else if (t > kSlidesEnd && t <= 151) {
        const float e = float(t - kSlidesEnd);
        placeChateau(q, 0);
        // 0.35714247 is about 1 / 2.8, the window's length, so z climbs from -2 to 0 while the
        // grey rises from 0 to 1.
        setZ(q, 2 * 0.35714247f * e - 2);
        paint(q, grey(0.35714247f * e));
        d->SetTexture(0, s.chateau->texture);
        drawPicture(demo);
    } else if (t > 151 && t <= 155) {
        // Stored because the fade-out reads it back; it approaches 27.2 at 155 s.
        s.scroll = 6.8f * float(t - 151);
        placeChateau(q, s.scroll);
        d->SetTexture(0, s.chateau->texture);
        drawPicture(demo);
    } else if (t > 155 && t <= cue::creatureEnd) {
        // The pan holds where the last frame before 155 s left it.
        placeChateau(q, s.scroll);
        paint(q, grey(1 - float(t - 155)));
        d->SetTexture(0, s.chateau->texture);
        drawPicture(demo);
    }

    const uint32_t ms = uint32_t(t * 1000);
    for (int i = 0; i < 12; ++i) {
        const Texture& texture = i == 1 ? *s.creatureNB : i == 11 ? *s.chateauNB : *s.white;
        s.flashes[i]->draw(ms, texture);
    }
}

// Leaves the scroll offset alone, while the emptied slots make the next load create every picture
// again.
void creatureChateauLeave(Demo& demo) {
    CreatureChateauState& s = demo.state<CreatureChateauState>();
    demo.device->device->EvictManagedTextures();
    s.creature.reset();
    for (auto& slide : s.slides)
        slide.reset();
    s.white.reset();
    s.chateau.reset();
    s.creatureNB.reset();
    s.chateauNB.reset();
    for (auto& flash : s.flashes)
        flash.reset();
}

}  // namespace qm
