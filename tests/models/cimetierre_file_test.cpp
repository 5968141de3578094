/*
 * Checks the contents of CIMETIERRE.MDL from two sides. The first two tests walk the encoded bytes
 * and follow each mesh through its material to a stored map name, which mapOf resolves. The last
 * test loads the same file in the scene engine and measures the baked track of its last camera.
 */
#include <gtest/gtest.h>

#include <set>

#include "tests/models/engine_scene.h"
#include "tools/assetgen/manifest.h"

namespace {

// Gives the empty string when no material has the name; the first match wins.
std::string mapOf(const mdltest::File& f, const std::string& material) {
    for (const mdltest::Material& m : f.materials)
        if (m.name == material) return assetgen::storeName(m.map);
    return "";
}

TEST(CimetierreFile, SixEnvironmentMappedColumnsHaveTexturedMaterials) {
    const mdltest::File& f = mdltest::sceneFile("CIMETIERRE.MDL");
    for (const char* name : {"Cav_Col_Int01", "Cav_Col_Int02", "Cav_Col_Int03", "Cav_Col_Int04",
                             "Cav_Pt_Col_Int01", "Cav_Pt_Col_Int02"}) {
        const mdltest::Mesh* m = mdltest::findMesh(f, name);
        ASSERT_TRUE(m) << name;
        EXPECT_FALSE(mapOf(f, m->material).empty()) << name;
    }
}

TEST(CimetierreFile, TwentyThreeDistinctStonesAndTheEightCryptMaps) {
    const mdltest::File& f = mdltest::sceneFile("CIMETIERRE.MDL");
    std::set<std::string> stones, crypt;
    for (const mdltest::Mesh& m : f.meshes) {
        const std::string map = mapOf(f, m.material);
        // rfind with position 0 is a prefix test, and the sets count a map shared by several
        // meshes once.
        if (map.rfind("TOMBE", 0) == 0) stones.insert(map);
        if (map.rfind("CIM_", 0) == 0) crypt.insert(map);
    }
    EXPECT_EQ(stones.size(), 23u);
    EXPECT_EQ(crypt.size(), 8u);
    for (const std::string& s : stones) {
        const assetgen::Entry* e = assetgen::findEntry(s);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->kind, assetgen::Kind::Tombstone);
    }
}

TEST(CimetierreFile, LastCameraWalksThroughTheFramesTheVaultPlays) {
    const qm::Scene& s = mdltest::engineScene("CIMETIERRE.MDL");
    EXPECT_GE(s.frameCount, 3400u);
    const qm::Camera* c = s.cameras.last;
    ASSERT_TRUE(c);
    // Still walking at the end, and slowly: a few metres in every ten seconds.
    for (uint32_t f = 0; f + 660 <= 3400; f += 660) {
        const float d = mdltest::distance(mdltest::at(c->positionTrack, f),
                                          mdltest::at(c->positionTrack, f + 660));
        EXPECT_GT(d, 1.0f) << f;
        EXPECT_LT(d, 12.0f) << f;
    }
}

}  // namespace
