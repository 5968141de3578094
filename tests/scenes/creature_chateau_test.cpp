/*
 * Drives the creature and château scene through a recording device and checks what it sets, draws
 * and releases. A test builds a CreatureRig, which enters the scene, jumps to chosen moments with
 * frameAt and reads the recorded draws for texture, depth, grey and corners. Frame times are in
 * seconds, while the flash windows are in milliseconds. The table tests that run frames build a
 * new rig for each case, because the pan offset and the flash colours carry over from one frame to
 * the next. The fade-out and re-entry tests use several steps on one rig to look at that
 * carry-over.
 */
#include "scenes/creature_chateau.h"

#include <gtest/gtest.h>

#include <cmath>

#include "base/math_constants.h"
#include "tests/scenes/timed_scene_rig.h"

namespace qm {
namespace {

using namespace timed_scene;

// Puts the scene's three functions under key 3 and enters it at once, so a test starts with the
// textures and flashes loaded and no frame run yet.
struct CreatureRig : Rig {
    CreatureRig() : Rig(3, creatureChateauFrame, creatureChateauEnter, creatureChateauLeave) {
        enterAt(3, 107.01);
    }
    // Also usable after the scene has been left: the state object stays readable, and the leave
    // test looks there for emptied handles.
    CreatureChateauState& s() { return demo.state<CreatureChateauState>(); }
};

TEST(CreatureChateau, EnterSetsTheStatesItDrawsWith) {
    CreatureRig rig;
    struct Case {
        D3DRENDERSTATETYPE state;
        uint32_t value;
    };
    const Case cases[] = {
        {D3DRENDERSTATE_ALPHABLENDENABLE, 1},
        {D3DRENDERSTATE_ZENABLE, 0},
        {D3DRENDERSTATE_ZFUNC, D3DCMP_LESS},
        {D3DRENDERSTATE_EDGEANTIALIAS, 2},
        {D3DRENDERSTATE_ANTIALIAS, D3DANTIALIAS_SORTDEPENDENT},
        {D3DRENDERSTATE_SUBPIXEL, 1},
        {D3DRENDERSTATE_SUBPIXELX, 0},
        {D3DRENDERSTATE_COLORKEYENABLE, 0},
        {D3DRENDERSTATE_CULLMODE, D3DCULL_NONE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rig.rec.state().render(c.state), c.value) << "state " << c.state;
    // The blend factors are the previous scene's.
    EXPECT_FALSE(rig.renderStateSet(D3DRENDERSTATE_SRCBLEND));
    EXPECT_FALSE(rig.renderStateSet(D3DRENDERSTATE_DESTBLEND));

    EXPECT_EQ(rig.rd.eye.z, 6.0f);
    EXPECT_EQ(rig.rd.nearPlane, 0.3f);
    EXPECT_EQ(rig.rd.farPlane, 15.0f);
    // Entry keeps a copy of the world matrix; it must match the one the device holds once entry is
    // done.
    EXPECT_EQ(rig.demo.savedWorld, rig.rec.state().world);

    // Fourteen textures and twelve flashes.
    CreatureChateauState& s = rig.s();
    // Five pictures here and nine slides below make the fourteen.
    EXPECT_TRUE(s.creature && s.white && s.chateau && s.creatureNB && s.chateauNB);
    for (const auto& slide : s.slides)
        EXPECT_TRUE(slide);
    for (const auto& flash : s.flashes)
        ASSERT_TRUE(flash);
}

TEST(CreatureChateau, FlashWindowsAndPlacement) {
    CreatureRig rig;
    // Window A is 122900 + 100 + 200 + 1000 = 124200. B lasts 1000 ms in all and is unscaled but
    // shifted by 0.01 in x, hence -5.99 and 6.01. J is scaled by 1.2: 6 x 1.2 = 7.2 and 8 x 1.2 =
    // 9.6.
    struct Case {
        char name;
        uint32_t start, endMs;
        float minX, maxX, maxY;
    };
    // Fade-in 100, hold 200, fade-out 1000 unless B; scale 1.5 on the 12 x 16
    // picture gives x within 9 and y within 12.
    const Case cases[] = {
        {'A', 122900, 124200, -9, 9, 12}, {'B', 112000, 113000, -5.99f, 6.01f, 8},
        {'C', 125900, 127200, -9, 9, 12}, {'D', 128400, 129700, -9, 9, 12},
        {'E', 131500, 132800, -9, 9, 12}, {'F', 134099, 135399, -9, 9, 12},
        {'G', 137000, 138300, -9, 9, 12}, {'H', 139900, 141200, -9, 9, 12},
        {'I', 142599, 143899, -9, 9, 12}, {'J', 145400, 146700, -7.2f, 7.2f, 9.6f},
        {'K', 148099, 149399, -9, 9, 12}, {'L', 150700, 152000, -9, 9, 12},
    };
    // The table is in the order of s.flashes, so A is index 0 and L is index 11. The flash test
    // further down picks flashes by these indices.
    for (int i = 0; i < 12; ++i) {
        const Case& c = cases[i];
        const FadeQuad& f = *rig.s().flashes[i];
        EXPECT_EQ(f.startMs, c.start) << c.name;
        EXPECT_EQ(f.fadeInEndMs, c.start + 100) << c.name;
        EXPECT_EQ(f.endMs, c.endMs) << c.name;
        // The extremes start from a real corner, so a quad lying wholly on one side of 0 is still
        // measured correctly.
        float minX = f.quad[0].x, maxX = f.quad[0].x, maxY = f.quad[0].y;
        for (const D3DLVERTEX& v : f.quad) {
            minX = std::min(minX, v.x);
            maxX = std::max(maxX, v.x);
            maxY = std::max(maxY, v.y);
        }
        EXPECT_FLOAT_EQ(minX, c.minX) << c.name;
        EXPECT_FLOAT_EQ(maxX, c.maxX) << c.name;
        EXPECT_FLOAT_EQ(maxY, c.maxY) << c.name;
    }
}

enum class Picture { Creature, Slide, Chateau };

// The picture of each segment at sampled times: copies, their z and grey,
// and where the quad lies.
TEST(CreatureChateau, PictureOfEachSegment) {
    // The length of z is the number of copies expected, and grey needs an entry for each of them.
    // Copy 0 is the first one drawn.
    struct Case {
        double t;
        Picture picture;
        int slide;  // for Picture::Slide
        std::vector<float> z;
        std::vector<int32_t> grey;
        Bounds bounds;
    };
    // On the slides copy k lies at 0.6 E + 1 - k sin(2t) / 3, where E is the time since the slide
    // began. At 124.5 E is 1.5, so copy 0 is at 1.9.
    const double s124 = std::sin(2 * 124.5), s133 = std::sin(2 * 133.0);
    // The bound is the float 148.2f. Widening that float puts the sample exactly on it, which the
    // double 148.2 would not do.
    const double s148 = std::sin(2 * double(148.2f));
    // The copies are a third apart in grey as well. At t = 120 the greys are 0.5455, 0.2121 and
    // -0.1212, which times 255 and truncated give 139 and 54, with the negative one held at 0.
    const float third = 1.0f / 3.0f, twoThirds = 2.0f / 3.0f;
    const Case cases[] = {
        // (110, 112]: from z 4 towards the camera, grey 0.5 (t - 110)
        {110.5, Picture::Creature, 0, {3}, {63}, {-6, 6, -8, 8}},
        {111, Picture::Creature, 0, {2}, {127}, {-6, 6, -8, 8}},
        {112, Picture::Creature, 0, {0}, {255}, {-6, 6, -8, 8}},
        // (112, 117.5]: the template
        {115, Picture::Creature, 0, {0}, {255}, {-6, 6, -8, 8}},
        {117.5, Picture::Creature, 0, {0}, {255}, {-6, 6, -8, 8}},
        // (117.5, 123]: E = 2.5, moved by (-1.75, -1); three copies
        {120,
         Picture::Creature,
         0,
         {2.5f, 2.5f - third * 0.25f, 2.5f - twoThirds * 0.25f},
         {139, 54, 0},  // 1 - 0.4545 - k / 3
         {-7.75f, 4.25f, -9, 7}},
        // (123, 126]: img01, E = 1.5, f = 1/3: greys 0.5, 0.1667, 0
        {124.5,
         Picture::Slide,
         0,
         {1.9f, float(1.9 - s124 / 3), float(1.9 - 2 * s124 / 3)},
         {127, 42, 0},
         {-6, 6, -8, 8}},
        // (131.6, 134.2]: img04, E = 133 - 131.6 = 1.4, f = 0.38461674
        {133,
         Picture::Slide,
         3,
         {float(0.6 * 1.4 + 1), float(0.6 * 1.4 + 1 - s133 / 3),
          float(0.6 * 1.4 + 1 - 2 * s133 / 3)},
         {117, 32, 0},  // 1 - 0.5385 = 0.4615; 0.1282
         {-6, 6, -8, 8}},
        // the last slide still at its bound: E = 2.7, copy 0 nearly black
        {double(148.2f),
         Picture::Slide,
         8,
         {float(0.6 * 2.7 + 1), float(0.6 * 2.7 + 1 - s148 / 3),
          float(0.6 * 2.7 + 1 - 2 * s148 / 3)},
         {0, 0, 0},  // 1 - 0.37037079 x 2.7 = 0.0000 (just above 0)
         {-6, 6, -8, 8}},
        // (148.2, 151]: the château 3.2 times larger, raised by 8, from z -2
        {double(148.2f) + 1e-6, Picture::Chateau, 0, {-2}, {0}, {-19.2f, 19.2f, -17.6f, 33.6f}},
        {150.0,
         Picture::Chateau,
         0,
         {float(2 * 0.35714247 * 1.8 - 2)},
         {163},  // 0.6429
         {-19.2f, 19.2f, -17.6f, 33.6f}},
        // (151, 155]: panning up 6.8 a second
        {153, Picture::Chateau, 0, {0}, {255}, {-19.2f, 19.2f, -31.2f, 20.0f}},
    };
    for (const Case& c : cases) {
        CreatureRig rig;
        rig.frameAt(c.t);
        const auto draws = rig.quadDraws();
        // More draws than copies are allowed because a flash may be open: K runs from 148.099 to
        // 149.399 s and so adds a quad at 148.2.
        ASSERT_GE(draws.size(), c.z.size()) << "t " << c.t;
        const CreatureChateauState& s = rig.s();
        Direct3DTexture* expected = c.picture == Picture::Creature ? s.creature->texture
                                    : c.picture == Picture::Slide  ? s.slides[c.slide]->texture
                                                                   : s.chateau->texture;
        for (size_t k = 0; k < c.z.size(); ++k) {
            SCOPED_TRACE(testing::Message() << "t " << c.t << " copy " << k);
            EXPECT_EQ(drawTexture(*draws[k]), expected);
            // Depth and corners come out of float arithmetic and get a tolerance. The grey is a
            // truncated integer and must match exactly, so rounding 63.75 up to 64 at t = 110.5
            // would fail.
            EXPECT_NEAR(quadZ(*draws[k]), c.z[k], 1e-4);
            EXPECT_EQ(quadGrey(*draws[k]), c.grey[k]);
            const Bounds b = quadBounds(*draws[k]);
            EXPECT_NEAR(b.minX, c.bounds.minX, 1e-4);
            EXPECT_NEAR(b.maxX, c.bounds.maxX, 1e-4);
            EXPECT_NEAR(b.minY, c.bounds.minY, 1e-4);
            EXPECT_NEAR(b.maxY, c.bounds.maxY, 1e-4);
        }
        // The texture is set once for all copies (flashes follow).
        size_t sets = 0, drawn = 0;
        // Counting stops once all copies are drawn, so the texture set for a following flash is
        // left out.
        for (const RecordedCall& call : rig.rec.calls()) {
            if (drawn == c.z.size()) break;
            if (call.kind == CallKind::SetTexture) ++sets;
            if (call.kind == CallKind::DrawPrimitive) ++drawn;
        }
        EXPECT_EQ(sets, 1u) << "t " << c.t;
    }
}

TEST(CreatureChateau, NothingBefore110) {
    // 107.01 is the moment of entry itself. 110.0 is still empty because the first segment
    // excludes its start.
    for (double t : {107.01, 108.0, 110.0}) {
        CreatureRig rig;
        rig.frameAt(t);
        EXPECT_TRUE(rig.rec.draws().empty()) << "t " << t;
        EXPECT_EQ(rig.rec.countOf(CallKind::SetTexture), 0u) << "t " << t;
    }
}

// Each slide from its start (exclusive) to its end (inclusive).
TEST(CreatureChateau, SlideSpans) {
    struct Case {
        double t;
        int slide;
    };
    // Bounds such as 131.6 have no exact binary form, so they are given as widened floats to land
    // on the inclusive end. 126, 128.5, 140 and 145.5 are exact and need no such care.
    const Case cases[] = {
        {123.001, 0},  {126.0, 0},          {126.001, 1},  {128.5, 1},
        {128.501, 2},  {double(131.6f), 2}, {131.6001, 3}, {double(134.2f), 3},
        {134.2001, 4}, {double(137.1f), 4}, {137.1001, 5}, {140.0, 5},
        {140.001, 6},  {double(142.7f), 6}, {142.7001, 7}, {145.5, 7},
        {145.501, 8},  {148.19, 8},
    };
    for (const Case& c : cases) {
        CreatureRig rig;
        rig.frameAt(c.t);
        const auto draws = rig.quadDraws();
        // Three copies come first and a flash may follow, so the first draw is the slide's.
        ASSERT_GE(draws.size(), 3u) << "t " << c.t;
        EXPECT_EQ(drawTexture(*draws[0]), rig.s().slides[c.slide]->texture) << "t " << c.t;
    }
}

// The sway leaves out both of its bounds. At 148.2f the last slide is still drawn, as the segment
// test shows, but the camera is already back at rest.
TEST(CreatureChateau, CameraSwaysDuringTheSlides) {
    struct Case {
        double t;
        bool sways;
    };
    const Case cases[] = {{122.9, false}, {123.0, false}, {124.0, true},
                          {140.0, true},  {148.19, true}, {double(148.2f), false}};
    for (const Case& c : cases) {
        CreatureRig rig;
        rig.frameAt(c.t);
        // The camera as the render context builds it from the sway's eye
        // and roll, on a render context of its own.
        RecordingDevice refRec;
        // The matrices are compared for equality, so this context has to repeat the scene's lens:
        // the half pi field of view and the clip planes 0.3 and 15 that entry sets.
        RenderDevice ref{nullptr, &refRec, 64, 48};
        ref.create(0, 0, 0);
        ref.setTarget(0, 0, 0);
        ref.setFieldOfView(kHalfPi);
        ref.setClipPlanes(0.3f, 15);
        // The reference takes the demo's own time instead of c.t, so any rounding on the way
        // through the clock affects both sides alike.
        const double t = rig.demo.demoTime;
        if (c.sways) {
            // The eye circles with radius 0.2 at a distance of 6, and the roll follows the same
            // sine at half that size.
            ref.setEye(0.2f * float(std::cos(t)), 0.2f * float(std::sin(t)), 6);
            ref.setRoll(0.1f * float(std::sin(t)));
        } else {
            ref.setEye(0, 0, 6);
            ref.setRoll(0);
        }
        ref.applyCamera();
        EXPECT_EQ(rig.rec.state().view, refRec.state().view) << "t " << c.t;
        EXPECT_EQ(rig.rec.state().projection, refRec.state().projection) << "t " << c.t;
    }
}

// The sampled times have exactly one flash open, so the draw count is the picture's plus one and
// the last draw is the flash. At 112.15 B is past its fade-in, which ended at 112.1.
TEST(CreatureChateau, FlashesDrawAfterThePictureWithTheirTextures) {
    struct Case {
        double t;
        size_t pictureDraws;
        int flash;     // index of the one visible flash
        int32_t grey;  // -1: not checked
    };
    // In the hold no fade-in frame has been seen, so the flash keeps the
    // template's white.
    const Case cases[] = {
        {112.15, 1, 1, 255},  // B over the creature
        {123.1, 3, 0, 255},   // A over the first slide
        {146.0, 3, 9, -1},    // J fading out over img09
        {150.9, 1, 11, 255},  // L over the château
    };
    for (const Case& c : cases) {
        CreatureRig rig;
        rig.frameAt(c.t);
        const auto draws = rig.quadDraws();
        ASSERT_EQ(draws.size(), c.pictureDraws + 1) << "t " << c.t;
        const CreatureChateauState& s = rig.s();
        // B and L show their own NB pictures; the other two sampled flashes use the plain white
        // texture.
        const Texture& expected = c.flash == 1    ? *s.creatureNB
                                  : c.flash == 11 ? *s.chateauNB
                                                  : *s.white;
        EXPECT_EQ(drawTexture(*draws.back()), expected.texture) << "t " << c.t;
        if (c.grey >= 0) {
            EXPECT_EQ(quadGrey(*draws.back()), c.grey) << "t " << c.t;
        }
    }
}

// The pan is stored by the frames up to 155 and only read afterwards. Working it out from the time
// during the fade-out would break the first case, where no panning frame has run and the picture
// must sit at its unshifted height.
TEST(CreatureChateau, FadeOutHoldsThePanOfTheLastFrameBefore155) {
    struct Case {
        std::vector<double> frames;  // before the one at 155.5
        float top;                   // 33.6 - pan
    };
    const Case cases[] = {
        {{}, 33.6f},                       // no pan yet: offset 0
        {{153.0}, 33.6f - 13.6f},          // 6.8 x 2
        {{153.0, 154.9}, 33.6f - 26.52f},  // 6.8 x 3.9
        {{154.9, 155.2}, 33.6f - 26.52f},  // a frame of the fade-out changes nothing
    };
    // A new rig per case is needed here, since an offset left by an earlier case would move the
    // picture.
    for (const Case& c : cases) {
        CreatureRig rig;
        for (double t : c.frames)
            rig.frameAt(t);
        rig.frameAt(155.5);
        const auto draws = rig.quadDraws();
        ASSERT_EQ(draws.size(), 1u);  // flash L ended at 152 s
        EXPECT_EQ(drawTexture(*draws[0]), rig.s().chateau->texture);
        EXPECT_NEAR(quadBounds(*draws[0]).maxY, c.top, 1e-3);
        EXPECT_EQ(quadGrey(*draws[0]), 127);  // 1 - 0.5
        EXPECT_EQ(quadZ(*draws[0]), 0.0f);
    }
}

// Entering again does not reset the offset: 6.8 x 2 = 13.6 from the frame at 153 still applies
// after leaving and coming back. Clearing it on entry would put the top at 33.6 and fail this
// test.
TEST(CreatureChateau, PanOffsetSurvivesALaterEntry) {
    CreatureRig rig;
    rig.frameAt(153.0);
    // Switching to key 12 runs this scene's leave; the next line enters it again with the clock
    // set back.
    rig.enterAt(12, 157);
    rig.enterAt(3, 107.01);
    rig.frameAt(155.5);
    const auto draws = rig.quadDraws();
    ASSERT_FALSE(draws.empty());
    EXPECT_NEAR(quadBounds(*draws[0]).maxY, 33.6f - 13.6f, 1e-3);
}

TEST(CreatureChateau, HandsOverToKey12Past156) {
    struct Case {
        double t;
        int32_t key;
    };
    // The end is inclusive: at exactly 156 the scene still runs, and the first later frame
    // switches.
    const Case cases[] = {{155.99, 3}, {156.0, 3}, {156.001, 12}};
    for (const Case& c : cases) {
        CreatureRig rig;
        rig.frameAt(c.t);
        EXPECT_EQ(rig.demo.currentKey, c.key) << "t " << c.t;
        // The frame that hands over draws no quad, so no stale château shows on the way out.
        if (c.key == 12) {
            EXPECT_TRUE(rig.quadDraws().empty()) << "t " << c.t;
        }
    }
}

TEST(CreatureChateau, LeaveEvictsAndReleases) {
    CreatureRig rig;
    // One frame is drawn first, so leaving is tested on a scene that has been in use.
    rig.frameAt(130);
    rig.enterAt(12, 157);
    // Exactly one eviction for the whole scene, not one per texture.
    EXPECT_EQ(rig.rec.countOf(CallKind::EvictManagedTextures), 1u);
    const CreatureChateauState& s = rig.s();
    EXPECT_FALSE(s.creature || s.white || s.chateau || s.creatureNB || s.chateauNB);
    for (const auto& slide : s.slides)
        EXPECT_FALSE(slide);
    for (const auto& flash : s.flashes)
        EXPECT_FALSE(flash);
}

}  // namespace
}  // namespace qm
