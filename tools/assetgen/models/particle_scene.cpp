// PARTICLE.MDL: a (2, 3) torus knot of about 12 units radius. Its vertex
// positions seed the water scene's sprite cloud; the mesh itself is never
// drawn. The tube has 16 segments of 6 sides (rings of 7 vertices, the seam
// doubled for the texture), followed by 64 points along the knot's centre
// line: 183 vertices and 192 faces.
#include <cmath>

#include "tools/assetgen/models/geometry.h"
#include "tools/assetgen/models/scenes.h"

namespace models {
namespace {

constexpr int kSegments = 16, kSides = 6, kLinePoints = 64;
constexpr float kRing = 9, kSwing = 3, kRise = 3;
// Where the exporter left the first tube vertex.
constexpr Vec3 kFirstVertex{12.131f, 0.112f, -4.328f};

// Everything is worked out in double and rounded to float once, as it is
// stored: the float functions and the compilers' folding of them with
// constant arguments (which the optimisation levels do differently) differ
// in the last bits, and the tangent below, a difference of close points,
// makes those differences large.
struct P3 {
    double x, y, z;
};
P3 operator+(P3 a, P3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
P3 operator-(P3 a, P3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
P3 operator*(P3 a, double s) {
    return {a.x * s, a.y * s, a.z * s};
}
double dot(P3 a, P3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
P3 cross(P3 a, P3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
P3 normalize(P3 a) {
    const double l = std::sqrt(dot(a, a));
    return l > 0 ? a * (1.0 / l) : a;
}
// Turns v about the vertical axis by angle (radians), x towards -z.
Vec3 stored(P3 v, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    return {float(v.x * c + v.z * s), float(v.y), float(-v.x * s + v.z * c)};
}

P3 knot(double phi) {
    const double r = kRing + kSwing * std::cos(3 * phi);
    return {r * std::cos(2 * phi), kRise * std::sin(3 * phi), r * std::sin(2 * phi)};
}

struct Frame {
    P3 centre, normal, binormal;
};

// The tube frame: the normal points from the torus' core circle to the knot.
Frame frameAt(double phi) {
    const P3 c = knot(phi);
    const P3 t = normalize(knot(phi + 1e-4) - knot(phi - 1e-4));
    const P3 core{kRing * std::cos(2 * phi), 0, kRing * std::sin(2 * phi)};
    P3 n = c - core;
    n = normalize(n - t * dot(n, t));
    return {c, n, cross(t, n)};
}

}  // namespace

mdl::SceneFile buildParticle() {
    // The tube radius and the sides' starting angle put the first vertex at
    // the exporter's height and distance from the axis; a turn about the
    // vertical then puts it at the exporter's bearing.
    const Frame f0 = frameAt(0);
    const P3 first{kFirstVertex.x, kFirstVertex.y, kFirstVertex.z};
    const double across = first.y / f0.binormal.y;  // radius x sin(start)
    const double radial = std::sqrt(first.x * first.x + first.z * first.z -
                                    across * f0.binormal.z * across * f0.binormal.z) -
                          f0.centre.x;  // radius x cos(start)
    const double tubeRadius = std::sqrt(across * across + radial * radial);
    const double start = std::atan2(across, radial);
    const P3 v0 = f0.centre + f0.normal * radial + f0.binormal * across;
    const double turn = std::atan2(-first.z, first.x) - std::atan2(-v0.z, v0.x);

    mdl::MeshRecord m;
    m.name = "Torus Knot01";
    for (int i = 0; i <= kSegments; ++i) {
        const Frame f = frameAt(2 * M_PI * i / kSegments);
        for (int j = 0; j <= kSides; ++j) {
            const double a = start + 2 * M_PI * j / kSides;
            const P3 p =
                f.centre + (f.normal * std::cos(a) + f.binormal * std::sin(a)) * tubeRadius;
            m.vertices.push_back(stored(p, turn));
            m.uvs.push_back({float(i) / kSegments, float(j) / kSides});
        }
    }
    for (int i = 0; i < kSegments; ++i)
        for (int j = 0; j < kSides; ++j) {
            const uint32_t a = uint32_t(i * (kSides + 1) + j);
            m.faces.push_back({a, a + kSides + 1, a + kSides + 2});
            m.faces.push_back({a, a + kSides + 2, a + 1});
        }
    for (int k = 0; k < kLinePoints; ++k) {
        m.vertices.push_back(stored(knot(2 * M_PI * (k + 0.5) / kLinePoints), turn));
        m.uvs.push_back({(k + 0.5f) / kLinePoints, 0.5f});
    }

    mdl::SceneFile s;
    s.frameCount = 100;
    s.meshes.push_back(std::move(m));
    return s;
}

}  // namespace models
