/*
 * Checks the lights, maps and opening flight of GROTTE.MDL. Lighting and camera movement are read
 * from the scene loaded by the engine, after its colours and tracks have been baked, while the map
 * names come from the walked file bytes.
 */
#include <gtest/gtest.h>

#include <set>

#include "tests/models/engine_scene.h"
#include "tools/assetgen/manifest.h"

namespace {

using qm::D3DVECTOR;

TEST(GrotteFile, IsLitByThirtyThreeOrdinaryLights) {
    const qm::Scene& s = mdltest::engineScene("GROTTE.MDL");
    EXPECT_EQ(s.lights.count, 33u);
    std::set<std::string> colours;
    for (const qm::Light& l : s.lights) {
        EXPECT_FALSE(l.lensFlare) << l.name;
        EXPECT_FALSE(l.fly) << l.name;
        // The three components joined as text make one key, so lights of equal colour count once.
        colours.insert(std::to_string(l.colour.x) + std::to_string(l.colour.y) +
                       std::to_string(l.colour.z));
    }
    EXPECT_GT(colours.size(), 3u);
    // With a lighting floor of 0, the lights alone show the cave: the walls
    // round the flight are not left black.
    std::size_t lit = 0, total = 0;
    for (const qm::MeshObject& m : s.meshes)
        for (const qm::MeshVertex& v : m.vertices) {
            ++total;
            // The mask drops the alpha byte, so an opaque black vertex, 0xFF000000, counts as
            // unlit.
            if ((v.diffuse & 0xFFFFFF) != 0) ++lit;
        }
    EXPECT_GT(lit, total * 9 / 10);
}

TEST(GrotteFile, UsesTheFourCaveMaps) {
    std::set<std::string> maps;
    for (const mdltest::Material& m : mdltest::sceneFile("GROTTE.MDL").materials)
        maps.insert(assetgen::storeName(m.map));
    // Duplicates are gone by now, so this counts distinct map names that start with CAV_.
    int cave = 0;
    for (const std::string& m : maps)
        cave += m.rfind("CAV_", 0) == 0;
    EXPECT_EQ(cave, 4);
}

TEST(GrotteFile, FirstCameraFliesFasterTowardsTheFlash) {
    const qm::Scene& s = mdltest::engineScene("GROTTE.MDL");
    EXPECT_GE(s.frameCount, 1600u);
    const qm::Camera* c = s.cameras.at(0);
    ASSERT_TRUE(c);
    ASSERT_FALSE(c->positionTrack.empty());
    // Adds up straight steps of ten frames. Both spans below cover 200 frames, or 20 steps, so
    // their lengths compare as speeds.
    auto travel = [&](uint32_t a, uint32_t b) {
        float d = 0;
        for (uint32_t f = a; f < b; f += 10)
            d += mdltest::distance(mdltest::at(c->positionTrack, f),
                                   mdltest::at(c->positionTrack, f + 10));
        return d;
    };
    const float start = travel(0, 200), end = travel(1350, 1550);
    // Without this lower bound a camera standing still at the start would make the ratio below
    // easy to meet.
    EXPECT_GT(start, 0.5f);  // already moving under the title
    EXPECT_GT(end, 3 * start);
}

}  // namespace
