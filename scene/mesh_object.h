// A textured triangle mesh of a scene file, with everything its draw needs:
// the pre-lit vertex records in the device's 0x2C2 format, a work copy for
// animated meshes, the 16-bit index list, unit vertex normals, its baked
// tracks and the drawing flags scene code sets.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "d3d/d3d.h"
#include "data/texture.h"
#include "scene/track.h"

namespace qm {

class Material;
class Scene;

// Drawing flags, OR-ed into MeshObject::flags by scene code.
enum : uint32_t {
    MESH_ALPHABLEND = 0x01,   // alpha blending on while the mesh is drawn
    MESH_ZBUFFER = 0x02,      // z-buffer on while drawn; off for the mesh when clear
    MESH_OWNMATRIX = 0x08,    // ownMatrix is the world transform while drawn
    MESH_ENVMAP = 0x10,       // sphere mapping with environmentTexture
    MESH_RENORMALISE = 0x20,  // normals recomputed from the vertices before each draw
    MESH_LINES = 0x40,        // the index list drawn as a line list
};

using MeshVertex = D3DCOLORTEX2VERTEX;  // x, y, z, diffuse, specular, u, v, u2, v2

// Per-vertex sums of the pre-lighting; freed when it ends.
struct LightingScratch {
    std::vector<std::array<float, 4>> lightNormal;
    std::vector<D3DVECTOR> accumulator;
    std::vector<uint32_t> weight;
    std::vector<float> minimumIntensity;
};

class MeshObject {
  public:
    MeshObject() = default;
    virtual ~MeshObject() = default;

    // Sizes the vertex records, their work copy, the normals, the faces and
    // the lighting scratch (weights 0, sums 0, minimum intensities 65535).
    void allocate(uint16_t vertexTotal, uint16_t faceTotal);
    // After the vertices and faces are stored: the index list, the vertex
    // normals and the centre. Faces must index existing vertices.
    void finish();
    // Unit vertex normals from the stored positions: each face adds the unit
    // vector of (b - a) x (c - b) to its three vertices; faces without area
    // add nothing.
    void computeNormals();
    void freeLightingScratch() { scratch = LightingScratch{}; }

    std::vector<MeshVertex> vertices;
    std::vector<MeshVertex> workVertices;
    D3DVECTOR pivot{0, 0, 0};
    D3DVECTOR centre{0, 0, 0};
    LightingScratch scratch;
    std::vector<std::array<uint32_t, 3>> faces;
    std::vector<uint16_t> indices;
    uint16_t vertexCount = 0;
    uint16_t faceCount = 0;
    uint32_t indexCount = 0;
    D3DMATRIX ownMatrix = D3DMATRIX::identity();
    std::string name;
    std::string materialName;
    Material* material = nullptr;
    Texture* environmentTexture = nullptr;  // belongs to the scene code
    MeshObject* next = nullptr;
    Scene* scene = nullptr;
    uint32_t flags = MESH_ZBUFFER;
    Track positionTrack;  // baked value minus the pivot
    Track rotationTrack;
    std::vector<D3DVECTOR> normals;
};

}  // namespace qm
