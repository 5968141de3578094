/*
 * Checks how loadScene bakes keyed animation into tracks with two records for each file frame. A
 * test builds a mdl::SceneFile in memory, loads it into a Scene and reads the tracks from the
 * lights, meshes or cameras that result. Positions, rolls and fields of view are held against a
 * cubic B-spline computed here on its own, and rotations against sines and cosines of half angles.
 * The easing function is called directly, without a scene.
 */
#include "scene/animation_baking.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/scene/scene_fixtures.h"

namespace qm::test {
namespace {

// A point in double precision, so that the reference curve adds little rounding of its own to the
// comparison with float records.
struct V3 {
    double x, y, z;
};

// The uniform cubic B-spline of four control points at t, from its basis.
V3 spline(V3 a, V3 b, V3 c, V3 d, double t) {
    // The four weights sum to 1. At t = 0 they are 1/6, 2/3, 1/6 and 0, and at t = 1 they are 0,
    // 1/6, 2/3 and 1/6, so the curve passes near its control points rather than through them.
    const double w0 = (1 - t) * (1 - t) * (1 - t) / 6;
    const double w1 = t * t * t / 2 - t * t + 2.0 / 3;
    const double w2 = -t * t * t / 2 + t * t / 2 + t / 2 + 1.0 / 6;
    const double w3 = t * t * t / 6;
    return {a.x * w0 + b.x * w1 + c.x * w2 + d.x * w3, a.y * w0 + b.y * w1 + c.y * w2 + d.y * w3,
            a.z * w0 + b.z * w1 + c.z * w2 + d.z * w3};
}

mdl::Vec3 vec(V3 v) {
    return {float(v.x), float(v.y), float(v.z)};
}

void expectRecord(const TrackRecord& r, V3 v, const std::string& label) {
    EXPECT_NEAR(r.x, v.x, 1e-4) << label;
    EXPECT_NEAR(r.y, v.y, 1e-4) << label;
    EXPECT_NEAR(r.z, v.z, 1e-4) << label;
}

// A light "Omni01" moved by position keys (file frames), in a scene of
// `frames` file frames.
Track lightTrack(uint32_t frames, const std::vector<mdl::PositionKey>& keys) {
    mdl::SceneFile file;
    file.frameCount = frames;
    file.lights = {{"Omni01", {0, 0, 0}, {1, 1, 1}, 1}};
    mdl::AnimationRecord a;
    a.name = "Omni01";
    a.positions = keys;
    file.animations = {a};
    Scene scene(nullptr);
    loadScene(scene, file);
    // The track is returned by value because the scene that holds the light ends with this
    // function.
    return scene.lights.first->positionTrack;
}

TEST(Baking, SplineTracks) {
    ScratchFolder folder;
    const V3 a{1, 2, 3}, b{7, -4, 10}, c{-2, 5, 0};
    // This is -4 as an unsigned file frame. Doubled in 32 bits it wraps to -8, so the segment up
    // to the key at frame 340, half-frame 680, has 688 records.
    const uint32_t wrapped = 0xFFFFFFFCu;  // half-frame -8
    struct Check {
        uint32_t record;
        V3 value;
    };
    struct Case {
        const char* label;
        uint32_t frames;  // file frames
        std::vector<mdl::PositionKey> keys;
        std::vector<Check> checks;
    };
    // Record i of a segment with n records holds t = (i + 1) / n, and the end keys are repeated as
    // outer control points. For keys at 0 and 10, n is 20 and record 19 has t = 1, which gives (a
    // + 5b) / 6; later records repeat it. Records are appended from 0 whatever the time of the
    // first key, so in the backwards case the segment from 5 to 15 fills records 0 to 19.
    const std::vector<Case> cases = {
        {"two keys at 0 and 10",
         100,
         {{0, vec(a)}, {10, vec(b)}},
         {{0, spline(a, a, b, b, 1.0 / 20)},
          {1, spline(a, a, b, b, 2.0 / 20)},
          {19, {(a.x + 5 * b.x) / 6, (a.y + 5 * b.y) / 6, (a.z + 5 * b.z) / 6}},
          {20, {(a.x + 5 * b.x) / 6, (a.y + 5 * b.y) / 6, (a.z + 5 * b.z) / 6}},
          {199, {(a.x + 5 * b.x) / 6, (a.y + 5 * b.y) / 6, (a.z + 5 * b.z) / 6}}}},
        {"three equal keys",
         50,
         {{0, vec(a)}, {5, vec(a)}, {30, vec(a)}},
         {{0, a}, {37, a}, {99, a}}},
        {"first key at -8: a first segment of 688 records",
         400,
         {{wrapped, vec(a)}, {340, vec(b)}, {350, vec(c)}},
         {{0, spline(a, a, b, c, 1.0 / 688)},
          {687, spline(a, a, b, c, 1.0)},
          {688, spline(a, b, c, c, 1.0 / 20)},
          {707, spline(a, b, c, c, 1.0)},
          {799, spline(a, b, c, c, 1.0)}}},
        {"keys past the frame count stop at it",
         50,
         {{0, vec(a)}, {100, vec(b)}},
         {{98, spline(a, a, b, b, 99.0 / 200)}, {99, spline(a, a, b, b, 100.0 / 200)}}},
        {"a segment running backwards adds nothing",
         50,
         {{10, vec(a)}, {5, vec(b)}, {15, vec(c)}},
         {{0, spline(a, b, c, c, 1.0 / 20)}, {19, spline(a, b, c, c, 1.0)}}},
    };
    for (const Case& t : cases) {
        const Track track = lightTrack(t.frames, t.keys);
        ASSERT_EQ(track.size(), t.frames * 2) << t.label;
        for (const Check& check : t.checks)
            expectRecord(track[check.record], check.value,
                         std::string(t.label) + ", record " + std::to_string(check.record));
    }
}

TEST(Baking, OneKeyLightIsNotBaked) {
    ScratchFolder folder;
    // A segment needs two keys, so a single key leaves the track empty.
    EXPECT_TRUE(lightTrack(10, {{0, {1, 2, 3}}}).empty());
}

TEST(Baking, MeshTracksHoldTheCurveMinusThePivot) {
    ScratchFolder folder;
    mdl::SceneFile file;
    file.frameCount = 20;
    file.meshes = {triangleMesh("Box01", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})};
    file.meshes[0].pivot = {1, 2, 3};
    mdl::AnimationRecord a;
    a.name = "Box01";
    a.positions = {{0, {4, 4, 4}}, {10, {10, 16, 22}}};
    a.rotations = {{0, {0, 0, 1}, 0, 0, 0}, {10, {0, 0, 1}, float(M_PI / 2), 0, 0}};
    file.animations = {a};
    Scene scene(nullptr);
    loadScene(scene, file);
    const MeshObject& mesh = *scene.meshes.first;
    ASSERT_EQ(mesh.positionTrack.size(), 40u);
    // (A + 5B) / 6 = (9, 14, 19), less the pivot.
    expectRecord(mesh.positionTrack[19], {8, 12, 16}, "position");
    // Rotation records begin at the start of the segment, s = 0, whereas position records begin
    // one step in, at 1/20.
    ASSERT_EQ(mesh.rotationTrack.size(), 40u);
    // Uniform angular speed: record 10 of a 20-record quarter turn is 45 degrees.
    const double half = M_PI / 8;
    EXPECT_NEAR(mesh.rotationTrack[10].z, std::sin(half), 1e-5);
    EXPECT_NEAR(mesh.rotationTrack[10].w, std::cos(half), 1e-5);
    EXPECT_NEAR(mesh.rotationTrack[0].w, 1, 1e-6);  // record i holds frame i
    // The last record computed is s = 19/20; the rest repeat it.
    EXPECT_NEAR(mesh.rotationTrack[39].z, std::sin(0.95 * M_PI / 4), 1e-5);
}

TEST(Baking, EasesRotationSegments) {
    // s is the fraction of the segment passed, a and b are the eases at its start and end, and e
    // is the eased fraction expected.
    struct Case {
        float s, a, b, e;
    };
    // With v = 1 / (2 - a - b), the start follows v s^2 / a and the middle v (2s - a). Both give v
    // a at s = a, so the pieces meet. In the last row v = 0.625, and 0.625 * 0.04 / 0.4 = 0.0625.
    const std::vector<Case> cases = {
        {0.25f, 0, 0, 0.25f},         // no ease: linear
        {0.1f, 0.5f, 0.5f, 0.02f},    // 2 s^2
        {0.25f, 0.5f, 0.5f, 0.125f},  // 2 s^2
        {0.75f, 0.5f, 0.5f, 0.875f},  // 1 - 2 (1 - s)^2
        {0.5f, 0.25f, 0.25f, 0.5f},   // middle: (2s - a) / (2 - a - b)
        {0.1f, 1.0f, 1.0f, 0.02f},    // a + b above 1: both halved first
        {0.2f, 0.4f, 0, 0.0625f},     // v s^2 / a with v = 1 / 1.6
    };
    for (const Case& c : cases)
        EXPECT_NEAR(EaseFraction(c.s, c.a, c.b), c.e, 1e-6) << c.s << " " << c.a << " " << c.b;
}

TEST(Baking, OppositeQuaternionsDoNotTurn) {
    ScratchFolder folder;
    mdl::SceneFile file;
    file.frameCount = 10;
    file.meshes = {triangleMesh("Box01", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})};
    // Key angles add up, so the second key stands at pi/2 + 2 pi. Its half angle is 5 pi / 4,
    // whose sine and cosine are those of pi / 4 with the sign turned.
    mdl::AnimationRecord a;
    a.name = "Box01";
    // A quarter turn, then a full turn more: the same orientation, negated.
    a.rotations = {{0, {0, 0, 1}, float(M_PI / 2), 0, 0}, {10, {0, 0, 1}, float(2 * M_PI), 0, 0}};
    file.animations = {a};
    Scene scene(nullptr);
    loadScene(scene, file);
    const Track& track = scene.meshes.first->rotationTrack;
    ASSERT_EQ(track.size(), 20u);
    // The start, an inner record and the last one must hold the same quarter turn, sin(pi / 4) =
    // cos(pi / 4) = sqrt(0.5). Blending towards the negated quaternion without allowing for its
    // sign would move the inner record.
    for (uint32_t i : {0u, 5u, 19u}) {
        EXPECT_NEAR(track[i].z, std::sqrt(0.5), 1e-5) << i;
        EXPECT_NEAR(track[i].w, std::sqrt(0.5), 1e-5) << i;
    }
}

TEST(Baking, CameraTracksByName) {
    ScratchFolder folder;
    struct Case {
        const char* label;
        std::vector<std::string> animations;  // animation i holds the constant (i + 1, 0, 0)
        float position;                       // x of the position track, 0 when none
        float target;                         // x of the target track, 0 when none
    };
    // The camera's own name must match in case, while the target's name also matches in capitals.
    // Arrival order decides the slot, not the suffix: the first matching record with position keys
    // fills the position track and the next one the target track.
    const std::vector<Case> cases = {
        {"own then target", {"Cam01", "Cam01.Target"}, 1, 2},
        {"target in capitals", {"Cam01", "CAM01.TARGET"}, 1, 2},
        {"the camera's name is case-sensitive", {"cam01"}, 0, 0},
        {"the first to arrive fills the position", {"Cam01.Target", "Cam01"}, 1, 2},
        {"other cameras' tracks", {"Cam02", "Cam02.Target"}, 0, 0},
        {"no position keys, no track", {"", "Cam01"}, 2, 0},
    };
    for (const Case& c : cases) {
        mdl::SceneFile file;
        file.frameCount = 10;
        file.cameras = {{"Cam01", {0, 0, 0}, {0, 0, 1}, 1, 0},
                        {"Cam02", {0, 0, 0}, {0, 0, 1}, 1, 0}};
        for (size_t i = 0; i < c.animations.size(); ++i) {
            mdl::AnimationRecord a;
            // An empty entry stands for a Cam01 record without position keys. It must not use up
            // the position slot, so the following record, with x = 2, still lands there.
            a.name = c.animations[i].empty() ? "Cam01" : c.animations[i];
            if (!c.animations[i].empty()) {
                const float x = float(i + 1);
                // Two keys are the fewest that get baked, and equal ones give a constant curve, so
                // a single record is enough to tell which animation filled the track.
                a.positions = {{0, {x, 0, 0}}, {5, {x, 0, 0}}};
            }
            file.animations.push_back(a);
        }
        Scene scene(nullptr);
        loadScene(scene, file);
        const Camera& cam = *scene.cameras.first;
        if (c.position == 0) {
            EXPECT_TRUE(cam.positionTrack.empty()) << c.label;
        } else {
            ASSERT_EQ(cam.positionTrack.size(), 20u) << c.label;
            EXPECT_NEAR(cam.positionTrack[7].x, c.position, 1e-5) << c.label;
        }
        if (c.target == 0) {
            EXPECT_TRUE(cam.targetTrack.empty()) << c.label;
        } else {
            ASSERT_EQ(cam.targetTrack.size(), 20u) << c.label;
            EXPECT_NEAR(cam.targetTrack[7].x, c.target, 1e-5) << c.label;
        }
    }
}

TEST(Baking, CameraRollAndFieldOfView) {
    ScratchFolder folder;
    struct Case {
        const char* label;
        size_t rollKeys, fovKeys;
        bool rollTrack, fovTrack;
    };
    // Roll and field of view follow the same rule as positions: one key gives no track, two are
    // enough. The counts are separate, so a camera can have one track without the other.
    const std::vector<Case> cases = {
        {"342 roll keys", 342, 0, true, false},
        {"one roll key", 1, 1, false, false},
        {"two of each", 2, 2, true, true},
    };
    for (const Case& c : cases) {
        mdl::SceneFile file;
        file.frameCount = 400;
        file.cameras = {{"Cam01", {0, 0, 0}, {0, 0, 1}, 1, 0}};
        mdl::AnimationRecord a;
        a.name = "Cam01";
        // The camera stands still, which must not keep its roll and field of view from being
        // baked.
        a.positions = {{0, {0, 0, 0}}};
        for (size_t i = 0; i < c.rollKeys; ++i)
            a.rolls.push_back({uint32_t(i), float(i % 7)});
        for (size_t i = 0; i < c.fovKeys; ++i)
            a.fieldsOfView.push_back({uint32_t(i * 10), 0.5f + float(i)});
        file.animations = {a};
        Scene scene(nullptr);
        loadScene(scene, file);
        const Camera& cam = *scene.cameras.first;
        EXPECT_EQ(!cam.rollTrack.empty(), c.rollTrack) << c.label;
        EXPECT_EQ(!cam.fieldOfViewTrack.empty(), c.fovTrack) << c.label;
    }
}

TEST(Baking, RollControlPointsSumNeighbouringKeys) {
    ScratchFolder folder;
    mdl::SceneFile file;
    file.frameCount = 20;
    file.cameras = {{"Cam01", {0, 0, 0}, {0, 0, 1}, 1, 0}};
    mdl::AnimationRecord a;
    a.name = "Cam01";
    a.positions = {{0, {0, 0, 0}}};
    a.rolls = {{0, 0.5f}, {10, 30.0f}, {20, 60.0f}};
    a.fieldsOfView = {{0, 1.0f}, {10, 0.25f}};
    file.animations = {a};
    Scene scene(nullptr);
    loadScene(scene, file);
    const Camera& cam = *scene.cameras.first;
    // Control points: 0.5 as it is, then (30 + 0.5) and (60 + 30) degrees.
    const double p0 = 0.5, p1 = 30.5 * 0.017453292, p2 = 90 * 0.017453292;
    // Record 19 ends the first segment, with control points p0, p0, p1, p2 at t = 1, where the
    // weights are 0, 1/6, 2/3 and 1/6.
    EXPECT_NEAR(cam.rollTrack[19].roll, p0 / 6 + p1 * 2 / 3 + p2 / 6, 1e-5);
    // Record 39 ends the second segment, where p2 is repeated and so weighs 2/3 + 1/6 = 5/6.
    EXPECT_NEAR(cam.rollTrack[39].roll, p1 / 6 + p2 * 5 / 6, 1e-5);
    // Field of view keys are control points as they stand, without sums or conversion: (1 + 1.25)
    // / 6 = 0.375.
    EXPECT_NEAR(cam.fieldOfViewTrack[19].fieldOfView, (1.0 + 5 * 0.25) / 6, 1e-5);
}

}  // namespace
}  // namespace qm::test
