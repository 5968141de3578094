/*
 * Builds triangle meshes from simple shapes. MeshBuilder collects vertices, texture coordinates
 * and faces, and record() copies them into a scene-file mesh. The shape functions append to the
 * builder they are given, so one mesh can hold several shapes. Each shape passes a rough "toward"
 * direction with its faces, and triangle() settles the winding from it, so corner order need not
 * be worked out by hand. tube() makes its rings with ringAround() and leaves the skin to loft().
 */
#include "tools/assetgen/models/geometry.h"

#include <algorithm>

namespace models {

// Equal positions are not merged, so a corner can carry different texture coordinates in each face
// that uses it. The returned index counts from the start of the whole mesh.
uint32_t MeshBuilder::vertex(Vec3 p, float u, float v) {
    positions_.push_back(p);
    uvs_.push_back({u, v});
    return static_cast<uint32_t>(positions_.size() - 1);
}

// Orders the corners so that the cross product of the edges points against toward. For (0,0,0),
// (1,0,0), (0,1,0) it is (0,0,1); with toward (0,0,1) the dot product is 1, so b and c are
// swapped. Just the sign counts: toward need not be a unit vector, but one lying in the triangle's
// plane decides nothing.
void MeshBuilder::triangle(uint32_t a, uint32_t b, uint32_t c, Vec3 toward) {
    const Vec3 pa = positions_[a], pb = positions_[b], pc = positions_[c];
    const Vec3 n = cross(pb - pa, pc - pb);
    if (dot(n, toward) > 0)
        faces_.push_back({a, c, b});
    else
        faces_.push_back({a, b, c});
}

// Splits along a-c, so the corners must go round the outline, in either sense.
void MeshBuilder::quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d, Vec3 toward) {
    triangle(a, b, c, toward);
    triangle(a, c, d, toward);
}

void MeshBuilder::quad(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, Vec3 toward, float u0, float v0,
                       float u1, float v1) {
    // p0 takes (u0, v0) and p2 takes (u1, v1), so p0 to p1 is the direction of u.
    const uint32_t a = vertex(p0, u0, v0), b = vertex(p1, u1, v0), c = vertex(p2, u1, v1),
                   d = vertex(p3, u0, v1);
    quad(a, b, c, d, toward);
}

mdl::MeshRecord MeshBuilder::record() const {
    Vec3 sum{};
    for (const Vec3& p : positions_)
        sum = sum + p;
    // The default pivot is the average of the vertices, which leans towards densely divided parts.
    // An empty mesh keeps zero rather than dividing by its count.
    return record(positions_.empty() ? sum : sum * (1.0f / positions_.size()));
}

mdl::MeshRecord MeshBuilder::record(Vec3 pivot) const {
    mdl::MeshRecord r;
    r.name = name_;
    r.material = material_;
    // Vertices are copied as they stand, not made relative to the pivot.
    r.vertices = positions_;
    r.uvs = uvs_;
    r.faces = faces_;
    r.pivot = pivot;
    return r;
}

// c is the centre and h holds half sizes. The yaw turns corners and side directions together about
// the vertical, so the top and bottom directions need no turning.
void box(MeshBuilder& m, Vec3 c, Vec3 h, float texel, BoxFaces faces, float yaw) {
    auto at = [&](float sx, float sy, float sz) {
        return c + yawed({sx * h.x, sy * h.y, sz * h.z}, yaw);
    };
    // Repeats of the texture over the full width, depth and height: a half width of 0.42 at texel
    // 0.9 gives 0.84 / 0.9, about 0.93.
    const float w = 2 * h.x / texel, d = 2 * h.z / texel, t = 2 * h.y / texel;
    // Texture v runs down the walls: v = 0 at the top edge.
    // u runs left to right as each wall is seen from outside.
    if (faces.sides) {
        m.quad(at(1, 1, 1), at(-1, 1, 1), at(-1, -1, 1), at(1, -1, 1), yawed({0, 0, 1}, yaw), 0, 0,
               w, t);
        m.quad(at(-1, 1, -1), at(1, 1, -1), at(1, -1, -1), at(-1, -1, -1), yawed({0, 0, -1}, yaw),
               0, 0, w, t);
        m.quad(at(1, 1, -1), at(1, 1, 1), at(1, -1, 1), at(1, -1, -1), yawed({1, 0, 0}, yaw), 0, 0,
               d, t);
        m.quad(at(-1, 1, 1), at(-1, 1, -1), at(-1, -1, -1), at(-1, -1, 1), yawed({-1, 0, 0}, yaw),
               0, 0, d, t);
    }
    if (faces.top)
        m.quad(at(-1, 1, -1), at(1, 1, -1), at(1, 1, 1), at(-1, 1, 1), {0, 1, 0}, 0, 0, w, d);
    if (faces.bottom)
        m.quad(at(-1, -1, -1), at(1, -1, -1), at(1, -1, 1), at(-1, -1, 1), {0, -1, 0}, 0, 0, w, d);
}

void lathe(MeshBuilder& m, Vec3 base, const std::vector<ProfilePoint>& profile, int segments,
           Seen seen, float uRepeat, float vRepeat) {
    const std::size_t rows = profile.size();
    std::vector<uint32_t> id;
    // Height runs of the profile give v, so texture does not stretch.
    std::vector<float> along(rows, 0);
    for (std::size_t r = 1; r < rows; ++r) {
        const float dr = profile[r].radius - profile[r - 1].radius;
        const float dh = profile[r].height - profile[r - 1].height;
        along[r] = along[r - 1] + std::sqrt(dr * dr + dh * dh);
    }
    const float total = along.back() > 0 ? along.back() : 1;
    for (std::size_t r = 0; r < rows; ++r)
        for (int s = 0; s <= segments; ++s) {
            // s also takes the value segments, which repeats the first column of points with u at
            // uRepeat; without it the last strip would run the texture backwards to 0.
            const float a = 2 * kPi * s / segments;
            const Vec3 p = base + Vec3{profile[r].radius * std::cos(a), profile[r].height,
                                       profile[r].radius * std::sin(a)};
            // v is vRepeat at the first profile point and 0 at the last, so a profile listed from
            // the bottom up has its texture's top edge at the top.
            id.push_back(m.vertex(p, uRepeat * s / segments, vRepeat * (1 - along[r] / total)));
        }
    for (std::size_t r = 0; r + 1 < rows; ++r)
        for (int s = 0; s < segments; ++s) {
            const uint32_t a = id[r * (segments + 1) + s], b = id[r * (segments + 1) + s + 1];
            const uint32_t c = id[(r + 1) * (segments + 1) + s + 1],
                           d = id[(r + 1) * (segments + 1) + s];
            const float mid = 2 * kPi * (s + 0.5f) / segments;
            Vec3 out{std::cos(mid), 0, std::sin(mid)};
            // A flat ring of the profile (a step or a cap) faces up or down.
            const float dr = profile[r + 1].radius - profile[r].radius;
            const float dh = profile[r + 1].height - profile[r].height;
            // The profile's slope turned by a right angle. A rising straight part gives a level
            // direction, a flat part going outwards gives down, one going inwards gives up. This
            // holds for a profile listed from the bottom up; listed downwards, outside and inside
            // change places.
            out = normalize(out * dh + Vec3{0, -dr, 0});
            if (seen == Seen::Inside) out = -out;
            // A row of radius exactly 0 is a single place on the axis, so one triangle replaces
            // the quad, and two such rows in a row span no surface.
            if (profile[r].radius == 0 && profile[r + 1].radius == 0) continue;
            if (profile[r].radius == 0)
                m.triangle(a, c, d, out);
            else if (profile[r + 1].radius == 0)
                m.triangle(a, b, c, out);
            else
                m.quad(a, b, c, d, out);
        }
}

void prism(MeshBuilder& m, Vec3 base, const std::vector<std::array<float, 2>>& outline,
           float height, float texel, bool topCap) {
    const std::size_t n = outline.size();
    float run = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const auto& p = outline[i];
        const auto& q = outline[(i + 1) % n];
        const Vec3 a = base + Vec3{p[0], 0, p[1]}, b = base + Vec3{q[0], 0, q[1]};
        const float len = length(b - a);
        const Vec3 out = normalize(cross(b - a, Vec3{0, 1, 0})) * -1.0f;
        // The outline runs either way round; face the side away from the centre.
        const Vec3 mid = (a + b) * 0.5f - base;
        // Assumes that base lies inside the outline and each side looks away from it; a deeply
        // notched outline can have sides where this test picks the wrong way.
        const Vec3 toward = dot(out, mid) >= 0 ? out : -out;
        m.quad(a + Vec3{0, height, 0}, b + Vec3{0, height, 0}, b, a, toward, run / texel, 0,
               (run + len) / texel, height / texel);
        // Carrying the length on lets the texture continue round the corners.
        run += len;
    }
    if (topCap) {
        // The cap is a fan from the point above base, so that point must see the whole rim.
        const uint32_t c = m.vertex(base + Vec3{0, height, 0}, 0.5f, 0.5f);
        std::vector<uint32_t> rim;
        for (const auto& p : outline)
            rim.push_back(m.vertex(base + Vec3{p[0], height, p[1]}, 0.5f + p[0] / texel,
                                   0.5f + p[1] / texel));
        for (std::size_t i = 0; i < n; ++i)
            m.triangle(c, rim[i], rim[(i + 1) % n], {0, 1, 0});
    }
}

void spike(MeshBuilder& m, Vec3 base, Vec3 tip, float radius, int segments, float yaw) {
    const Vec3 axis = normalize(tip - base);
    // The helper vector must not be nearly parallel to the axis, or the cross product would shrink
    // towards zero; steep spikes therefore use x instead of y.
    Vec3 side = std::fabs(axis.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
    const Vec3 e1 = normalize(cross(axis, side));
    const Vec3 e2 = cross(axis, e1);
    const uint32_t t = m.vertex(tip, 0.5f, 0);
    std::vector<uint32_t> rim;
    std::vector<Vec3> dirs;
    for (int s = 0; s <= segments; ++s) {
        const float a = yaw + 2 * kPi * s / segments;
        const Vec3 d = e1 * std::cos(a) + e2 * std::sin(a);
        dirs.push_back(d);
        rim.push_back(m.vertex(base + d * radius, float(s) / segments, 1));
    }
    // The base is left open, so it should be sunk into something.
    for (int s = 0; s < segments; ++s)
        m.triangle(t, rim[s], rim[s + 1], normalize(dirs[s] + dirs[s + 1]));
}

// Skins a row of rings. A ring is either a single point, which closes to a tip, or has the same
// number of points as the other full rings; at least two rings are needed, as v is divided by rows
// - 1.
void loft(MeshBuilder& m, const std::vector<std::vector<Vec3>>& rings, Seen seen, UvSpan uv,
          const std::function<bool(int, int)>& open) {
    std::size_t n = 0;
    for (const auto& r : rings)
        n = std::max(n, r.size());
    const int rows = int(rings.size());
    std::vector<Vec3> centres;
    for (const auto& r : rings) {
        Vec3 sum{};
        for (const Vec3& p : r)
            sum = sum + p;
        centres.push_back(sum * (1.0f / r.size()));
    }
    // Each ring with its seam point repeated, so texture wraps once round.
    std::vector<std::vector<uint32_t>> id(rows);
    for (int r = 0; r < rows; ++r) {
        // The first ring gets v1 and the last v0, evenly by ring number and not by distance.
        const float v = uv.v1 + (uv.v0 - uv.v1) * float(r) / float(rows - 1);
        if (rings[r].size() == 1) {
            id[r].push_back(m.vertex(rings[r][0], (uv.u0 + uv.u1) / 2, v));
            continue;
        }
        for (std::size_t s = 0; s <= n; ++s)
            id[r].push_back(m.vertex(rings[r][s % n], uv.u0 + (uv.u1 - uv.u0) * s / n, v));
    }
    for (int r = 0; r + 1 < rows; ++r) {
        const Vec3 axis = (centres[r] + centres[r + 1]) * 0.5f;
        const bool tip0 = id[r].size() == 1, tip1 = id[r + 1].size() == 1;
        if (tip0 && tip1) continue;
        for (std::size_t s = 0; s < n; ++s) {
            // The callback leaves holes: it gets the ring number and the segment number of the
            // piece about to be made.
            if (open && open(r, int(s))) continue;
            const uint32_t a = id[r][tip0 ? 0 : s], b = id[r][tip0 ? 0 : s + 1];
            const uint32_t c = id[r + 1][tip1 ? 0 : s + 1], d = id[r + 1][tip1 ? 0 : s];
            const Vec3 pa = tip0 ? rings[r][0] : rings[r][s];
            const Vec3 pb = tip0 ? rings[r][0] : rings[r][(s + 1) % n];
            const Vec3 pc = tip1 ? rings[r + 1][0] : rings[r + 1][(s + 1) % n];
            const Vec3 pd = tip1 ? rings[r + 1][0] : rings[r + 1][s];
            // Outwards is taken from the midpoint of the two ring centres to the middle of the
            // piece, so each ring should surround its own centre.
            Vec3 out = (pa + pb + pc + pd) * 0.25f - axis;
            if (seen == Seen::Inside) out = -out;
            if (tip0)
                m.triangle(a, c, d, out);
            else if (tip1)
                m.triangle(a, b, c, out);
            else
                m.quad(a, b, c, d, out);
        }
    }
}

std::vector<Vec3> ringAround(Vec3 centre, Vec3 axis, float radius, int segments, Vec3 reference) {
    axis = normalize(axis);
    // Removing the part along the axis leaves the reference flat in the ring's plane, where it
    // fixes the first point. If nothing is left, the reference was parallel to the axis and a
    // world axis takes its place.
    Vec3 e1 = reference - axis * dot(reference, axis);
    if (length(e1) < 1e-4f) e1 = std::fabs(axis.x) < 0.9f ? Vec3{1, 0, 0} : Vec3{0, 0, 1};
    e1 = normalize(e1 - axis * dot(e1, axis));
    const Vec3 e2 = cross(axis, e1);
    // A single point is what loft() treats as a tip, so a zero radius in tube() closes the end.
    if (radius == 0) return {centre};
    std::vector<Vec3> ring;
    for (int s = 0; s < segments; ++s) {
        const float a = 2 * kPi * s / segments;
        ring.push_back(centre + (e1 * std::cos(a) + e2 * std::sin(a)) * radius);
    }
    return ring;
}

void tube(MeshBuilder& m, const std::vector<Vec3>& path, const std::vector<float>& radii,
          int segments, Seen seen, UvSpan uv) {
    std::vector<std::vector<Vec3>> rings;
    const std::size_t n = path.size();
    for (std::size_t i = 0; i < n; ++i) {
        // The direction at a point runs from its previous to its next neighbour, which tilts the
        // ring halfway into a bend; at the ends the point itself stands in for the absent one.
        // Those two points must differ, and radii needs an entry for each path point.
        const Vec3 along = path[std::min(i + 1, n - 1)] - path[i == 0 ? 0 : i - 1];
        rings.push_back(ringAround(path[i], along, radii[i], segments));
    }
    loft(m, rings, seen, uv);
}

}  // namespace models
