#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "tests/models/engine_scene.h"
#include "tools/assetgen/manifest.h"

namespace {

using qm::D3DVECTOR;

const char* const kVehicles[] = {"Voit01",   "Taxi01",   "Bus01",    "Decap01", "Voit02",
                                 "Police01", "Police02", "Police03", "Police04"};

TEST(VilleFile, FourCamerasInOrderEachWithATarget) {
    const qm::Scene& s = mdltest::engineScene("VILLE.MDL");
    ASSERT_EQ(s.cameras.count, 4u);
    const char* names[] = {"Cam01", "Cam02", "Cam03", "Cam04"};
    for (uint32_t i = 0; i < 4; ++i) {
        const qm::Camera* c = s.cameras.at(i);
        EXPECT_EQ(c->name, names[i]);
        EXPECT_FALSE(c->positionTrack.empty()) << names[i];
        EXPECT_FALSE(c->targetTrack.empty()) << names[i];
    }
    EXPECT_GE(s.frameCount, 6500u);
}

TEST(VilleFile, VehiclesAndStatueAreTexturedAndTheVehiclesDrive) {
    const qm::Scene& s = mdltest::engineScene("VILLE.MDL");
    for (const char* name : kVehicles) {
        const qm::MeshObject* m = s.FindMesh(name);
        ASSERT_TRUE(m) << name;
        ASSERT_TRUE(m->material) << name;
        EXPECT_FALSE(m->material->mapPath.empty()) << name;
        EXPECT_FALSE(m->positionTrack.empty()) << name;
        EXPECT_FALSE(m->rotationTrack.empty()) << name;
    }
    const qm::MeshObject* statue = s.FindMesh("Gargouille");
    ASSERT_TRUE(statue && statue->material);
    EXPECT_FALSE(statue->material->mapPath.empty());
}

TEST(VilleFile, UsesTheCityAndCarMaps) {
    std::set<std::string> city, cars;
    for (const mdltest::Material& m : mdltest::sceneFile("VILLE.MDL").materials) {
        const std::string map = assetgen::storeName(m.map);
        if (map.rfind("VILL_", 0) == 0) city.insert(map);
        if (map.rfind("VOIT_", 0) == 0) cars.insert(map);
    }
    EXPECT_EQ(city.size(), 25u);
    EXPECT_EQ(cars.size(), 3u);
}

// Under the scene's half turn, each vehicle's front (modelled along +x)
// points where it drives: the draw turns it by R x S, R from its baked
// rotation record, S the orientation matrix.
TEST(VilleFile, VehiclesFaceWhereTheyDrive) {
    const qm::Scene& s = mdltest::engineScene("VILLE.MDL");
    const qm::D3DMATRIX& o = s.orientationMatrix;
    for (const char* name : kVehicles) {
        const qm::MeshObject* m = s.FindMesh(name);
        ASSERT_TRUE(m);
        int checked = 0;
        for (uint32_t f = 10; f + 10 < 6500; f += 97) {
            const qm::TrackRecord& q = m->rotationTrack[f];
            const float x = q.x, y = q.y, z = q.z, w = q.w;
            const float R[3][3] = {
                {1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)},
                {2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)},
                {2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)}};
            float front[3];
            for (int i = 0; i < 3; ++i) {
                float row[3], len = 0;
                for (int j = 0; j < 3; ++j) {
                    row[j] = 0;
                    for (int k = 0; k < 3; ++k)
                        row[j] += R[i][k] * o(k, j);
                    len += row[j] * row[j];
                }
                front[i] = row[0] / std::sqrt(len);  // T applied to (1, 0, 0)
            }
            const D3DVECTOR a = mdltest::at(m->positionTrack, f - 5);
            const D3DVECTOR b = mdltest::at(m->positionTrack, f + 5);
            const float dx = b.x - a.x, dz = b.z - a.z, len = std::sqrt(dx * dx + dz * dz);
            if (len < 1e-4f) continue;
            EXPECT_GT((front[0] * dx + front[2] * dz) / len, 0.9f) << name << " frame " << f;
            EXPECT_NEAR(front[1], 0, 0.05f) << name << " frame " << f;
            ++checked;
        }
        EXPECT_GT(checked, 30) << name;
    }
}

}  // namespace
