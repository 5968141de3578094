/*
 * Checks the two spheres of METABALL.MDL on the walked file bytes: their vertices must agree one
 * by one, lie on a sphere round the origin, and the first mesh must lead through its material to
 * the expected map.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/models/scene_bytes.h"

namespace {

using mdltest::sceneFile;

TEST(MetaBallFile, TwoSpheresShareOneVertexArray) {
    const mdltest::File& f = sceneFile("METABALL.MDL");
    EXPECT_GT(f.frameCount, 0u);
    const mdltest::Mesh* a = mdltest::findMesh(f, "Sphere01");
    const mdltest::Mesh* b = mdltest::findMesh(f, "Sphere02");
    ASSERT_TRUE(a && b);
    // A UV sphere of 19 rings by 18 segments and two poles.
    ASSERT_EQ(a->vertices.size(), 19u * 18 + 2);
    ASSERT_EQ(b->vertices.size(), a->vertices.size());
    for (std::size_t i = 0; i < a->vertices.size(); ++i) {
        EXPECT_EQ(a->vertices[i].x, b->vertices[i].x) << i;
        EXPECT_EQ(a->vertices[i].y, b->vertices[i].y) << i;
        EXPECT_EQ(a->vertices[i].z, b->vertices[i].z) << i;
    }
    // Measuring one sphere is enough, as the loop above compares the other with it exactly.
    for (const mdltest::V3& v : a->vertices)
        EXPECT_NEAR(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z), 25.0f, 0.01f);
}

TEST(MetaBallFile, SolidSphereCarriesTheMarbledMap) {
    const mdltest::File& f = sceneFile("METABALL.MDL");
    const mdltest::Mesh* a = mdltest::findMesh(f, "Sphere01");
    ASSERT_TRUE(a);
    const mdltest::Material* mat = nullptr;
    for (const mdltest::Material& m : f.materials)
        if (m.name == a->material) mat = &m;
    ASSERT_TRUE(mat);
    const std::string tail = "MetaMaps.jpg";
    // Needed before the substr: with a shorter path the unsigned subtraction would wrap and substr
    // would throw.
    ASSERT_GE(mat->map.size(), tail.size());
    EXPECT_EQ(mat->map.substr(mat->map.size() - tail.size()), tail);
}

}  // namespace
