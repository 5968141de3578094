// The generator's entry for the scene files: builds the named scene and
// writes it. Called from several threads at once; every build is
// self-contained and deterministic, and an unchanged file is left alone.
#include "tools/assetgen/scene_files.h"

#include "tools/assetgen/image_writers.h"

#include <string>

#include "tools/assetgen/models/scenes.h"

namespace assetgen {

void writeSceneFile(std::string_view name, const std::filesystem::path& out) {
    struct Builder {
        const char* name;
        mdl::SceneFile (*build)();
    };
    static constexpr Builder kBuilders[] = {
        {"PARTICLE.MDL", models::buildParticle}, {"METABALL.MDL", models::buildMetaBall},
        {"GROTTE.MDL", models::buildGrotte},     {"CIMETIERRE.MDL", models::buildCimetierre},
        {"TOUR.MDL", models::buildTour},         {"VILLE.MDL", models::buildVille},
    };
    for (const Builder& b : kBuilders)
        if (name == b.name) return writeIfChanged(out, mdl::encode(b.build()));
}

}  // namespace assetgen
