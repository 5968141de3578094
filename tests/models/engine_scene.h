// The scene files as the program loads them: written to a scratch folder and
// read back by the scene engine, with the lighting floor and orientation the
// program gives each.
#pragma once

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "scene/half_turn.h"
#include "scene/scene.h"
#include "tests/models/scene_bytes.h"
#include "tests/support/scratch_folder.h"

namespace mdltest {

using qm::D3DMATRIX;
using qm::D3DVECTOR;

// Builds, writes and loads a scene on first request and returns the same object afterwards. Tests
// share it, so a change made through the reference is seen by later callers. It enters the cache
// after loading, so an exception on the way leaves no entry behind.
inline qm::Scene& engineScene(const std::string& file) {
    static std::map<std::string, std::unique_ptr<qm::Scene>> cache;
    auto it = cache.find(file);
    if (it != cache.end()) return *it->second;
    const std::filesystem::path& dir = qm::test::scratchFolder("qm_models_");
    {
        const std::vector<uint8_t>& b = sceneBytes(file);
        // The inner block closes the stream, which flushes the bytes to disk before Load opens the
        // file.
        std::ofstream out(dir / file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    }
    auto scene = std::make_unique<qm::Scene>(nullptr);
    // Set ahead of Load because the vertex colours are already in place when Load returns.
    if (file != "GROTTE.MDL" && file != "PARTICLE.MDL") scene->lightingFloor = {255, 255, 255};
    scene->Load(file.c_str());
    if (file == "VILLE.MDL") qm::setHalfTurnAboutVertical(scene->orientationMatrix);
    return *(cache[file] = std::move(scene));
}

inline qm::MeshObject* engineMesh(const std::string& file, const char* name) {
    return engineScene(file).FindMesh(name);
}

inline qm::Camera* engineCamera(const std::string& file, uint32_t n) {
    return engineScene(file).cameras.at(n);
}

// Where a baked track puts a point at a frame.
inline D3DVECTOR at(const qm::Track& t, uint32_t frame) {
    // Frames past the end wrap round: with 20 records, frame 23 reads record 3. The track must not
    // be empty, since its size is the divisor.
    const qm::TrackRecord& r = t[frame % t.size()];
    return {r.x, r.y, r.z};
}

inline float distance(D3DVECTOR a, D3DVECTOR b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) +
                     (a.z - b.z) * (a.z - b.z));
}

// Distance from p to the triangle abc.
inline float distanceToTriangle(D3DVECTOR p, D3DVECTOR a, D3DVECTOR b, D3DVECTOR c) {
    auto sub = [](D3DVECTOR u, D3DVECTOR v) { return D3DVECTOR{u.x - v.x, u.y - v.y, u.z - v.z}; };
    auto dot = [](D3DVECTOR u, D3DVECTOR v) { return u.x * v.x + u.y * v.y + u.z * v.z; };
    const D3DVECTOR ab = sub(b, a), ac = sub(c, a), ap = sub(p, a);
    const float d1 = dot(ab, ap), d2 = dot(ac, ap);
    auto point = [&](D3DVECTOR q) { return distance(p, q); };
    auto along = [](D3DVECTOR o, D3DVECTOR d, float t) {
        return D3DVECTOR{o.x + d.x * t, o.y + d.y * t, o.z + d.z * t};
    };
    if (d1 <= 0 && d2 <= 0) return point(a);
    const D3DVECTOR bp = sub(p, b);
    const float d3 = dot(ab, bp), d4 = dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return point(b);
    const float vc = d1 * d4 - d3 * d2;
    // Nearest to edge ab. In the same triangle p = (0.5,-1,0) has d1 = 0.5 and d3 = -0.5, so the
    // nearest point is halfway along, at distance 1.
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return point(along(a, ab, d1 / (d1 - d3)));
    const D3DVECTOR cp = sub(p, c);
    const float d5 = dot(ab, cp), d6 = dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return point(c);
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return point(along(a, ac, d2 / (d2 - d6)));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return point(along(b, sub(c, b), (d4 - d3) / ((d4 - d3) + (d5 - d6))));
    // The three products are in proportion to the weights of the corners; dividing by their sum
    // makes the weights add up to 1.
    const float denom = 1 / (va + vb + vc);
    const float v = vb * denom, w = vc * denom;
    return point(
        D3DVECTOR{a.x + ab.x * v + ac.x * w, a.y + ab.y * v + ac.y * w, a.z + ab.z * v + ac.z * w});
}

// The nearest the still geometry comes to p (animated meshes left out).
inline float clearance(const qm::Scene& s, D3DVECTOR p) {
    float best = 1e30f;
    for (const qm::MeshObject& m : s.meshes) {
        if (!m.positionTrack.empty() || !m.rotationTrack.empty()) continue;
        for (const auto& f : m.faces) {
            auto v = [&](uint32_t i) {
                return D3DVECTOR{m.vertices[i].x, m.vertices[i].y, m.vertices[i].z};
            };
            best = std::min(best, distanceToTriangle(p, v(f[0]), v(f[1]), v(f[2])));
        }
    }
    return best;
}

}  // namespace mdltest
