/*
 * Sizes a mesh's arrays and derives from its positions and faces what drawing and lighting need.
 * The order is allocate, then fill vertices and faces, then finish; computeNormals can run again
 * by itself after vertices move, as it reads only positions and faces.
 */
#include "scene/mesh_object.h"

#include <cmath>

namespace qm {

void MeshObject::allocate(uint16_t vertexTotal, uint16_t faceTotal) {
    vertexCount = vertexTotal;
    faceCount = faceTotal;
    vertices.assign(vertexTotal, MeshVertex{});
    workVertices.assign(vertexTotal, MeshVertex{});
    normals.assign(vertexTotal, D3DVECTOR{0, 0, 0});
    faces.assign(faceTotal, {0, 0, 0});
    scratch.lightNormal.assign(vertexTotal, {0, 0, 0, 0});
    scratch.accumulator.assign(vertexTotal, D3DVECTOR{0, 0, 0});
    scratch.weight.assign(vertexTotal, 0);
    scratch.minimumIntensity.assign(vertexTotal, 65535.0f);
}

void MeshObject::finish() {
    indices.clear();
    indices.reserve(size_t(faceCount) * 3);
    // Narrowing to 16 bits loses nothing, because a valid index is below the 16-bit vertexCount.
    for (const auto& face : faces)
        for (uint32_t index : face)
            indices.push_back(uint16_t(index));
    indexCount = uint32_t(indices.size());

    computeNormals();

    double sx = 0, sy = 0, sz = 0;
    for (const MeshVertex& v : vertices) {
        sx += v.x;
        sy += v.y;
        sz += v.z;
    }
    // An empty mesh keeps its previous centre instead of dividing by zero.
    if (vertexCount > 0)
        centre = {float(sx / vertexCount), float(sy / vertexCount), float(sz / vertexCount)};
}

void MeshObject::computeNormals() {
    for (D3DVECTOR& n : normals)
        n = {0, 0, 0};
    for (const auto& face : faces) {
        const MeshVertex& a = vertices[face[0]];
        const MeshVertex& b = vertices[face[1]];
        const MeshVertex& c = vertices[face[2]];
        const float ex = b.x - a.x, ey = b.y - a.y, ez = b.z - a.z;
        const float fx = c.x - b.x, fy = c.y - b.y, fz = c.z - b.z;
        // With a = (0, 0, 0), b = (1, 0, 0) and c = (1, 1, 0) this gives (0, 0, 1).
        const float nx = ey * fz - ez * fy;
        const float ny = ez * fx - ex * fz;
        const float nz = ex * fy - ey * fx;
        const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
        // Written as a negation so that a NaN length is skipped too.
        if (!(length > 0)) continue;
        for (uint32_t index : face) {
            normals[index].x += nx / length;
            normals[index].y += ny / length;
            normals[index].z += nz / length;
        }
    }
    for (D3DVECTOR& n : normals) {
        const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        // A vertex without a contributing face keeps a zero normal.
        if (length > 0) n = {n.x / length, n.y / length, n.z / length};
    }
}

}  // namespace qm
