// How the program shows each of its scene files: lighting floor, orientation,
// clip planes, fog, culling and the meshes it environment-maps or otherwise
// flags. The preview uses it so that a frame looks as it will in the demo.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/texture.h"
#include "render/render_device.h"
#include "scene/scene.h"

namespace sceneview {

struct SceneLook {
    bool whiteVertices = true;  // lighting floor 255 (all but the cave and the knot)
    bool halfTurn = false;      // the city's orientation matrix
    float nearPlane = 0.01f, farPlane = 10;
    float fogEnd = 0;            // 0: no fog
    uint32_t cullMode = 2;       // D3DCULL_CW
    std::string environmentMap;  // texture for the meshes below
    std::vector<std::string> environmentMapped;
    bool spheres = false;  // the spheres scene: own camera, scaled world, line sphere
    std::string ghost;     // mesh made translucent past frame 2,780
};

// The look of a scene file by its name (any case, directories ignored).
SceneLook lookOf(const std::string& fileName);

class SceneView {
  public:
    SceneView(qm::RenderDevice& device, const std::string& fileName);
    // Number of cameras in the file.
    uint32_t cameraCount() const { return scene_.cameras.count; }
    void selectCamera(uint32_t n) { scene_.SelectCamera(n); }
    // Draws frame (half-frames) between BeginScene and EndScene.
    void draw(uint32_t frame);

  private:
    // Throws a message naming the file's own header fields for a TGA texture
    // the scene loader would refuse.
    void checkTgaTextures();
    qm::RenderDevice& rd_;
    SceneLook look_;
    qm::Scene scene_;
    std::unique_ptr<qm::Texture> environment_;
};

}  // namespace sceneview
