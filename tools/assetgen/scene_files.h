#pragma once

#include <filesystem>
#include <string_view>

namespace assetgen {

// Writes the MDL scene file of that name (one of the manifest's Scene
// entries, e.g. "VILLE.MDL") at out. The generator lists a scene file in
// the data folder's manifest.txt only when this has written it.
void writeSceneFile(std::string_view name, const std::filesystem::path& out);

}  // namespace assetgen
