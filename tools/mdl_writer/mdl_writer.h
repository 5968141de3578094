// Writing MDL scene files (version 1.5): the header, then cameras, lights,
// meshes, materials and animations, each a plain run of records, exactly as
// the scene loader reads them back.
//
// Frame numbers here are the numbers stored in the file ("file frames"):
// the loader doubles them into half-frames. A scene the program plays for
// 3,400 half-frames therefore has a frameCount of at least 1,700. Use
// fileFrame() to turn a half-frame time into a stored frame.
//
// Rotation keys are written as they are given: relative turns, each about its
// own axis by its own angle, applied after the turn of the key before.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace mdl {

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

struct CameraRecord {
    std::string name;
    Vec3 position;
    Vec3 target;
    float fieldOfView = 0.785398f;  // radians
    float roll = 0;                 // radians
};

struct LightRecord {
    std::string name;
    Vec3 position;
    Vec3 colour{1, 1, 1};  // red, green, blue in 0..1
    float attenuation = 15.0f;
};

struct MeshRecord {
    std::string name;
    std::string material;  // a material's name, or empty for none
    std::vector<Vec3> vertices;
    std::vector<std::array<uint32_t, 3>> faces;
    std::vector<std::array<float, 2>> uvs;  // one (u, v) per vertex
    Vec3 pivot;
};

struct MaterialRecord {
    std::string name;
    std::string mapPath;  // as a modelling tool records it; empty for none
    // Ambient, diffuse and specular as the tool exported them; the program
    // does not use them.
    std::array<Vec3, 3> colours{};
};

struct PositionKey {
    uint32_t frame = 0;
    Vec3 value;
};
struct RollKey {
    uint32_t frame = 0;
    float roll = 0;  // as the modelling tool exports it; the loader converts it
};
struct FieldOfViewKey {
    uint32_t frame = 0;
    float angle = 0;  // radians
};
struct RotationKey {
    uint32_t frame = 0;
    Vec3 axis{0, 1, 0};
    float angle = 0;  // radians, relative to the previous key
    float easeTo = 0;
    float easeFrom = 0;
};
struct ScaleKey {
    uint32_t frame = 0;
    Vec3 value{1, 1, 1};
};

struct AnimationRecord {
    std::string name;  // a node's name; a camera's target is "<camera>.Target"
    std::vector<PositionKey> positions;
    std::vector<RollKey> rolls;
    std::vector<FieldOfViewKey> fieldsOfView;
    std::vector<RotationKey> rotations;
    std::vector<ScaleKey> scales;
};

struct SceneFile {
    uint32_t frameCount = 0;  // file frames; the program plays twice as many half-frames
    std::vector<CameraRecord> cameras;
    std::vector<LightRecord> lights;
    std::vector<MeshRecord> meshes;
    std::vector<MaterialRecord> materials;
    std::vector<AnimationRecord> animations;
};

// The stored frame for a time in half-frames (rounded down).
constexpr uint32_t fileFrame(uint32_t halfFrames) {
    return halfFrames / 2;
}

// The file's bytes. Throws std::invalid_argument naming the record when the
// description cannot be written: a name longer than 255 bytes, more than
// 65,535 vertices or faces, a face index at or beyond the vertex count, or a
// texture coordinate count that differs from the vertex count.
std::vector<uint8_t> encode(const SceneFile& scene);

// Writes encode(scene) to path; throws std::runtime_error naming the path
// when it cannot be written.
void writeFile(const SceneFile& scene, const std::filesystem::path& path);

}  // namespace mdl
