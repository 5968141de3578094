// The bytes of each scene file, built once per test run by the same code
// the generator writes them with.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tests/models/mdl_walk.h"
#include "tools/assetgen/models/scenes.h"

namespace mdltest {

// The returned reference stays valid while other files are added, because a map does not move its
// elements. An unknown file name makes at throw, and as the right side of the assignment runs
// first, no empty entry is left in the cache.
inline const std::vector<uint8_t>& sceneBytes(const std::string& file) {
    static std::map<std::string, std::vector<uint8_t>> cache;
    auto it = cache.find(file);
    if (it != cache.end()) return it->second;
    static const std::map<std::string, mdl::SceneFile (*)()> builders = {
        {"PARTICLE.MDL", models::buildParticle}, {"METABALL.MDL", models::buildMetaBall},
        {"GROTTE.MDL", models::buildGrotte},     {"CIMETIERRE.MDL", models::buildCimetierre},
        {"TOUR.MDL", models::buildTour},         {"VILLE.MDL", models::buildVille},
    };
    return cache[file] = mdl::encode(builders.at(file)());
}

// Parses the cached bytes once. The result owns its strings and arrays, and callers share it.
inline const File& sceneFile(const std::string& file) {
    static std::map<std::string, File> cache;
    auto it = cache.find(file);
    if (it != cache.end()) return it->second;
    return cache[file] = Walker(sceneBytes(file)).walk();
}

// Returns the first match in file order, or null. The pointer leads into f and lives no longer
// than it.
inline const Mesh* findMesh(const File& f, const std::string& name) {
    for (const Mesh& m : f.meshes)
        if (m.name == name) return &m;
    return nullptr;
}

inline const Animation* findAnimation(const File& f, const std::string& name) {
    for (const Animation& a : f.animations)
        if (a.name == name) return &a;
    return nullptr;
}

}  // namespace mdltest
