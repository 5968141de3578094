/*
 * Checks PARTICLE.MDL against fixed figures: its size in bytes, its single mesh with no other
 * records, the first vertex and face, and how far the knot reaches from its vertical axis.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/models/scene_bytes.h"

namespace {

using mdltest::sceneBytes;
using mdltest::sceneFile;

TEST(ParticleFile, IsTheKnotOfTheFormatsWorkedExample) {
    const std::vector<uint8_t>& b = sceneBytes("PARTICLE.MDL");
    EXPECT_EQ(b.size(), 6023u);
    const mdltest::File& f = sceneFile("PARTICLE.MDL");
    EXPECT_EQ(f.frameCount, 100u);
    EXPECT_TRUE(f.cameras.empty());
    EXPECT_TRUE(f.lights.empty());
    EXPECT_TRUE(f.materials.empty());
    EXPECT_TRUE(f.animations.empty());
    ASSERT_EQ(f.meshes.size(), 1u);
    const mdltest::Mesh& m = f.meshes[0];
    EXPECT_EQ(m.name, "Torus Knot01");
    EXPECT_EQ(m.material, "");
    EXPECT_EQ(m.vertices.size(), 183u);
    EXPECT_EQ(m.indices.size(), 3u * 192);
    // The expected values have three decimals, so the tolerance is half of the last one.
    EXPECT_NEAR(m.vertices[0].x, 12.131f, 5e-4f);
    EXPECT_NEAR(m.vertices[0].y, 0.112f, 5e-4f);
    EXPECT_NEAR(m.vertices[0].z, -4.328f, 5e-4f);
    EXPECT_EQ(m.indices[0], 0u);
    EXPECT_EQ(m.indices[1], 7u);
    EXPECT_EQ(m.indices[2], 8u);
    for (uint32_t i : m.indices)
        EXPECT_LT(i, 183u);
}

TEST(ParticleFile, VerticesSpanAKnotOfAboutTwelveUnits) {
    const mdltest::Mesh& m = sceneFile("PARTICLE.MDL").meshes[0];
    float widest = 0;
    // Height is ignored, so this is the distance from the y axis. The first vertex alone, at x =
    // 12.131 and z = -4.328, lies about 12.88 out.
    for (const mdltest::V3& v : m.vertices)
        widest = std::max(widest, std::sqrt(v.x * v.x + v.z * v.z));
    EXPECT_GT(widest, 11.0f);
    EXPECT_LT(widest, 14.0f);
}

}  // namespace
