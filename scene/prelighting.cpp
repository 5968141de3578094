#include "scene/prelighting.h"

#include <algorithm>
#include <cmath>

#include "scene/scene.h"

namespace qm {

void LookAt(Light& light, const D3DVECTOR& p) {
    const float dx = p.x - light.position.x;
    const float dy = p.y - light.position.y;
    const float dz = p.z - light.position.z;
    const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    const float yaw = -std::atan2(dx, dz);
    const float pitch = std::asin(dy / distance);
    const float roll = 0;
    const float sY = std::sin(yaw), cY = std::cos(yaw);
    const float sP = std::sin(pitch), cP = std::cos(pitch);
    const float sR = std::sin(roll), cR = std::cos(roll);
    float(&o)[3][4] = light.orientation;
    o[0][0] = sY * sP * sR + cY * cR;
    o[0][1] = cP * sR;
    o[0][2] = sY * cR - cY * sP * sR;
    o[1][0] = sY * sP * cR - cY * sR;
    o[1][1] = cP * cR;
    o[1][2] = -sY * sR - cY * sP * cR;
    o[2][0] = -sY * cP;
    o[2][1] = sP;
    o[2][2] = cY * cP;
    o[0][3] = o[1][3] = o[2][3] = 0;
}

namespace {

// The largest sum of reaches a vertex keeps: the largest float below 2^32.
constexpr uint32_t kMaxWeight = 0xFFFFFF00u;

// A float as a whole number in [0, limit]: NaN and negatives give 0, values
// past the limit (infinite ones too) give the limit, so a light of absurd
// reach or colour saturates instead of overflowing the conversion.
template <class Int>
Int clampToWhole(float v, Int limit) {
    if (!(v > 0)) return 0;
    if (v >= float(limit)) return limit;
    return Int(v);
}

void addLight(Light& light, MeshObject& mesh) {
    LightingScratch& s = mesh.scratch;
    for (uint32_t j = 0; j < mesh.vertexCount; ++j) {
        const MeshVertex& v = mesh.vertices[j];
        const D3DVECTOR p{v.x, v.y, v.z};
        const D3DVECTOR& n = mesh.normals[j];
        LookAt(light, p);
        std::array<float, 4>& ln = s.lightNormal[j];
        for (int row = 0; row < 3; ++row)
            ln[row] = light.orientation[row][0] * n.x + light.orientation[row][1] * n.y +
                      light.orientation[row][2] * n.z;
        ln[3] = 0;

        const float dx = p.x - light.position.x;
        const float dy = p.y - light.position.y;
        const float dz = p.z - light.position.z;
        const float distance5 = 5 * std::sqrt(dx * dx + dy * dy + dz * dz);
        const float range = 2000 * light.attenuationScale;
        if (!(ln[2] >= 0)) continue;  // facing away (or the vertex sits on the light)
        const float intensity = ln[2] / (distance5 * light.attenuationScale);
        s.minimumIntensity[j] = std::min(s.minimumIntensity[j], intensity);
        if (distance5 <= range) {
            const float share = range - distance5;
            s.accumulator[j].x += share * light.colour.x;
            s.accumulator[j].y += share * light.colour.y;
            s.accumulator[j].z += share * light.colour.z;
            s.weight[j] = clampToWhole(float(s.weight[j]) + range, kMaxWeight);
        }
    }
}

// One channel of a lit vertex before the floor; never below 0, so a light of
// negative colour cannot spill into the neighbouring channels' bits. Anything
// past diffuse and specular both saturating is the same colour.
int64_t channel(float colour, float dim) {
    const float scaled = std::trunc(colour * 255.0f);
    return clampToWhole<int64_t>(std::trunc(dim * scaled), 2 * 255);
}

void writeColours(const Scene& scene, MeshObject& mesh) {
    const LightingScratch& s = mesh.scratch;
    for (uint32_t j = 0; j < mesh.vertexCount; ++j) {
        int64_t c[3] = {0, 0, 0};
        if (s.weight[j] != 0) {
            const float inverse = 1.0f / float(s.weight[j]);
            const float m = std::min(s.minimumIntensity[j], 1.0f);
            c[0] = channel(s.accumulator[j].x * inverse, 1 - m);
            c[1] = channel(s.accumulator[j].y * inverse, 1 - m);
            c[2] = channel(s.accumulator[j].z * inverse, 1 - m);
        }
        uint32_t diffuse[3], specular[3];
        for (int i = 0; i < 3; ++i) {
            c[i] = std::max<int64_t>(c[i], scene.lightingFloor[i]);
            diffuse[i] = uint32_t(std::min<int64_t>(c[i], 255));
            specular[i] = c[i] > 255 ? uint32_t(std::min<int64_t>(c[i] - 255, 255)) : 0;
        }
        mesh.vertices[j].diffuse = (diffuse[0] << 16) | (diffuse[1] << 8) | diffuse[2];
        mesh.vertices[j].specular = (specular[0] << 16) | (specular[1] << 8) | specular[2];
    }
}

}  // namespace

void PreLight(Scene& scene) {
    for (Light& light : scene.lights) {
        if (light.lensFlare || light.fly) continue;
        for (MeshObject& mesh : scene.meshes)
            addLight(light, mesh);
    }
    for (MeshObject& mesh : scene.meshes) {
        writeColours(scene, mesh);
        mesh.freeLightingScratch();
    }
}

}  // namespace qm
