// A material of a scene file: its name, its texture map path and, once
// LoadMaterialTextures has run, the texture it owns.
#pragma once

#include <memory>
#include <string>

#include "data/texture.h"

namespace qm {

class RenderDevice;

class Material {
  public:
    virtual ~Material() = default;

    RenderDevice* renderDevice = nullptr;
    Material* next = nullptr;
    std::unique_ptr<Texture> texture;  // null until loaded, and after a release
    std::string mapPath;               // may be empty: no texture
    std::string name;
};

}  // namespace qm
