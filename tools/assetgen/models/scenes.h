// The six scene files of the data folder, each built from scratch in memory.
#pragma once

#include <string>

#include "tools/mdl_writer/mdl_writer.h"

namespace models {

mdl::SceneFile buildParticle();    // PARTICLE.MDL: the torus knot
mdl::SceneFile buildMetaBall();    // METABALL.MDL: the two congruent spheres
mdl::SceneFile buildGrotte();      // GROTTE.MDL: the crystal cave of the title
mdl::SceneFile buildCimetierre();  // CIMETIERRE.MDL: the crypt
mdl::SceneFile buildTour();        // TOUR.MDL: the tower and its ghost
mdl::SceneFile buildVille();       // VILLE.MDL: the night city

// A material whose map was picked from the modelling machine's folder, as
// the exporter records it; the loader keeps only the file name.
mdl::MaterialRecord mappedMaterial(const std::string& name, const std::string& folder,
                                   const std::string& file);

}  // namespace models
