// Small fixtures for the scene tests: a recorder behind a render context, a
// scratch folder that is the current folder while it lives (so scene files
// open through the disk fallback by their bare name), MDL files from the
// content tools' writer, and a byte builder for files the writer will not
// make (wrong magic or version, cut short, bad indices).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "d3d/recording_device.h"
#include "render/render_device.h"
#include "scene/scene.h"
#include "tools/mdl_writer/mdl_writer.h"

namespace qm::test {

using Bytes = std::vector<uint8_t>;

struct Recorder {
    RecordingDevice rec;
    RenderDevice rd{nullptr, &rec, 640, 480};
    explicit Recorder(bool multiTexture = true) {
        rec.caps.multiTexture = multiTexture;
        rd.create(0, 0, 0);
        rec.clearCalls();
    }
};

class ScratchFolder {
  public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

  private:
    std::string root;
    std::string previous;
};

void writeBytes(const std::string& path, const Bytes& bytes);

// Little-endian bytes as the file stores them.
struct ByteBuilder {
    Bytes bytes;
    ByteBuilder& u8(uint8_t v);
    ByteBuilder& u16(uint16_t v);
    ByteBuilder& u32(uint32_t v);
    ByteBuilder& f32(float v);
    ByteBuilder& text(const std::string& s);
    ByteBuilder& raw(const std::string& s);
    // "MDL", version bytes, then the six counts in header order.
    ByteBuilder& header(uint32_t meshes, uint32_t materials, uint32_t animations, uint32_t frames,
                        uint32_t cameras, uint32_t lights, uint8_t minor = 5, uint8_t major = 1);
};

// Writes the scene file into the current folder and loads it into `scene`.
void loadScene(Scene& scene, const mdl::SceneFile& file, const std::string& name = "TEST.MDL");

// A mesh record of one triangle per three positions, every vertex once.
mdl::MeshRecord triangleMesh(const std::string& name, std::vector<mdl::Vec3> positions,
                             const std::string& material = "");

// The message a load throws, or "" when it loads.
std::string loadMessage(Scene& scene, const std::string& name);

// A 24-bit run-length TGA of one colour, as the texture loader reads it.
Bytes flatTga(int width, int height, uint8_t r, uint8_t g, uint8_t b);

}  // namespace qm::test
