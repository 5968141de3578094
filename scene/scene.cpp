/*
 * Fills a scene from its file and looks up its meshes and cameras. Load runs the one-time steps in
 * a fixed order and, if one throws, empties the scene before passing the error on. Meshes point at
 * materials, and currentCamera at a camera, owned by the scene's lists, so those pointers last
 * only until clear.
 */
#include "scene/scene.h"

#include <cstring>

#include "base/fatal.h"
#include "data/data_file.h"
#include "render/render_device.h"
#include "scene/animation_baking.h"
#include "scene/mdl_reader.h"
#include "scene/prelighting.h"

namespace qm {

namespace {

MeshVertex flareCorner(float x, float y, float u, float v) {
    MeshVertex corner{};
    corner.x = x;
    corner.y = y;
    corner.z = 0;
    corner.diffuse = 0xFFFFFF;
    corner.specular = 0;
    corner.tu1 = u;
    corner.tv1 = v;
    return corner;
}

}  // namespace

// The corners zigzag, the two at x = 0.1 first; u grows with x and v falls as y grows, so (0.1,
// 0.1) gets (1, 0).
Scene::Scene(RenderDevice* device)
    : renderDevice(device),
      flareQuad{flareCorner(0.1f, 0.1f, 1, 0), flareCorner(0.1f, -0.1f, 1, 1),
                flareCorner(-0.1f, 0.1f, 0, 0), flareCorner(-0.1f, -0.1f, 0, 1)} {}

Scene::~Scene() = default;

void Scene::clear() {
    meshes.clear();
    cameras.clear();
    currentCamera = nullptr;
    materials.clear();
    lights.clear();
    animations.clear();
    frameCount = 0;
}

void Scene::Load(const char* fileName) {
    DataFile file;
    if (!file.Open(fileName)) fatal("Can't open file [ %s ]\n", fileName);
    try {
        ReadMdl(file, *this);
        file.Close();
        BakeAnimations(*this, fileName);
        linkMaterials();
        PreLight(*this);
    } catch (...) {
        clear();
        throw;
    }
}

void Scene::linkMaterials() {
    // There is no break after a match: where materials share a name, the later one wins.
    for (Material& material : materials)
        for (MeshObject& mesh : meshes)
            if (material.name == mesh.materialName) mesh.material = &material;
}

void Scene::LoadMaterialTextures() {
    for (Material& material : materials)
        if (!material.mapPath.empty())
            material.texture = LoadTexture(*renderDevice, material.mapPath.c_str(), 0);
}

void Scene::ReleaseMaterialTextures() {
    for (Material& material : materials)
        material.texture.reset();
}

MeshObject* Scene::FindMesh(const char* meshName) const {
    if (!meshName) return nullptr;
    for (MeshObject& mesh : meshes)
        if (mesh.name == meshName) return &mesh;
    return nullptr;
}

void Scene::SelectCamera(uint32_t n) {
    // Past the last camera this stores null, and Render then skips the camera tracks.
    currentCamera = cameras.at(n);
}

}  // namespace qm
