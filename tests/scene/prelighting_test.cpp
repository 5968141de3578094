/*
 * Checks the lighting of vertices, the aiming of a light and the marking of lights by name, on
 * objects built in memory without any scene file. lightVertex puts a floor, one vertex and some
 * lights into a scene, runs PreLight and hands back the vertex, so the colour cases are plain
 * tables. Floor, normal and lights must all be in place before PreLight runs.
 */
#include "scene/prelighting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "scene/scene.h"

namespace qm {
namespace {

// What a case says about one light. The name counts as well, because Light sets its special marks
// from it and a marked light does not shine on vertices.
struct LightSpec {
    std::string name;
    D3DVECTOR position;
    D3DVECTOR colour;
    float scale;
};

// One vertex at the origin with normal (0, 0, 1), lit by the lights.
MeshVertex lightVertex(std::array<uint32_t, 3> floor, const std::vector<LightSpec>& lights) {
    Scene scene(nullptr);
    scene.lightingFloor = floor;
    auto mesh = std::make_unique<MeshObject>();
    // One vertex and no faces: there is nothing to compute a normal from, so it is set by hand.
    mesh->allocate(1, 0);
    mesh->normals[0] = {0, 0, 1};
    // The scene takes ownership; the raw pointer stays usable only while the scene lives, which is
    // why the vertex is returned by value.
    MeshObject* m = scene.meshes.append(std::move(mesh));
    for (const LightSpec& l : lights) {
        auto light = std::make_unique<Light>(l.name);
        light->position = l.position;
        light->colour = l.colour;
        light->attenuationScale = l.scale;
        scene.lights.append(std::move(light));
    }
    PreLight(scene);
    EXPECT_TRUE(m->scratch.weight.empty());  // the scratch is freed
    return m->vertices[0];
}

TEST(PreLight, VertexColours) {
    const D3DVECTOR white{1, 1, 1};
    // A light at (0, 0, -d) shines along +z onto the vertex, so the normal
    // equals the unit direction from the light.
    struct Case {
        const char* label;
        std::array<uint32_t, 3> floor;
        std::vector<LightSpec> lights;
        // Packed as 0xRRGGBB. What a channel has beyond 255 goes into the same channel of
        // specular.
        D3DCOLOR diffuse, specular;
    };
    // White at 10 units gives 0.75 x 255 = 191, x 0.8 = 152, or 0x98. The floor is a minimum and
    // not added on: 200 (0xC8) replaces 152 in green while red and blue keep 152. In the overflow
    // case red reaches 305, so 255 stays in diffuse and 50 (0x32) goes to specular.
    const std::vector<Case> cases = {
        {"no light, floor 255", {255, 255, 255}, {}, 0xFFFFFF, 0},
        {"facing away keeps the floor",
         {10, 20, 30},
         {{"Omni01", {0, 0, 10}, white, 0.1f}},
         0x0A141E,
         0},
        {"1 unit: intensity 2 lowered to 1 gives the floor",
         {10, 20, 30},
         {{"Omni01", {0, 0, -1}, white, 0.1f}},
         0x0A141E,
         0},
        {"10 units: 152", {0, 0, 0}, {{"Omni01", {0, 0, -10}, white, 0.1f}}, 0x989898, 0},
        {"the floor raises a channel",
         {0, 200, 0},
         {{"Omni01", {0, 0, -10}, white, 0.1f}},
         0x98C898,
         0},
        {"out of reach", {5, 5, 5}, {{"Omni01", {0, 0, -50}, white, 0.1f}}, 0x050505, 0},
        // 1.5 x 255 = 382, x 0.8 = 305: 255 and 50 over; 0.375 gives 95 x 0.8 = 76.
        {"overflow into specular",
         {0, 0, 0},
         {{"Omni01", {0, 0, -10}, {2, 1, 0.5f}, 0.1f}},
         0xFF984C,
         0x320000},
        {"special lights take no part",
         {1, 2, 3},
         {{"Big_LensFlare01", {0, 0, -10}, white, 0.1f}, {"Firefly", {0, 0, -10}, white, 0.1f}},
         0x010203,
         0},
    };
    for (const Case& c : cases) {
        const MeshVertex v = lightVertex(c.floor, c.lights);
        EXPECT_EQ(v.diffuse, c.diffuse) << c.label;
        EXPECT_EQ(v.specular, c.specular) << c.label;
    }
}

TEST(PreLight, LookAtRowTwoIsTheDirectionToThePoint) {
    struct Case {
        D3DVECTOR light, point;
    };
    // The second case has the offset (3, 4, 0) of length 5, so row two is (0.6, 0.8, 0); the third
    // has length 13.
    const std::vector<Case> cases = {
        {{0, 0, 0}, {0, 0, 5}}, {{1, 2, 3}, {4, 6, 3}}, {{0, 0, 0}, {-3, 4, -12}}};
    for (const Case& c : cases) {
        Light light("Omni01");
        light.position = c.light;
        // LookAt starts from the light's own position, so that must be set first.
        LookAt(light, c.point);
        const float dx = c.point.x - c.light.x, dy = c.point.y - c.light.y,
                    dz = c.point.z - c.light.z;
        const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
        EXPECT_NEAR(light.orientation[2][0], dx / d, 1e-6);
        EXPECT_NEAR(light.orientation[2][1], dy / d, 1e-6);
        EXPECT_NEAR(light.orientation[2][2], dz / d, 1e-6);
        EXPECT_EQ(light.orientation[0][3], 0);
    }
}

TEST(Light, NamesMarkSpecialLights) {
    struct Case {
        const char* name;
        bool lensFlare, fly;
    };
    // The marks come from a part of the name in either case. A lens flare wins over a fly when
    // both words occur, and a space inside "Lens Flare" breaks the match.
    const std::vector<Case> cases = {
        {"Big_LensFlare01", true, false}, {"Firefly", false, true}, {"Omni01", false, false},
        {"LENSFLARE_fly", true, false},   {"FLYING", false, true},  {"Lens Flare", false, false},
    };
    for (const Case& c : cases) {
        const Light light(c.name);
        EXPECT_EQ(light.lensFlare, c.lensFlare) << c.name;
        EXPECT_EQ(light.fly, c.fly) << c.name;
        EXPECT_EQ(light.name, c.name);
    }
}

}  // namespace
}  // namespace qm
