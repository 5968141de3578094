/*
 * Turns a scene description into the bytes of an MDL file and saves them. Every mesh is checked
 * first, then the header and the record blocks are appended to one in-memory sink, and the
 * finished buffer goes to disk in a single write. The layout has no padding or block markers, so a
 * reader finds each field only by the counts and lengths before it; any change in order or width
 * here must be matched in the loader.
 */
#include "tools/mdl_writer/mdl_writer.h"

#include <bit>
#include <fstream>
#include <stdexcept>

namespace mdl {
namespace {

// Multi-byte values are split by shifts, low byte first, so the output does not depend on the
// host's byte order: 0x1234 becomes 34 12.
class ByteSink {
  public:
    void u8(uint8_t v) { bytes_.push_back(v); }
    void u16(uint16_t v) {
        u8(static_cast<uint8_t>(v));
        u8(static_cast<uint8_t>(v >> 8));
    }
    void u32(uint32_t v) {
        for (int i = 0; i < 4; ++i)
            u8(static_cast<uint8_t>(v >> (8 * i)));
    }
    // Stores the bit pattern, not a converted number: 1.0f is 0x3F800000 and is written as 00 00
    // 80 3F.
    void f32(float v) { u32(std::bit_cast<uint32_t>(v)); }
    void vec(const Vec3& v) {
        f32(v.x);
        f32(v.y);
        f32(v.z);
    }
    // One length byte, then the characters with no terminator, hence the limit of 255. An empty
    // string is a single zero byte. The second argument only names the kind of record in the
    // error.
    void text(const std::string& s, const char* what) {
        if (s.size() > 255)
            throw std::invalid_argument(std::string(what) +
                                        " name longer than 255 bytes: " + s.substr(0, 40) + "...");
        u8(static_cast<uint8_t>(s.size()));
        bytes_.insert(bytes_.end(), s.begin(), s.end());
    }
    // Moves the buffer out, so it belongs at the very end of encoding.
    std::vector<uint8_t> take() { return std::move(bytes_); }

  private:
    std::vector<uint8_t> bytes_;
};

uint32_t count(std::size_t n) {
    return static_cast<uint32_t>(n);
}

// Vertex and face counts are stored in 16 bits, where 65536 would wrap to 0.
void checkMesh(const MeshRecord& m) {
    const std::string who = "mesh [" + m.name + "]: ";
    if (m.vertices.size() > 65535) throw std::invalid_argument(who + "more than 65535 vertices");
    if (m.faces.size() > 65535) throw std::invalid_argument(who + "more than 65535 faces");
    // The file holds no separate count for texture coordinates, so a mismatch would shift
    // everything read after them.
    if (m.uvs.size() != m.vertices.size())
        throw std::invalid_argument(who + "texture coordinate count differs from vertex count");
    // With 4 vertices the valid indices are 0 to 3; a mesh without vertices can have no faces.
    for (const auto& f : m.faces)
        for (uint32_t i : f)
            if (i >= m.vertices.size())
                throw std::invalid_argument(who + "face index " + std::to_string(i) +
                                            " beyond the vertex count");
}

}  // namespace

std::vector<uint8_t> encode(const SceneFile& scene) {
    for (const MeshRecord& m : scene.meshes)
        checkMesh(m);

    ByteSink out;
    out.u8('M');
    out.u8('D');
    out.u8('L');
    out.u8(5);  // minor version
    out.u8(1);  // major version
    // The counts do not follow the order of the blocks: meshes come first here, but cameras and
    // lights are written first below. With the five bytes above, the header takes 29 bytes.
    out.u32(count(scene.meshes.size()));
    out.u32(count(scene.materials.size()));
    out.u32(count(scene.animations.size()));
    out.u32(scene.frameCount);
    out.u32(count(scene.cameras.size()));
    out.u32(count(scene.lights.size()));

    for (const CameraRecord& c : scene.cameras) {
        out.text(c.name, "camera");
        out.vec(c.position);
        out.vec(c.target);
        out.f32(c.fieldOfView);
        out.f32(c.roll);
    }
    for (const LightRecord& l : scene.lights) {
        out.text(l.name, "light");
        out.vec(l.position);
        out.vec(l.colour);
        out.f32(l.attenuation);
    }
    for (const MeshRecord& m : scene.meshes) {
        out.text(m.name, "mesh");
        out.text(m.material, "material");
        // These casts lose nothing, because checkMesh has already limited both sizes.
        out.u16(static_cast<uint16_t>(m.vertices.size()));
        out.u16(static_cast<uint16_t>(m.faces.size()));
        for (const Vec3& v : m.vertices)
            out.vec(v);
        // Indices take 32 bits each although the counts take 16, so a face is 12 bytes.
        for (const auto& f : m.faces)
            for (uint32_t i : f)
                out.u32(i);
        for (const auto& uv : m.uvs) {
            out.f32(uv[0]);
            out.f32(uv[1]);
        }
        out.vec(m.pivot);
    }
    for (const MaterialRecord& m : scene.materials) {
        out.text(m.name, "material");
        out.text(m.mapPath, "map path");
        for (const Vec3& c : m.colours)
            out.vec(c);
    }
    for (const AnimationRecord& a : scene.animations) {
        out.text(a.name, "animation");
        // All five counts come before the first key, in the order of the key lists below. An empty
        // list adds only its zero count.
        out.u32(count(a.positions.size()));
        out.u32(count(a.rolls.size()));
        out.u32(count(a.fieldsOfView.size()));
        out.u32(count(a.rotations.size()));
        out.u32(count(a.scales.size()));
        for (const PositionKey& k : a.positions) {
            out.u32(k.frame);
            out.vec(k.value);
        }
        for (const RollKey& k : a.rolls) {
            out.u32(k.frame);
            out.f32(k.roll);
        }
        for (const FieldOfViewKey& k : a.fieldsOfView) {
            out.u32(k.frame);
            out.f32(k.angle);
        }
        // A rotation key takes 28 bytes: the frame, three axis floats, the angle and the two ease
        // values.
        for (const RotationKey& k : a.rotations) {
            out.u32(k.frame);
            out.vec(k.axis);
            out.f32(k.angle);
            out.f32(k.easeTo);
            out.f32(k.easeFrom);
        }
        for (const ScaleKey& k : a.scales) {
            out.u32(k.frame);
            out.vec(k.value);
        }
    }
    return out.take();
}

void writeFile(const SceneFile& scene, const std::filesystem::path& path) {
    // Encoding comes before the file is opened, since opening truncates it; a rejected scene
    // leaves an existing file as it was.
    const std::vector<uint8_t> bytes = encode(scene);
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
    // A failed open is reported here too, as the stream stays in its failed state through the
    // write.
    if (!f) throw std::runtime_error("cannot write scene file " + path.string());
}

}  // namespace mdl
