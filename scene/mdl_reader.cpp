/*
 * Parses a scene file through a single forward cursor, the read position of the DataFile, and
 * moves the finished objects into the scene's lists. The sections carry no markers or sizes, so
 * the order of reads is the format: a field read too much or too little shifts everything after
 * it. Small readers assemble little-endian values and all go through one checked read, which stops
 * the load when the file runs out. Counts from the file are checked or capped before memory is set
 * aside for meshes and keys.
 */
#include "scene/mdl_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "base/fatal.h"
#include "scene/scene.h"

namespace qm {

namespace {

// Key arrays grow as their records arrive, so a count that a short file
// cannot back costs no more memory than the file holds.
constexpr uint32_t kReserveLimit = 4096;

// The longest shipped scene lasts 3,300 frames; ten times that is room for
// any scene made for the program, and every baked track holds two records a
// frame.
constexpr uint32_t kMaxSceneFrames = 33000;

// Lives for one ReadMdl call and only refers to the file and the scene, which must both outlive
// it.
class MdlReader {
  public:
    MdlReader(DataFile& f, Scene& s) : file(f), scene(s) {}

    void read() {
        char magic[3] = {};
        // Also catches a file shorter than three bytes, which is reported as invalid rather than
        // as ending early.
        if (file.Read(magic, 3) != 3 || std::memcmp(magic, "MDL", 3) != 0)
            fatal("File [%s] is not a valid MDL file.", name());
        section = "header";
        // The minor number comes first in the file: version 1.5 is the bytes 5, 1. The message
        // prints them the other way round.
        const uint8_t minor = u8();
        const uint8_t major = u8();
        if (minor != 5 || major != 1)
            fatal("Wrong MDL Version for file [%s]\n (is %d.%d, should be %d.%d)", name(), major,
                  minor, 1, 5);
        const uint32_t meshCount = u32();
        const uint32_t materialCount = u32();
        const uint32_t animationCount = u32();
        const uint32_t frames = u32();
        // Checked before doubling, so the product cannot wrap: the largest frameCount is 66,000.
        if (frames > kMaxSceneFrames)
            fatal("File [%s] : its frame count %u is past the %u frames a scene may last.", name(),
                  frames, kMaxSceneFrames);
        scene.frameCount = frames * 2u;
        const uint32_t cameraCount = u32();
        const uint32_t lightCount = u32();

        // `section` goes into the message of endsEarly, so it must be set before the first read of
        // the part it names.
        section = "cameras";
        for (uint32_t i = 0; i < cameraCount; ++i)
            readCamera();
        section = "lights";
        for (uint32_t i = 0; i < lightCount; ++i)
            readLight();
        section = "meshes";
        for (uint32_t i = 0; i < meshCount; ++i)
            readMesh();
        section = "materials";
        for (uint32_t i = 0; i < materialCount; ++i)
            readMaterial();
        section = "animations";
        for (uint32_t i = 0; i < animationCount; ++i)
            readAnimation();
    }

  private:
    const char* name() const { return file.GetName().c_str(); }

    void bytes(void* out, uint32_t count) {
        // A partial read counts as failure, so callers get all the bytes they asked for or do not
        // return.
        if (file.Read(out, count) != count) endsEarly();
    }
    [[noreturn]] void endsEarly() const {
        fatal("File [%s] ends before its %s do: it is shorter than its counts announce.", name(),
              section);
    }
    uint8_t u8() {
        uint8_t v;
        bytes(&v, 1);
        return v;
    }
    uint16_t u16() {
        uint8_t b[2];
        bytes(b, 2);
        // Low byte first, whatever the byte order of the machine: the bytes 0x34, 0x12 give
        // 0x1234.
        return uint16_t(b[0] | (b[1] << 8));
    }
    uint32_t u32() {
        uint8_t b[4];
        bytes(b, 4);
        return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) |
               (uint32_t(b[3]) << 24);
    }
    float f32() {
        const uint32_t bits = u32();
        float v;
        // Copies the bit pattern; a cast would convert the integer's value instead.
        std::memcpy(&v, &bits, 4);
        return v;
    }
    D3DVECTOR vector() {
        const float x = f32();
        const float y = f32();
        const float z = f32();
        return {x, y, z};
    }
    std::string text() {
        // One length byte, then that many characters without a terminator, so a text holds at most
        // 255. Length 0 gives an empty string and reads nothing more.
        const uint8_t length = u8();
        std::string s(length, '\0');
        if (length) bytes(s.data(), length);
        return s;
    }
    // A frame number of the file as a half-frame: doubled, wrapping at 32 bits.
    int32_t frame() { return int32_t(u32() * 2u); }

    void readCamera() {
        auto camera = std::make_unique<Camera>();
        camera->name = text();
        camera->position = vector();
        camera->target = vector();
        camera->fieldOfView = f32();
        camera->roll = f32();
        // While loading, the current camera is the last one appended.
        scene.currentCamera = scene.cameras.append(std::move(camera));
    }

    void readLight() {
        // The name is read first because the Light constructor derives its sprite flags from it.
        auto light = std::make_unique<Light>(text());
        light->position = vector();
        light->colour = vector();
        light->attenuationScale = f32();
        scene.lights.append(std::move(light));
    }

    void readMesh() {
        auto mesh = std::make_unique<MeshObject>();
        mesh->scene = &scene;
        mesh->name = text();
        mesh->materialName = text();
        const uint16_t vertexCount = u16();
        const uint16_t faceCount = u16();
        // Positions, texture coordinates, faces and the pivot: a file that
        // cannot hold them is refused before they are made room for.
        const uint64_t recordBytes =
            uint64_t(vertexCount) * (12 + 8) + uint64_t(faceCount) * 12 + 12;
        // Three vertices and one face need 3 * 20 + 12 + 12 = 84 bytes; with fewer left, the load
        // stops here.
        if (file.Remaining() < recordBytes) endsEarly();
        mesh->allocate(vertexCount, faceCount);
        for (MeshVertex& v : mesh->vertices) {
            const D3DVECTOR p = vector();
            v.x = p.x;
            v.y = p.y;
            v.z = p.z;
        }
        for (uint32_t f = 0; f < faceCount; ++f)
            for (uint32_t& index : mesh->faces[f]) {
                index = u32();
                // Must hold before finish(), which uses these indices unchecked to reach vertices
                // and normals and narrows them to 16 bits.
                if (index >= vertexCount)
                    fatal("File [%s] : face %u of mesh [%s] uses vertex %u, past its %u vertices.",
                          name(), f, mesh->name.c_str(), index, unsigned(vertexCount));
            }
        for (MeshVertex& v : mesh->vertices) {
            // Texture coordinates follow the faces as a block of their own, hence the second walk
            // over the vertices.
            v.tu1 = f32();
            v.tv1 = f32();
        }
        mesh->pivot = vector();
        // Needs both positions and faces in place, as it builds the index list, normals and centre
        // from them.
        mesh->finish();
        scene.meshes.append(std::move(mesh));
    }

    void readMaterial() {
        auto material = std::make_unique<Material>();
        material->renderDevice = scene.renderDevice;
        material->name = text();
        material->mapPath = text();
        uint8_t colours[36];  // three colour triples the program does not use
        // Read only to move the cursor to the next material.
        bytes(colours, sizeof colours);
        scene.materials.append(std::move(material));
    }

    void readAnimation() {
        auto animation = std::make_unique<Animation>();
        animation->name = text();
        // All five counts precede the first key, and the key lists follow in this same order.
        const uint32_t positionCount = u32();
        const uint32_t rollCount = u32();
        const uint32_t fieldOfViewCount = u32();
        const uint32_t rotationCount = u32();
        const uint32_t scaleCount = u32();

        readKeys(animation->positionKeys, positionCount, [this](TrackRecord& k) {
            const D3DVECTOR p = vector();
            k.x = p.x;
            k.y = p.y;
            k.z = p.z;
        });
        readKeys(animation->rollKeys, rollCount, [this](TrackRecord& k) { k.roll = f32(); });
        readKeys(animation->fieldOfViewKeys, fieldOfViewCount,
                 [this](TrackRecord& k) { k.fieldOfView = f32(); });

        // Each rotation key turns the orientation reached so far by its own
        // axis and angle; the key is stored as the orientation it reaches.
        float rx = 0, ry = 0, rz = 0, rw = 1;
        readKeys(animation->rotationKeys, rotationCount, [&](TrackRecord& k) {
            const D3DVECTOR axis = vector();
            const float angle = f32();
            k.easeTo = f32();
            k.easeFrom = f32();
            // Half the angle goes into a quaternion; the result has unit length when the axis
            // does, as the axis is not normalised here.
            const float s = std::sin(angle / 2);
            const float kx = axis.x * s, ky = axis.y * s, kz = axis.z * s;
            const float kw = std::cos(angle / 2);
            // Quaternion product with the key on the left of the orientation so far. Two quarter
            // turns about z, both (0, 0, 0.707, 0.707), give z = 0.5 + 0.5 = 1 and w = 0.5 - 0.5 =
            // 0, a half turn.
            const float w = kw * rw - kx * rx - ky * ry - kz * rz;
            const float x = kw * rx + kx * rw + ky * rz - kz * ry;
            const float y = kw * ry - kx * rz + ky * rw + kz * rx;
            const float z = kw * rz + kx * ry - ky * rx + kz * rw;
            // Stored only now, since all four products need the previous orientation.
            rx = x;
            ry = y;
            rz = z;
            rw = w;
            k.x = x;
            k.y = y;
            k.z = z;
            k.w = w;
        });
        readKeys(animation->scaleKeys, scaleCount, [this](TrackRecord& k) {
            const D3DVECTOR p = vector();
            k.x = p.x;
            k.y = p.y;
            k.z = p.z;
        });
        scene.animations.append(std::move(animation));
    }

    // Each key starts with its frame; `fields` reads the rest of it.
    template <class Fields>
    void readKeys(std::vector<TrackRecord>& keys, uint32_t count, Fields fields) {
        // Only a starting capacity: a count of 10,000 reserves 4,096 and push_back grows the rest.
        keys.reserve(std::min(count, kReserveLimit));
        for (uint32_t i = 0; i < count; ++i) {
            TrackRecord key;
            key.frame = frame();
            fields(key);
            keys.push_back(key);
        }
    }

    DataFile& file;
    Scene& scene;
    const char* section = "header";
};

}  // namespace

void ReadMdl(DataFile& file, Scene& scene) {
    // Nothing is rolled back on failure: objects appended before it stay in the scene's lists.
    MdlReader(file, scene).read();
}

}  // namespace qm
