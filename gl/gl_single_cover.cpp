#include "gl/gl_single_cover.h"

#include "gl/gl_api.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qm {

namespace {

// How far apart, in pixels, two triangles must be where they share no
// corner: more than the rasteriser moves a corner when it snaps it to its
// grid, and more than the float arithmetic of the shader differs from ours.
constexpr double kGap = 1.0 / 64;
constexpr double kPi = 3.14159265358979323846;
// More triangles than this are not looked at.
constexpr size_t kMostTriangles = 1u << 15;

struct Point {
    double x, y;
};

bool same(Point a, Point b) {
    return a.x == b.x && a.y == b.y;
}

double cross(Point o, Point a, Point b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

struct Triangle {
    Point p[3];
    double minX, minY, maxX, maxY;
};

// The vertex where the vertex shader puts it, in pixels of the target;
// false behind the eye. `inDepth`, when given, tells whether the vertex
// lies between the near and far planes.
bool place(const GlDrawState& s, const GlStreamVertex& v, Point& out, bool* inDepth = nullptr) {
    // The matrices are read by GL column by column.
    const float* wv = s.transform.worldView;
    const float* proj = s.transform.proj;
    const double in[4] = {v.x, v.y, v.z, 1};
    double eye[4], clip[4];
    for (int i = 0; i < 4; ++i)
        eye[i] = wv[i] * in[0] + wv[4 + i] * in[1] + wv[8 + i] * in[2] + wv[12 + i] * in[3];
    for (int i = 0; i < 4; ++i)
        clip[i] =
            proj[i] * eye[0] + proj[4 + i] * eye[1] + proj[8 + i] * eye[2] + proj[12 + i] * eye[3];
    const double w = clip[3];
    if (!(w > 1e-6)) return false;
    // Well inside, so that float arithmetic in the shader cannot put it out.
    if (inDepth) *inDepth = std::abs(clip[2]) < w * (1 - 1e-5);
    const float* map = s.transform.clipMap;
    const double x = clip[0] * map[0] + w * map[2];
    const double y = clip[1] * map[1] + w * map[3];
    const int32_t* viewport = s.target.viewport;
    out.x = (x / w + 1) * 0.5 * viewport[2] + viewport[0];
    out.y = (y / w + 1) * 0.5 * viewport[3] + viewport[1];
    return std::isfinite(out.x) && std::isfinite(out.y);
}

// The angle of the ray from `from` to `to`.
double angleOf(Point from, Point to) {
    return std::atan2(to.y - from.y, to.x - from.x);
}

double wrapped(double angle) {
    while (angle < 0)
        angle += 2 * kPi;
    while (angle >= 2 * kPi)
        angle -= 2 * kPi;
    return angle;
}

// A triangle's corner at v, as the rays along its two sides from v, the
// first one turning counter-clockwise into the second.
struct Corner {
    Point v, first, second;
    double start, width;
};

Corner cornerAt(const Triangle& t, int k) {
    Corner c{t.p[k], t.p[(k + 1) % 3], t.p[(k + 2) % 3], 0, 0};
    if (cross(c.v, c.first, c.second) < 0) std::swap(c.first, c.second);
    c.start = angleOf(c.v, c.first);
    c.width = wrapped(angleOf(c.v, c.second) - c.start);
    return c;
}

// Whether the turn from the ray `ending` to the ray `starting` (both from
// the same corner), counter-clockwise by `gap`, leaves room that snapping
// cannot close.
bool roomBetween(Point v, Point ending, Point starting, double gap) {
    if (gap <= 0 || gap >= kPi) return gap > 0;
    const double shorter = std::min(std::hypot(ending.x - v.x, ending.y - v.y),
                                    std::hypot(starting.x - v.x, starting.y - v.y));
    return shorter * std::sin(std::min(gap, kPi / 2)) > kGap;
}

// Two triangles with one corner in common: apart when their corners there
// do not overlap (each triangle lies within its corner's angle).
bool apartAtCorner(const Triangle& a, int ka, const Triangle& b, int kb) {
    const Corner ca = cornerAt(a, ka), cb = cornerAt(b, kb);
    const double afterA = wrapped(cb.start - ca.start - ca.width);
    const double afterB = 2 * kPi - ca.width - cb.width - afterA;
    return roomBetween(ca.v, ca.second, cb.first, afterA) &&
           roomBetween(ca.v, cb.second, ca.first, afterB);
}

// Two triangles with a side u-v in common: apart when their third corners
// lie on either side of it, clear of its line.
bool apartAtSide(Point u, Point v, Point a, Point b) {
    const double length = std::hypot(v.x - u.x, v.y - u.y);
    const double da = cross(u, v, a) / length, db = cross(u, v, b) / length;
    return (da > kGap && db < -kGap) || (da < -kGap && db > kGap);
}

// Two triangles with no corner in common: apart when a line along one of
// their sides has one on each side of it, with room between.
bool apartAlongSides(const Triangle& a, const Triangle& b) {
    for (const Triangle* t : {&a, &b})
        for (int k = 0; k < 3; ++k) {
            const Point p = t->p[k], q = t->p[(k + 1) % 3];
            const double nx = q.y - p.y, ny = p.x - q.x;
            const double length = std::hypot(nx, ny);
            auto range = [&](const Triangle& s, double& lo, double& hi) {
                lo = hi = (s.p[0].x * nx + s.p[0].y * ny) / length;
                for (int i = 1; i < 3; ++i) {
                    const double d = (s.p[i].x * nx + s.p[i].y * ny) / length;
                    lo = std::min(lo, d);
                    hi = std::max(hi, d);
                }
            };
            double loA, hiA, loB, hiB;
            range(a, loA, hiA);
            range(b, loB, hiB);
            if (hiA + kGap < loB || hiB + kGap < loA) return true;
        }
    return false;
}

bool apart(const Triangle& a, const Triangle& b) {
    int shared = 0, sharedA[3], sharedB[3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (same(a.p[i], b.p[j])) {
                sharedA[shared] = i;
                sharedB[shared] = j;
                ++shared;
            }
    if (shared == 0) return apartAlongSides(a, b);
    if (shared == 1) return apartAtCorner(a, sharedA[0], b, sharedB[0]);
    if (shared == 2) {
        const int otherA = 3 - sharedA[0] - sharedA[1], otherB = 3 - sharedB[0] - sharedB[1];
        return apartAtSide(a.p[sharedA[0]], a.p[sharedA[1]], a.p[otherA], b.p[otherB]);
    }
    return false;  // the same triangle twice
}

// Whether a triangle of placed corners survives culling: GL culls the back
// faces, those whose winding in the window is not the front one.
bool survivesCulling(uint32_t fixed, const Point* p) {
    const uint32_t front = cullFrontFaceOf(fixed);
    if (!front) return true;
    const double area = cross(p[0], p[1], p[2]);
    return front == GL_CCW ? area > 0 : area < 0;
}

// Whether the segment a-b meets the rectangle [x0, x1] x [y0, y1].
bool meetsRect(Point a, Point b, double x0, double y0, double x1, double y1) {
    double t0 = 0, t1 = 1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    // Each side of the rectangle cuts the part of the segment outside it.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - x0, x1 - a.x, a.y - y0, y1 - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    return true;
}

// A side of a triangle: its two corners in a fixed order, and on which
// side of the line from the first to the second the triangle lies.
struct Side {
    Point a, b;
    bool left;
    bool operator<(const Side& o) const {
        if (a.x != o.a.x) return a.x < o.a.x;
        if (a.y != o.a.y) return a.y < o.a.y;
        if (b.x != o.b.x) return b.x < o.b.x;
        return b.y < o.b.y;
    }
    bool sameLine(const Side& o) const { return same(a, o.a) && same(b, o.b); }
};

}  // namespace

bool coversTarget(const GlBatch& batch, int width, int height) {
    // The triangles that are drawn make a region whose boundary lies on
    // their sides, except sides that two triangles share from opposite
    // sides. When no other side comes near the rectangle through the
    // centres of the target's pixels, that rectangle is wholly inside the
    // region or wholly outside it, and one point tells which. A pixel
    // centre on a shared side or corner goes to one of the triangles there.
    const GlDrawState& s = batch.state;
    if (s.primitive != GL_TRIANGLES || batch.indices.size() % 3 != 0 || width <= 0 || height <= 0)
        return false;
    const int32_t* viewport = s.target.viewport;
    if (viewport[0] > 0 || viewport[1] > 0 || viewport[0] + viewport[2] < width ||
        viewport[1] + viewport[3] < height)
        return false;
    const size_t count = batch.indices.size() / 3;
    if (count > kMostTriangles) return false;

    std::vector<Point> placed(batch.vertices.size());
    for (size_t i = 0; i < placed.size(); ++i) {
        bool inDepth = false;
        // A corner the clipper would cut: not looked at.
        if (!place(s, batch.vertices[i], placed[i], &inDepth) || !inDepth) return false;
    }
    const double x0 = 0.5, y0 = 0.5, x1 = width - 0.5, y1 = height - 0.5;
    const Point middle{(x0 + x1) / 2, (y0 + y1) / 2};
    std::vector<Side> sides;
    sides.reserve(count * 3);
    bool middleIn = false;
    for (size_t t = 0; t < count; ++t) {
        Point p[3];
        for (int k = 0; k < 3; ++k)
            p[k] = placed[batch.indices[3 * t + size_t(k)]];
        const double area = cross(p[0], p[1], p[2]);
        // No area, no pixel; culled, none either.
        if (area == 0 || !survivesCulling(s.fixed, p)) continue;
        bool inside = true;
        for (int k = 0; k < 3; ++k) {
            Point a = p[k], b = p[(k + 1) % 3];
            inside = inside && (area > 0 ? cross(a, b, middle) >= 0 : cross(a, b, middle) <= 0);
            bool left = area > 0;
            if (b.x < a.x || (b.x == a.x && b.y < a.y)) {
                std::swap(a, b);
                left = !left;
            }
            sides.push_back({a, b, left});
        }
        middleIn = middleIn || inside;
    }
    if (!middleIn) return false;
    std::sort(sides.begin(), sides.end());
    for (size_t i = 0; i < sides.size();) {
        size_t j = i + 1;
        while (j < sides.size() && sides[j].sameLine(sides[i]))
            ++j;
        const bool inner = j - i == 2 && sides[i].left != sides[i + 1].left;
        if (!inner && meetsRect(sides[i].a, sides[i].b, x0 - kGap, y0 - kGap, x1 + kGap, y1 + kGap))
            return false;
        i = j;
    }
    return true;
}

bool coversEachPixelOnce(const GlBatch& batch) {
    const GlDrawState& s = batch.state;
    if (s.primitive != GL_TRIANGLES || batch.indices.size() % 3 != 0) return false;
    const size_t count = batch.indices.size() / 3;
    if (count > kMostTriangles) return false;

    std::vector<Point> placed(batch.vertices.size());
    for (size_t i = 0; i < placed.size(); ++i)
        if (!place(s, batch.vertices[i], placed[i])) return false;
    std::vector<Triangle> triangles;
    triangles.reserve(count);
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (size_t t = 0; t < count; ++t) {
        Triangle tri;
        for (int k = 0; k < 3; ++k)
            tri.p[k] = placed[batch.indices[3 * t + size_t(k)]];
        // Two corners in one place: no area, no pixel.
        if (same(tri.p[0], tri.p[1]) || same(tri.p[1], tri.p[2]) || same(tri.p[2], tri.p[0]))
            continue;
        tri.minX = std::min({tri.p[0].x, tri.p[1].x, tri.p[2].x});
        tri.minY = std::min({tri.p[0].y, tri.p[1].y, tri.p[2].y});
        tri.maxX = std::max({tri.p[0].x, tri.p[1].x, tri.p[2].x});
        tri.maxY = std::max({tri.p[0].y, tri.p[1].y, tri.p[2].y});
        if (triangles.empty()) {
            minX = tri.minX, minY = tri.minY, maxX = tri.maxX, maxY = tri.maxY;
        } else {
            minX = std::min(minX, tri.minX), minY = std::min(minY, tri.minY);
            maxX = std::max(maxX, tri.maxX), maxY = std::max(maxY, tri.maxY);
        }
        triangles.push_back(tri);
    }
    if (triangles.size() < 2) return true;

    // Triangles are looked at in pairs that share a cell of a grid over
    // their bounds, each pair in the one cell where their bounds' overlap
    // begins.
    const size_t side = std::clamp<size_t>(size_t(std::sqrt(double(triangles.size()))), 1, 256);
    const double cellW = std::max((maxX - minX) / double(side), 1e-9);
    const double cellH = std::max((maxY - minY) / double(side), 1e-9);
    auto column = [&](double x) {
        return std::min(side - 1, size_t(std::max(0.0, (x - minX) / cellW)));
    };
    auto row = [&](double y) {
        return std::min(side - 1, size_t(std::max(0.0, (y - minY) / cellH)));
    };
    std::vector<std::vector<uint32_t>> cells(side * side);
    size_t entries = 0;
    for (uint32_t t = 0; t < triangles.size(); ++t) {
        const Triangle& tri = triangles[t];
        const size_t c0 = column(tri.minX - kGap), c1 = column(tri.maxX + kGap);
        const size_t r0 = row(tri.minY - kGap), r1 = row(tri.maxY + kGap);
        entries += (c1 - c0 + 1) * (r1 - r0 + 1);
        if (entries > 16 * triangles.size() + 1024) return false;
        for (size_t r = r0; r <= r1; ++r)
            for (size_t c = c0; c <= c1; ++c)
                cells[r * side + c].push_back(t);
    }
    for (size_t cell = 0; cell < cells.size(); ++cell) {
        const std::vector<uint32_t>& in = cells[cell];
        for (size_t i = 0; i < in.size(); ++i)
            for (size_t j = i + 1; j < in.size(); ++j) {
                const Triangle& a = triangles[in[i]];
                const Triangle& b = triangles[in[j]];
                if (a.maxX + kGap < b.minX || b.maxX + kGap < a.minX || a.maxY + kGap < b.minY ||
                    b.maxY + kGap < a.minY)
                    continue;
                const size_t first = row(std::max(a.minY, b.minY) - kGap) * side +
                                     column(std::max(a.minX, b.minX) - kGap);
                if (first != cell) continue;
                if (!apart(a, b)) return false;
            }
    }
    return true;
}

}  // namespace qm
