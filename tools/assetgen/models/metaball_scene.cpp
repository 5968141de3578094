// METABALL.MDL: two spheres of radius 25 about the origin with the same 344
// vertices in the same order (a pole, 19 rings of 18, the other pole).
// The spheres scene moves both by the same wave, draws Sphere01 solid with
// its marbled map and Sphere02 as lines.
#include <cmath>

#include "tools/assetgen/models/geometry.h"
#include "tools/assetgen/models/scenes.h"

namespace models {
namespace {

constexpr int kRings = 19, kSegments = 18;
constexpr float kRadius = 25;

MeshBuilder sphere(const std::string& name, const std::string& material) {
    MeshBuilder m(name, material);
    const uint32_t top = m.vertex({0, kRadius, 0}, 0.5f, 0);
    for (int r = 1; r <= kRings; ++r) {
        const float polar = kPi * r / (kRings + 1);
        for (int s = 0; s < kSegments; ++s) {
            const float a = 2 * kPi * s / kSegments;
            // The map runs round and back, so the ring has no texture seam.
            const float u = 2.0f * std::min(s, kSegments - s) / kSegments;
            m.vertex({kRadius * std::sin(polar) * std::cos(a), kRadius * std::cos(polar),
                      kRadius * std::sin(polar) * std::sin(a)},
                     u, float(r) / (kRings + 1));
        }
    }
    const uint32_t bottom = m.vertex({0, -kRadius, 0}, 0.5f, 1);
    auto at = [](int r, int s) { return uint32_t(1 + (r - 1) * kSegments + s % kSegments); };
    auto out = [](int r, int s) {
        const float polar = kPi * (r + 0.5f) / (kRings + 1), a = 2 * kPi * (s + 0.5f) / kSegments;
        return Vec3{std::sin(polar) * std::cos(a), std::cos(polar), std::sin(polar) * std::sin(a)};
    };
    for (int s = 0; s < kSegments; ++s) {
        m.triangle(top, at(1, s), at(1, s + 1), out(0, s));
        for (int r = 1; r < kRings; ++r)
            m.quad(at(r, s), at(r, s + 1), at(r + 1, s + 1), at(r + 1, s), out(r, s));
        m.triangle(bottom, at(kRings, s + 1), at(kRings, s), out(kRings, s));
    }
    return m;
}

}  // namespace

mdl::SceneFile buildMetaBall() {
    mdl::SceneFile s;
    s.frameCount = 100;
    s.meshes.push_back(sphere("Sphere01", "MetaMaps").record({0, 0, 0}));
    s.meshes.push_back(sphere("Sphere02", "").record({0, 0, 0}));
    s.materials.push_back(mappedMaterial("MetaMaps", "C:\\3DSMAX2.5\\MAPS\\", "MetaMaps.jpg"));
    return s;
}

}  // namespace models
