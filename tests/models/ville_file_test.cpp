/*
 * Checks the city scene of VILLE.MDL: its cameras, its textured objects and maps, and above all
 * how the vehicles move. One list of vehicle names drives the texture, heading and spacing tests,
 * which sample the engine's baked tracks by frame number. For the spacing, footprint turns two
 * nearby positions into a segment on the ground, and segmentGap measures how far two such segments
 * are apart.
 */
#include <gtest/gtest.h>

#include <algorithm>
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
        // Starting at 10 keeps the unsigned f - 5 from wrapping, and the bound keeps f + 5 below
        // 6500. The step of 97 gives 67 samples, from frame 10 to frame 6412.
        for (uint32_t f = 10; f + 10 < 6500; f += 97) {
            const qm::TrackRecord& q = m->rotationTrack[f];
            const float x = q.x, y = q.y, z = q.z, w = q.w;
            const float R[3][3] = {
                {1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)},
                {2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)},
                {2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)}};
            float front[3];
            for (int i = 0; i < 3; ++i) {
                // row is row i of R x S and len its squared length; dividing by the root takes out
                // a uniform scale and leaves a direction.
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
            // A vehicle that hardly moved in these ten frames has no heading to compare, and
            // dividing by its len would give noise or NaN.
            if (len < 1e-4f) continue;
            // The cosine of the angle between front and heading: 0.9 allows about 26 degrees.
            EXPECT_GT((front[0] * dx + front[2] * dz) / len, 0.9f) << name << " frame " << f;
            EXPECT_NEAR(front[1], 0, 0.05f) << name << " frame " << f;
            ++checked;
        }
        // Without this, a vehicle that stood still throughout would pass with nothing checked.
        EXPECT_GT(checked, 30) << name;
    }
}

}  // namespace

namespace {

struct Footprint {
    float ax, az, bx, bz;  // ends of the vehicle's length on the ground
    float halfWidth;
};

// The heading comes from the move over the next two frames, not from the rotation track. A car at
// x = 1 driving along +x gets its ends at 0.78 and 1.22.
Footprint footprint(const qm::MeshObject& m, uint32_t f) {
    const bool bus = m.name == "Bus01";
    const float halfLength = bus ? 0.55f : 0.22f, halfWidth = bus ? 0.12f : 0.09f;
    const D3DVECTOR p = mdltest::at(m.positionTrack, f);
    const D3DVECTOR q = mdltest::at(m.positionTrack, f + 2);
    float dx = q.x - p.x, dz = q.z - p.z;
    const float len = std::sqrt(dx * dx + dz * dz);
    // With no movement dx and dz stay 0 instead of becoming NaN, and both ends fall on p.
    if (len > 0) dx /= len, dz /= len;
    return {p.x - dx * halfLength, p.z - dz * halfLength, p.x + dx * halfLength,
            p.z + dz * halfLength, halfWidth};
}

// Shortest distance between the segments a0-a1 and b0-b1 in the ground plane.
float segmentGap(const Footprint& a, const Footprint& b) {
    // t is where the point projects onto the segment, clamped to its ends: for (3, 0) against (0,
    // 0)-(2, 0), t = 6 / 4 becomes 1 and the distance is 1. A segment of no length counts as its
    // first end.
    auto pointToSegment = [](float px, float pz, float x0, float z0, float x1, float z1) {
        const float dx = x1 - x0, dz = z1 - z0, l = dx * dx + dz * dz;
        float t = l > 0 ? ((px - x0) * dx + (pz - z0) * dz) / l : 0;
        t = std::clamp(t, 0.0f, 1.0f);
        const float ex = x0 + t * dx - px, ez = z0 + t * dz - pz;
        return std::sqrt(ex * ex + ez * ez);
    };
    auto side = [](float x0, float z0, float x1, float z1, float px, float pz) {
        return (x1 - x0) * (pz - z0) - (z1 - z0) * (px - x0);
    };
    // They cross when each segment's ends lie strictly on opposite sides of the other's line. An
    // end that just touches gives a product of 0 and falls through to the distances below, which
    // then yield 0.
    const bool crossing =
        side(a.ax, a.az, a.bx, a.bz, b.ax, b.az) * side(a.ax, a.az, a.bx, a.bz, b.bx, b.bz) < 0 &&
        side(b.ax, b.az, b.bx, b.bz, a.ax, a.az) * side(b.ax, b.az, b.bx, b.bz, a.bx, a.bz) < 0;
    if (crossing) return 0;
    // Segments that do not cross are nearest at an end of one of them, so four end-to-segment
    // distances are enough.
    return std::min({pointToSegment(a.ax, a.az, b.ax, b.az, b.bx, b.bz),
                     pointToSegment(a.bx, a.bz, b.ax, b.az, b.bx, b.bz),
                     pointToSegment(b.ax, b.az, a.ax, a.az, a.bx, a.bz),
                     pointToSegment(b.bx, b.bz, a.ax, a.az, a.bx, a.bz)});
}

// Vehicles share streets and crossings but never drive through one another:
// their footprints (the length along the direction of travel, widened by
// the half widths) never overlap.
TEST(VilleFile, VehiclesKeepApart) {
    const qm::Scene& s = mdltest::engineScene("VILLE.MDL");
    for (std::size_t i = 0; i < std::size(kVehicles); ++i)
        for (std::size_t j = i + 1; j < std::size(kVehicles); ++j) {
            const qm::MeshObject* a = s.FindMesh(kVehicles[i]);
            const qm::MeshObject* b = s.FindMesh(kVehicles[j]);
            ASSERT_TRUE(a && b);
            for (uint32_t f = 0; f + 2 < 6600; f += 2) {
                const Footprint fa = footprint(*a, f), fb = footprint(*b, f);
                const float gap = segmentGap(fa, fb) - fa.halfWidth - fb.halfWidth;
                // A gap of 0 counts as meeting. Two cars need their centre lines more than 0.18
                // apart, a car and the bus more than 0.21.
                if (gap <= 0) {
                    ADD_FAILURE() << kVehicles[i] << " and " << kVehicles[j] << " meet at frame "
                                  << f;
                    break;
                }
            }
        }
}

}  // namespace
