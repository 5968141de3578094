/*
 * Pins the byte layout that mdl::encode gives a scene. Two tests encode scenes held in memory and
 * read single fields back at computed offsets through u32At and f32At. The third spoils a valid
 * scene in one way at a time and expects encode to throw. The mesh scene from knotSizedScene is
 * both a layout sample and the starting point for the bad cases.
 */
#include "tools/mdl_writer/mdl_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

namespace {

// Reads four bytes, lowest first, with no bounds check, so the tests assert the total size before
// using it. The top byte is widened before its shift because 0x80 or more moved up 24 bits does
// not fit a signed int.
uint32_t u32At(const std::vector<uint8_t>& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t(b[at + 3]) << 24);
}
float f32At(const std::vector<uint8_t>& b, std::size_t at) {
    const uint32_t u = u32At(b, at);
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

// A knot-sized mesh: 183 vertices and 192 faces, the layout of the particle
// scene's only record.
mdl::SceneFile knotSizedScene() {
    mdl::SceneFile s;
    s.frameCount = 100;
    mdl::MeshRecord m;
    m.name = "Torus Knot01";
    m.vertices.resize(183);
    m.uvs.resize(183);
    m.faces.assign(192, {0, 7, 8});
    s.meshes.push_back(m);
    return s;
}

TEST(MdlWriter, KnotSizedSceneHasTheParticleFileLayout) {
    const std::vector<uint8_t> b = mdl::encode(knotSizedScene());
    // 29 header bytes, 13 for the name, 1 for the empty material, 4 for the two counts, 2196 for
    // vertices, 2304 for faces, 1464 for uvs and 12 for the pivot make 6023.
    ASSERT_EQ(b.size(), 6023u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 3), "MDL");
    EXPECT_EQ(b[3], 5);
    EXPECT_EQ(b[4], 1);
    struct Field {
        std::size_t offset;
        uint32_t value;
    };
    // mesh, material, animation, frame, camera, light counts at fixed offsets
    for (const Field& f :
         {Field{5, 1}, Field{9, 0}, Field{13, 0}, Field{17, 100}, Field{21, 0}, Field{25, 0}})
        EXPECT_EQ(u32At(b, f.offset), f.value) << "offset " << f.offset;
    EXPECT_EQ(b[29], 0x0C);
    EXPECT_EQ(std::string(b.begin() + 30, b.begin() + 42), "Torus Knot01");
    EXPECT_EQ(b[42], 0);  // empty material name
    // The counts are 16-bit, low byte first: 0xB7 is 183 vertices and 0xC0 is 192 faces.
    EXPECT_EQ(b[43] | (b[44] << 8), 0x00B7);
    EXPECT_EQ(b[45] | (b[46] << 8), 0x00C0);
    const std::size_t faces = 47 + 183 * 12;
    EXPECT_EQ(u32At(b, faces), 0u);
    EXPECT_EQ(u32At(b, faces + 4), 7u);
    EXPECT_EQ(u32At(b, faces + 8), 8u);
}

TEST(MdlWriter, SectionsFollowInFileOrderWithFixedKeySizes) {
    mdl::SceneFile s;
    s.frameCount = 10;
    s.cameras.push_back({"C", {1, 2, 3}, {4, 5, 6}, 0.5f, 0.25f});
    s.lights.push_back({"L", {7, 8, 9}, {1, 0.5f, 0}, 2.0f});
    s.materials.push_back({"M", "C:\\MAPS\\X.JPG", {}});
    mdl::AnimationRecord a;
    a.name = "C";
    a.positions = {{0, {1, 1, 1}}, {5, {2, 2, 2}}};
    a.rolls = {{0, 0}};
    a.fieldsOfView = {{0, 1}};
    a.rotations = {{3, {0, 0, 1}, 1.5f, 0.25f, 0.75f}};
    a.scales = {{0, {1, 1, 1}}};
    s.animations.push_back(a);
    const std::vector<uint8_t> b = mdl::encode(s);

    const std::size_t camera = 29;
    const std::size_t light = camera + 2 + 12 + 12 + 4 + 4;
    const std::size_t material = light + 2 + 12 + 12 + 4;
    // A two-byte name, a length byte, 13 characters of map path and 36 fixed bytes: the material
    // starts at 93, so the animation starts at 145.
    const std::size_t animation = material + 2 + 1 + 13 + 36;
    const std::size_t keys = animation + 2 + 5 * 4;
    // Two position keys of 16 bytes, one roll key and one field-of-view key of 8 bytes each come
    // first, which puts the rotation key at 167 + 48 = 215.
    const std::size_t rotation = keys + 2 * 16 + 8 + 8;
    ASSERT_EQ(b.size(), rotation + 28 + 16);

    EXPECT_EQ(f32At(b, camera + 2 + 8), 3.0f);
    EXPECT_EQ(f32At(b, camera + 2 + 24), 0.5f);
    EXPECT_EQ(f32At(b, light + 2 + 12 + 4), 0.5f);
    EXPECT_EQ(f32At(b, light + 2 + 24), 2.0f);
    EXPECT_EQ(b[material + 2], 13);
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(u32At(b, animation + 2 + 4 * i), i == 0 ? 2u : 1u) << "count " << i;
    EXPECT_EQ(u32At(b, keys + 16), 5u);
    EXPECT_EQ(u32At(b, rotation), 3u);
    EXPECT_EQ(f32At(b, rotation + 12), 1.0f);  // axis z
    EXPECT_EQ(f32At(b, rotation + 16), 1.5f);
    EXPECT_EQ(f32At(b, rotation + 20), 0.25f);
    EXPECT_EQ(f32At(b, rotation + 24), 0.75f);
}

TEST(MdlWriter, RefusesWhatTheFormatCannotHold) {
    struct Case {
        const char* what;
        void (*spoil)(mdl::SceneFile&);
    };
    const Case cases[] = {
        {"long name", [](mdl::SceneFile& s) { s.meshes[0].name = std::string(256, 'a'); }},
        {"face index",
         [](mdl::SceneFile& s) {
             // The mesh has 183 vertices, so 182 is the last valid index and 183 is the first bad
             // one.
             s.meshes[0].faces[3] = {0, 1, 183};
         }},
        {"uv count", [](mdl::SceneFile& s) { s.meshes[0].uvs.pop_back(); }},
        {"vertex count",
         [](mdl::SceneFile& s) {
             // 65536 is one more than a 16-bit count can hold. The uvs grow with the vertices so
             // that a count mismatch cannot be what raises the exception.
             s.meshes[0].vertices.resize(65536);
             s.meshes[0].uvs.resize(65536);
         }},
        {"long camera name",
         [](mdl::SceneFile& s) {
             s.cameras.push_back({std::string(300, 'c'), {}, {}, 1, 0});
         }},
    };
    for (const Case& c : cases) {
        mdl::SceneFile s = knotSizedScene();
        c.spoil(s);
        EXPECT_THROW(mdl::encode(s), std::invalid_argument) << c.what;
    }
}

}  // namespace
