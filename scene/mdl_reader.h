// Reading an MDL scene file (version 1.5) front to back in one pass: the
// header, then cameras, lights, meshes, materials and animations, each a
// plain run of records. Frame numbers are doubled into half-frames, wrapping
// at 32 bits; rotation keys are accumulated into absolute orientations.
#pragma once

#include "data/data_file.h"

namespace qm {

class Scene;

// Appends the file's objects to the scene's lists and sets its frame count.
// Throws a message text naming the file when the file is not an MDL file of
// the right version, lasts more than 33,000 frames, ends before its records
// do (a mesh is refused before its vertices are made room for when the rest
// of the file cannot hold them), or has a face that indexes past its mesh's
// vertices.
void ReadMdl(DataFile& file, Scene& scene);

}  // namespace qm
