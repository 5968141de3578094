// Pictures made ahead of a scene's entry: the scene before it makes them a
// share a frame over its last frames (makePicturesAhead), and the entry takes
// them (takePicture), making on the spot any that were not made ahead (a
// seek, a scene entered directly). The store keeps one picture per name;
// pictures made ahead for an entry that never comes wait for the next one.
//
//     // in the previous scene's frame routine, its last second:
//     makePicturesAhead(demo, kNextScenePictures, shareFor(t));
//     // in the next scene's enter routine:
//     s.artwork = takePicture(demo, "artwork.jpg");
#pragma once

#include <memory>
#include <span>

#include "data/texture.h"
#include "driver/demo.h"

namespace qm {

// Makes the first `count` of `names` that are not in the store yet.
void makePicturesAhead(Demo& demo, std::span<const char* const> names, int count);

// The picture made ahead under `name`, out of the store, or one made now.
std::unique_ptr<Texture> takePicture(Demo& demo, const char* name);

// How many of `total` pictures should be made by demo time `t`, spread from
// `start` to `end` (all of them from `end` on, none before `start`).
int picturesDueBy(double t, double start, double end, int total);

}  // namespace qm
