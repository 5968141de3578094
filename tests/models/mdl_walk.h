// A reader for the tests: walks an MDL file's bytes record by record the
// way the program's loader does, and keeps what the tests look at.
#pragma once

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace mdltest {

struct V3 {
    float x, y, z;
};
// Indices are flat, three to a face, and uvs are flat, two to a vertex.
struct Mesh {
    std::string name, material;
    std::vector<V3> vertices;
    std::vector<uint32_t> indices;
    std::vector<float> uvs;
    V3 pivot;
};
struct Camera {
    std::string name;
    V3 position, target;
    float fov, roll;
};
struct Light {
    std::string name;
    V3 position, colour;
    float attenuation;
};
struct Material {
    std::string name, map;
};
struct PosKey {
    uint32_t frame;
    V3 v;
};
struct RotKey {
    uint32_t frame;
    V3 axis;
    float angle, easeTo, easeFrom;
};
// Rolls, fovs and scales hold key counts alone, because the walker steps over the keys themselves.
struct Animation {
    std::string name;
    std::vector<PosKey> positions;
    uint32_t rolls = 0, fovs = 0;
    std::vector<RotKey> rotations;
    uint32_t scales = 0;
};
struct File {
    uint32_t frameCount = 0;
    std::vector<Camera> cameras;
    std::vector<Light> lights;
    std::vector<Mesh> meshes;
    std::vector<Material> materials;
    std::vector<Animation> animations;
    std::size_t consumed = 0;  // bytes read up to the end of the last record
};

// Reads forward through a byte array with one cursor, at_, which each small reader moves on
// through take. It keeps a reference to the bytes, so they must outlive it. The cursor is not
// reset, so walk works once per object.
class Walker {
  public:
    explicit Walker(const std::vector<uint8_t>& b) : b_(b) {}
    File walk() {
        File f;
        if (take(3) != "MDL") throw std::runtime_error("magic");
        if (u8() != 5 || u8() != 1) throw std::runtime_error("version");
        // The header gives the counts in a different order from the records: meshes come first
        // here, but cameras and lights precede them in the body.
        const uint32_t meshes = u32(), materials = u32(), animations = u32();
        f.frameCount = u32();
        const uint32_t cameras = u32(), lights = u32();
        for (uint32_t i = 0; i < cameras; ++i) {
            Camera c;
            c.name = str();
            c.position = v3();
            c.target = v3();
            c.fov = f32();
            c.roll = f32();
            f.cameras.push_back(c);
        }
        for (uint32_t i = 0; i < lights; ++i) {
            Light l;
            l.name = str();
            l.position = v3();
            l.colour = v3();
            l.attenuation = f32();
            f.lights.push_back(l);
        }
        for (uint32_t i = 0; i < meshes; ++i) {
            Mesh m;
            m.name = str();
            m.material = str();
            const uint16_t nv = u16(), nf = u16();
            for (uint16_t k = 0; k < nv; ++k)
                m.vertices.push_back(v3());
            // The counter is 32-bit because three indices for each of up to 65535 faces make
            // 196605, more than 16 bits hold.
            for (uint32_t k = 0; k < 3u * nf; ++k)
                m.indices.push_back(u32());
            for (uint32_t k = 0; k < 2u * nv; ++k)
                m.uvs.push_back(f32());
            m.pivot = v3();
            f.meshes.push_back(std::move(m));
        }
        for (uint32_t i = 0; i < materials; ++i) {
            Material m;
            m.name = str();
            m.map = str();
            // These 36 bytes are not kept, but they must be passed over to reach the next name.
            take(36);
            f.materials.push_back(m);
        }
        for (uint32_t i = 0; i < animations; ++i) {
            Animation a;
            a.name = str();
            // All five counts come before the first key, so they are read together.
            const uint32_t p = u32(), r = u32(), v = u32(), q = u32(), s = u32();
            for (uint32_t k = 0; k < p; ++k) {
                const uint32_t fr = u32();
                a.positions.push_back({fr, v3()});
            }
            a.rolls = r;
            // Roll and field-of-view keys take 8 bytes each and scale keys take 16. A wrong size
            // here would shift the reading of what follows.
            take(8 * r);
            a.fovs = v;
            take(8 * v);
            for (uint32_t k = 0; k < q; ++k) {
                RotKey key;
                key.frame = u32();
                key.axis = v3();
                key.angle = f32();
                key.easeTo = f32();
                key.easeFrom = f32();
                a.rotations.push_back(key);
            }
            a.scales = s;
            take(16 * s);
            f.animations.push_back(std::move(a));
        }
        // Bytes left over are not an error here; a caller finds them by comparing this with the
        // file size.
        f.consumed = at_;
        return f;
    }

  private:
    // Checks the range before copying, so a short file throws and the cursor stays where it was.
    std::string take(std::size_t n) {
        if (at_ + n > b_.size()) throw std::runtime_error("read past the end");
        std::string s(b_.begin() + at_, b_.begin() + at_ + n);
        at_ += n;
        return s;
    }
    uint8_t u8() { return uint8_t(take(1)[0]); }
    uint16_t u16() {
        const std::string s = take(2);
        // The casts matter where char is signed: 0xB7 would turn negative and its sign bits would
        // spoil the upper byte. The bytes B7 00 give 183.
        return uint16_t(uint8_t(s[0]) | (uint8_t(s[1]) << 8));
    }
    uint32_t u32() {
        const std::string s = take(4);
        uint32_t v;
        // Copies the bytes in the machine's own order, which matches the file on a little-endian
        // machine.
        std::memcpy(&v, s.data(), 4);
        return v;
    }
    float f32() {
        const uint32_t u = u32();
        float f;
        std::memcpy(&f, &u, 4);
        return f;
    }
    V3 v3() {
        // Declarators run from left to right, so x, y and z are read in file order.
        const float x = f32(), y = f32(), z = f32();
        return {x, y, z};
    }
    // One length byte, then the characters: a zero length gives an empty string and 255 is the
    // longest.
    std::string str() { return take(u8()); }

    const std::vector<uint8_t>& b_;
    std::size_t at_ = 0;
};

}  // namespace mdltest
