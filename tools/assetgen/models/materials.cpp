#include "tools/assetgen/models/scenes.h"

namespace models {

mdl::MaterialRecord mappedMaterial(const std::string& name, const std::string& folder,
                                   const std::string& file) {
    mdl::MaterialRecord m;
    m.name = name;
    m.mapPath = folder + file;
    // Ambient, diffuse, specular as the exporter wrote them.
    m.colours = {mdl::Vec3{0.1f, 0.1f, 0.1f}, mdl::Vec3{0.8f, 0.8f, 0.8f},
                 mdl::Vec3{0.9f, 0.9f, 0.9f}};
    return m;
}

}  // namespace models
