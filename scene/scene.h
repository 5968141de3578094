// One MDL scene file held in memory, ready to animate and draw: its cameras,
// lights, meshes, materials and animations in file order. Load reads the file
// and does every piece of work that can be done once (baking the tracks,
// linking materials, lighting the vertices); Render then draws one frame.
#pragma once

#include <array>
#include <cstdint>

#include "d3d/d3d.h"
#include "scene/animation.h"
#include "scene/camera.h"
#include "scene/light.h"
#include "scene/material.h"
#include "scene/mesh_object.h"
#include "scene/object_list.h"

namespace qm {

class RenderDevice;

class Scene {
  public:
    explicit Scene(RenderDevice* device);
    virtual ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Reads the file (embedded store or disk), bakes the tracks, links the
    // materials and pre-lights the vertices. Throws a message text naming the
    // file on failure, and leaves the scene empty then.
    void Load(const char* fileName);
    // A texture for every material with a map path, from LoadTexture.
    void LoadMaterialTextures();
    void ReleaseMaterialTextures();
    // The first mesh of that exact name (case counts), or null.
    MeshObject* FindMesh(const char* meshName) const;
    // The n-th camera of the file, counting from 0; none past the count.
    void SelectCamera(uint32_t n);
    // Draws the scene at a frame index (half-frames). 0xFFFFFFFF leaves the
    // render context's camera alone. With the render context's
    // interpolateAnimation the tracks are read `between` (0 .. 1) of the way
    // to the next record; without it, or at 0, the record itself.
    void Render(RenderDevice& device, uint32_t frameIndex, float between = 0);

    // Empties every list (what a failed load leaves).
    void clear();

    RenderDevice* renderDevice;
    D3DCOLOR ambientColour = 0xFFFFFF;
    D3DMATRIX orientationMatrix = D3DMATRIX::identity();
    // Lower bound of every pre-lit vertex channel (red, green, blue); set
    // before Load.
    std::array<uint32_t, 3> lightingFloor{0, 0, 0};
    std::array<MeshVertex, 4> flareQuad;
    ObjectList<MeshObject> meshes;
    ObjectList<Camera> cameras;
    Camera* currentCamera = nullptr;
    ObjectList<Material> materials;
    ObjectList<Light> lights;
    ObjectList<Animation> animations;
    uint32_t frameCount = 0;  // half-frames
    D3DVECTOR cameraPosition{0, 0, 0};

  private:
    void linkMaterials();
};

}  // namespace qm
