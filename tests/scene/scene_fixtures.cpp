/*
 * Puts test files on disk and runs them through the real scene loader. ScratchFolder changes the
 * current folder of the whole process, and the writing and loading helpers use relative names, so
 * it must be created before them and outlive them. ByteBuilder's calls chain, and its wider
 * numbers are built from single bytes.
 */
#include "tests/scene/scene_fixtures.h"

#include <unistd.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "base/fatal.h"
#include "tests/support/tga_header.h"

namespace qm::test {

ScratchFolder::ScratchFolder() {
    previous = std::filesystem::current_path().string();
    // mkdtemp writes the chosen name over the X's, so this must be a writable array.
    char pattern[] = "/tmp/qm-scene-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("no scratch folder");
    root = pattern;
    std::filesystem::current_path(root);
}

ScratchFolder::~ScratchFolder() {
    // Leaves the folder before deleting it. The error_code overload below keeps a failed removal
    // from throwing out of the destructor.
    std::filesystem::current_path(previous);
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}

void writeBytes(const std::string& path, const Bytes& bytes) {
    // Truncating lets a loop of cases reuse one file name without leftovers from a longer file.
    // The stream closes on return, so the file can be loaded at once.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

ByteBuilder& ByteBuilder::u8(uint8_t v) {
    bytes.push_back(v);
    return *this;
}
ByteBuilder& ByteBuilder::u16(uint16_t v) {
    // Low byte first: 0x1234 is stored as 34 12.
    return u8(uint8_t(v)).u8(uint8_t(v >> 8));
}
ByteBuilder& ByteBuilder::u32(uint32_t v) {
    return u16(uint16_t(v)).u16(uint16_t(v >> 16));
}
ByteBuilder& ByteBuilder::f32(float v) {
    return u32(std::bit_cast<uint32_t>(v));
}
ByteBuilder& ByteBuilder::text(const std::string& s) {
    // The length is a single byte with no terminator after the text, so s may have at most 255
    // characters.
    u8(uint8_t(s.size()));
    return raw(s);
}
ByteBuilder& ByteBuilder::raw(const std::string& s) {
    bytes.insert(bytes.end(), s.begin(), s.end());
    return *this;
}
ByteBuilder& ByteBuilder::header(uint32_t meshes, uint32_t materials, uint32_t animations,
                                 uint32_t frames, uint32_t cameras, uint32_t lights, uint8_t minor,
                                 uint8_t major) {
    raw("MDL").u8(minor).u8(major);
    return u32(meshes).u32(materials).u32(animations).u32(frames).u32(cameras).u32(lights);
}

void loadScene(Scene& scene, const mdl::SceneFile& file, const std::string& name) {
    mdl::writeFile(file, name);
    scene.Load(name.c_str());
}

mdl::MeshRecord triangleMesh(const std::string& name, std::vector<mdl::Vec3> positions,
                             const std::string& material) {
    mdl::MeshRecord mesh;
    mesh.name = name;
    mesh.material = material;
    mesh.vertices = std::move(positions);
    // Writing i + 2 on the left avoids an unsigned underflow with fewer than three positions.
    // Left-over positions get no face: five make one triangle.
    for (uint32_t i = 0; i + 2 < mesh.vertices.size(); i += 3)
        mesh.faces.push_back({i, i + 1, i + 2});
    mesh.uvs.assign(mesh.vertices.size(), {0, 0});
    return mesh;
}

std::string loadMessage(Scene& scene, const std::string& name) {
    try {
        scene.Load(name.c_str());
    } catch (const FatalError& e) {
        return e.what();
    }
    return "";
}

Bytes flatTga(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
    Bytes out = tgaHeader(width, height);
    for (int i = 0; i < width * height; ++i) {
        out.push_back(0);  // a raw packet of one pixel
        out.push_back(b);
        out.push_back(g);
        out.push_back(r);
    }
    return out;
}

}  // namespace qm::test
