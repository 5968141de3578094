// Modelling toolkit for the scene files: vector arithmetic, a mesh builder
// and the primitives the scenes are made of (boxes, quads, lathes, tubes,
// prisms, height fields).
//
// Orientation: every face is written so that the normal the loader computes
// from its winding, (b - a) x (c - b), points away from the side the face is
// seen from (into the wall, into the solid). That is the winding the scenes
// draw with clockwise culling, and the side the load-time lighting treats as
// lit. Primitives therefore take the side they are seen from, not a winding.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/mdl_writer/mdl_writer.h"

namespace models {

using mdl::Vec3;

inline Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator-(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 operator-(Vec3 a) {
    return {-a.x, -a.y, -a.z};
}
inline Vec3 operator*(Vec3 a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
inline Vec3 operator*(float s, Vec3 a) {
    return a * s;
}
inline float dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float length(Vec3 a) {
    return std::sqrt(dot(a, a));
}
inline Vec3 normalize(Vec3 a) {
    const float l = length(a);
    return l > 0 ? a * (1.0f / l) : a;
}
inline Vec3 lerp(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * t;
}
// Turns v about the vertical axis by angle (radians), x towards -z.
inline Vec3 yawed(Vec3 v, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}

constexpr float kPi = 3.14159265358979f;

// Seen from outside (the usual case) or from inside (rooms, tunnels).
enum class Seen { Outside, Inside };

class MeshBuilder {
  public:
    MeshBuilder(std::string name, std::string material)
        : name_(std::move(name)), material_(std::move(material)) {}

    uint32_t vertex(Vec3 p, float u, float v);
    // A triangle seen from the side `toward` points to.
    void triangle(uint32_t a, uint32_t b, uint32_t c, Vec3 toward);
    // Two triangles a-b-c and a-c-d (a convex quad in order around its edge).
    void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d, Vec3 toward);
    // Textured quad from corners in order around the edge; (u0, v0) at p0,
    // (u1, v0) at p1, (u1, v1) at p2, (u0, v1) at p3.
    void quad(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, Vec3 toward, float u0 = 0, float v0 = 0,
              float u1 = 1, float v1 = 1);

    std::size_t vertexCount() const { return positions_.size(); }
    std::size_t faceCount() const { return faces_.size(); }
    const std::string& name() const { return name_; }
    // The record, with the pivot given or, by default, the vertex average.
    mdl::MeshRecord record() const;
    mdl::MeshRecord record(Vec3 pivot) const;

  private:
    std::string name_, material_;
    std::vector<Vec3> positions_;
    std::vector<std::array<float, 2>> uvs_;
    std::vector<std::array<uint32_t, 3>> faces_;
};

// An axis-aligned box (optionally turned about the vertical through its
// centre by yaw), seen from outside; `texel` is the size in units of one
// texture repeat, so bricks and windows keep their scale on any box.
struct BoxFaces {
    bool top = true, bottom = false, sides = true;
};
void box(MeshBuilder& m, Vec3 centre, Vec3 half, float texel, BoxFaces faces = {}, float yaw = 0);

// A surface of revolution about the vertical axis through base: profile is
// a list of (radius, height) points from bottom to top.
struct ProfilePoint {
    float radius, height;
};
void lathe(MeshBuilder& m, Vec3 base, const std::vector<ProfilePoint>& profile, int segments,
           Seen seen, float uRepeat = 1, float vRepeat = 1);

// A vertical prism over a convex or star-shaped outline (x, z pairs around
// the centre), from y0 to y1, with a top cap.
void prism(MeshBuilder& m, Vec3 base, const std::vector<std::array<float, 2>>& outline,
           float height, float texel, bool topCap = true);

// A cone (or pyramid with few segments) from base radius r to a point.
void spike(MeshBuilder& m, Vec3 base, Vec3 tip, float radius, int segments, float yaw = 0);

// A surface through closed rings of points, each ring holding the same
// number of points in the same turning sense; a ring of one point closes the
// surface in a tip. Faces look away from (Outside) or towards (Inside) the
// line through the ring centres. Texture u runs round the rings (u0 to u1),
// v along them (v1 at the first ring, v0 at the last). `open(row, s)` leaves
// the quad between rows row and row + 1 at point s out, for openings.
struct UvSpan {
    float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
};
void loft(MeshBuilder& m, const std::vector<std::vector<Vec3>>& rings, Seen seen, UvSpan uv = {},
          const std::function<bool(int, int)>& open = nullptr);

// A ring of points round centre, square to axis, starting on the side of
// `reference` (made square to the axis) and turning right-handed about it.
std::vector<Vec3> ringAround(Vec3 centre, Vec3 axis, float radius, int segments,
                             Vec3 reference = {0, 1, 0});

// A tube along a path, one radius per path point (0 gives a tip), rings
// square to the path.
void tube(MeshBuilder& m, const std::vector<Vec3>& path, const std::vector<float>& radii,
          int segments, Seen seen = Seen::Outside, UvSpan uv = {});

// A horizontal rectangle of cells (x0..x1, z0..z1) at height y(x, z), seen
// from above or below.
template <class Height>
void heightField(MeshBuilder& m, float x0, float z0, float x1, float z1, int cellsX, int cellsZ,
                 float texel, bool seenFromAbove, Height y) {
    std::vector<uint32_t> id;
    for (int j = 0; j <= cellsZ; ++j)
        for (int i = 0; i <= cellsX; ++i) {
            const float x = x0 + (x1 - x0) * i / cellsX, z = z0 + (z1 - z0) * j / cellsZ;
            id.push_back(m.vertex({x, y(x, z), z}, x / texel, z / texel));
        }
    const Vec3 toward{0, seenFromAbove ? 1.0f : -1.0f, 0};
    for (int j = 0; j < cellsZ; ++j)
        for (int i = 0; i < cellsX; ++i) {
            const int a = j * (cellsX + 1) + i;
            m.quad(id[a], id[a + 1], id[a + cellsX + 2], id[a + cellsX + 1], toward);
        }
}

}  // namespace models
