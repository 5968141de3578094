// Scene files with absurd counts and values: each either loads with every
// vertex colour a definite value or is refused with a message naming the
// file, and none of them takes more than a bounded amount of memory.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cmath>
#include <limits>

#include "tests/scene/scene_fixtures.h"

namespace qm::test {
namespace {

long peakResidentKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// One triangle facing a light 10 units in front of it.
mdl::SceneFile litTriangle(mdl::LightRecord light) {
    mdl::SceneFile file;
    file.frameCount = 100;
    file.meshes.push_back(triangleMesh("Tri", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    file.lights.push_back(std::move(light));
    return file;
}

// `count` meshes of one name, each moved and turned by the same animation.
mdl::SceneFile animatedMeshes(uint32_t frames, uint32_t count) {
    mdl::SceneFile file;
    file.frameCount = frames;
    for (uint32_t i = 0; i < count; ++i)
        file.meshes.push_back(triangleMesh("Box", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    mdl::AnimationRecord animation;
    animation.name = "Box";
    animation.positions = {{0, {0, 0, 0}}, {frames, {1, 1, 1}}};
    animation.rotations = {{0, {0, 1, 0}, 0}, {frames, {0, 1, 0}, 1}};
    file.animations.push_back(animation);
    return file;
}

TEST(HostileSceneFiles, LoadWithDefiniteColoursOrAreRefusedByName) {
    ScratchFolder folder;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const mdl::Vec3 inFront{0, 0, -10};
    struct Case {
        const char* label;
        Bytes bytes;
        std::string message;  // "" when the file loads
        D3DCOLOR diffuse = 0, specular = 0;
    };
    const auto encoded = [](const mdl::SceneFile& f) { return mdl::encode(f); };

    // A frame count that the file's own bytes do not limit.
    mdl::SceneFile longScene = animatedMeshes(100, 1);
    longScene.frameCount = 20000000;
    mdl::SceneFile longestScene = longScene;
    longestScene.frameCount = 0x7FFFFFFF;
    ByteBuilder bigMesh;
    bigMesh.header(1, 0, 0, 100, 0, 0).text("Big").text("").u16(0xFFFF).u16(0xFFFF);
    mdl::SceneFile nanVertex = litTriangle({"Omni01", inFront});
    nanVertex.meshes[0].vertices = {{nan, 0, 0}, {1, nan, 0}, {0, 1, nan}};
    mdl::SceneFile nanEverywhere = litTriangle({"Omni01", {nan, nan, nan}, {nan, nan, nan}, nan});
    nanEverywhere.meshes[0].vertices = {{nan, nan, nan}, {nan, 0, 0}, {0, nan, 0}};
    nanEverywhere.meshes[0].pivot = {nan, nan, nan};
    nanEverywhere.animations = animatedMeshes(100, 1).animations;
    nanEverywhere.animations[0].name = "Tri";
    nanEverywhere.animations[0].positions[1].value = {nan, inf, -inf};
    nanEverywhere.animations[0].rotations[1].angle = nan;

    const std::vector<Case> cases = {
        {"20,000,000 frames", encoded(longScene),
         "File [HOSTILE.MDL] : its frame count 20000000 is past the 33000 frames a scene may "
         "last."},
        {"0x7FFFFFFF frames", encoded(longestScene),
         "File [HOSTILE.MDL] : its frame count 2147483647 is past the 33000 frames a scene may "
         "last."},
        {"120 tracks of the longest scene", encoded(animatedMeshes(33000, 60)),
         "File [HOSTILE.MDL] : its tracks need 7920000 records of 36 bytes, past the 7456540 a "
         "scene may hold."},
        {"60 tracks of the longest scene", encoded(animatedMeshes(33000, 30)), ""},
        {"65,535 vertices and faces announced", bigMesh.bytes,
         "File [HOSTILE.MDL] ends before its meshes do: it is shorter than its counts announce."},
        // Reach and colour past every integer: the vertex saturates.
        {"attenuation 1e13", encoded(litTriangle({"Omni01", inFront, {1, 1, 1}, 1e13f})), "",
         0xFFFFFF, 0xFFFFFF},
        {"colour 1e30", encoded(litTriangle({"Omni01", inFront, {1e30f, 1e30f, 1e30f}})), "",
         0xFFFFFF, 0xFFFFFF},
        {"colour -1e30 and infinite attenuation",
         encoded(litTriangle({"Omni01", inFront, {-1e30f, 1, -inf}, inf})), "", 0x00FF00, 0x00FF00},
        {"negative attenuation", encoded(litTriangle({"Omni01", inFront, {1, 1, 1}, -1e13f})), "",
         0, 0},
        // A vertex that is not a number has no normal: no light reaches it.
        {"NaN vertices", encoded(nanVertex), "", 0, 0},
        {"NaN positions, keys and light", encoded(nanEverywhere), "", 0, 0},
    };
    const long before = peakResidentKilobytes();
    for (const Case& c : cases) {
        writeBytes("HOSTILE.MDL", c.bytes);
        Scene scene(nullptr);
        EXPECT_EQ(loadMessage(scene, "HOSTILE.MDL"), c.message) << c.label;
        if (!c.message.empty()) {
            EXPECT_EQ(scene.meshes.count, 0u) << c.label;
            continue;
        }
        ASSERT_GT(scene.meshes.count, 0u) << c.label;
        for (const MeshVertex& v : scene.meshes.first->vertices) {
            EXPECT_EQ(v.diffuse, c.diffuse) << c.label;
            EXPECT_EQ(v.specular, c.specular) << c.label;
        }
    }
    // The largest scene that loads holds 60 tracks of 66,000 records (143 MB).
    EXPECT_LT(peakResidentKilobytes() - before, 512 * 1024) << "kB more at the peak";
}

}  // namespace
}  // namespace qm::test
