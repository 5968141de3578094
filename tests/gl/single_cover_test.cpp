// Whether a batch's triangles can cover a pixel twice, and whether they
// reach every pixel of the target, on shapes whose answer is known: a chain
// of passes folds only on a "once", a kept colour clear is dropped only on a
// cover.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "gl/gl_single_cover.h"

namespace qm {
namespace {

struct Corner {
    float x, y, w;  // pixels of a 100x100 target, and the clip w
};

struct CoverCase {
    const char* name;
    std::vector<Corner> corners;
    std::vector<uint32_t> indices;
    bool once;
};

void PrintTo(const CoverCase& c, std::ostream* os) {
    *os << c.name;
}

// Six triangles around (50, 50); `turns` times round.
CoverCase fan(const char* name, int turns, bool once) {
    CoverCase c{name, {{50, 50, 1}}, {}, once};
    const int spokes = 6 * turns;
    for (int i = 0; i < spokes; ++i) {
        const double a = 2 * 3.14159265358979 * i / 6;
        c.corners.push_back({float(50 + 30 * std::cos(a)), float(50 + 30 * std::sin(a)), 1});
    }
    for (int i = 0; i < spokes; ++i)
        c.indices.insert(c.indices.end(), {0, uint32_t(1 + i), uint32_t(1 + (i + 1) % spokes)});
    return c;
}

const CoverCase kCases[] = {
    {"two triangles of a square",
     {{10, 10, 1}, {90, 10, 1}, {10, 90, 1}, {90, 90, 1}},
     {0, 1, 2, 1, 3, 2},
     true},
    {"both halves on one side of the diagonal",
     {{10, 10, 1}, {90, 10, 1}, {10, 90, 1}, {60, 30, 1}},
     {0, 1, 2, 1, 3, 2},
     false},
    {"apart",
     {{10, 10, 1}, {40, 10, 1}, {10, 40, 1}, {60, 60, 1}, {90, 60, 1}, {60, 90, 1}},
     {0, 1, 2, 3, 4, 5},
     true},
    {"crossing",
     {{10, 10, 1}, {90, 10, 1}, {50, 90, 1}, {10, 60, 1}, {90, 60, 1}, {50, 0, 1}},
     {0, 1, 2, 3, 4, 5},
     false},
    {"meeting at a corner",
     {{10, 10, 1}, {50, 10, 1}, {10, 50, 1}, {50, 10, 1}, {90, 10, 1}, {50, 50, 1}},
     {0, 1, 2, 3, 4, 5},
     true},
    // Apart, but too close for the rasteriser's snapping to be sure of it.
    {"a corner on another's side",
     {{10, 10, 1}, {50, 10, 1}, {10, 50, 1}, {30, 30, 1}, {70, 30, 1}, {30, 70, 1}},
     {0, 1, 2, 3, 4, 5},
     false},
    {"sides along one line, no corner shared",
     {{10, 10, 1}, {50, 10, 1}, {30, 40, 1}, {30, 10, 1}, {70, 10, 1}, {50, -20, 1}},
     {0, 1, 2, 3, 4, 5},
     false},
    {"the same triangle twice", {{10, 10, 1}, {90, 10, 1}, {10, 90, 1}}, {0, 1, 2, 2, 1, 0}, false},
    {"a corner behind the eye", {{10, 10, 1}, {90, 10, 1}, {10, 90, -1}}, {0, 1, 2}, false},
    fan("a fan once round", 1, true),
    fan("a fan twice round", 2, false),
};

// A batch of the corners and triangles, with identity transforms onto a
// 100x100 viewport.
GlBatch batchOf(const std::vector<Corner>& corners, const std::vector<uint32_t>& indices) {
    GlBatch batch;
    batch.state.primitive = GL_TRIANGLES;
    // Identity transforms; clip x and y map straight to the viewport.
    for (float* m : {batch.state.transform.worldView, batch.state.transform.proj})
        for (int i = 0; i < 4; ++i)
            m[i * 5] = 1;
    batch.state.transform.clipMap[0] = batch.state.transform.clipMap[1] = 1;
    const int32_t viewport[4] = {0, 0, 100, 100};
    std::copy(viewport, viewport + 4, batch.state.target.viewport);
    for (const Corner& k : corners) {
        GlStreamVertex v{};
        // Clip coordinates (x, y, 0, w) whose division gives the pixel.
        v.x = (k.x / 50.0f - 1) * k.w;
        v.y = (k.y / 50.0f - 1) * k.w;
        batch.vertices.push_back(v);
    }
    batch.indices.assign(indices.begin(), indices.end());
    // w comes from the projection: its last row reads the vertex's w.
    for (size_t i = 0; i < corners.size(); ++i) {
        if (corners[i].w > 0) continue;
        batch.vertices[i].z = 1;
        batch.state.transform.proj[11] = -2;  // w = 1 - 2 z
    }
    return batch;
}

class SingleCover : public ::testing::TestWithParam<CoverCase> {};

TEST_P(SingleCover, SaysWhetherAPixelCanBeCoveredTwice) {
    const CoverCase& c = GetParam();
    EXPECT_EQ(coversEachPixelOnce(batchOf(c.corners, c.indices)), c.once);
}

// An n x n grid of quads from (x0, y0) to (x1, y1), each two triangles
// wound counter-clockwise in the window; `skip` leaves one cell out.
CoverCase grid(const char* name, int n, float x0, float y0, float x1, float y1, int skip,
               bool covers) {
    CoverCase c{name, {}, {}, covers};
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i)
            c.corners.push_back(
                {x0 + (x1 - x0) * float(i) / float(n), y0 + (y1 - y0) * float(j) / float(n), 1});
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            if (j * n + i == skip) continue;
            const uint32_t a = uint32_t(j * (n + 1) + i), b = a + 1, d = a + uint32_t(n) + 1,
                           e = d + 1;
            c.indices.insert(c.indices.end(), {a, b, d, b, e, d});
        }
    return c;
}

const CoverCase kTargetCases[] = {
    grid("a quad over the target", 1, -5, -5, 105, 105, -1, true),
    grid("a quad on the target's edges", 1, 0, 0, 100, 100, -1, true),
    grid("a quad short of the last column's centres", 1, 0, 0, 99.4f, 100, -1, false),
    grid("a quad just past them", 1, 0, 0, 99.6f, 100, -1, true),
    grid("a grid over the target", 5, 0, 0, 100, 100, -1, true),
    grid("a grid with a cell missing", 5, 0, 0, 100, 100, 12, false),
    grid("a grid over part of the target", 5, 0, 0, 100, 60, -1, false),
    {"one large triangle", {{-10, -10, 1}, {250, -10, 1}, {-10, 250, 1}}, {0, 1, 2}, true},
    // Halves that meet along x = 50, the right one in two: no side is
    // shared, so the boundary between them may leave pixels out.
    {"halves meeting at a corner on a side",
     {{0, 0, 1}, {50, 0, 1}, {0, 100, 1}, {50, 100, 1}, {100, 0, 1}, {50, 50, 1}, {100, 100, 1}},
     {0, 1, 2, 1, 3, 2, 1, 4, 5, 5, 4, 6, 5, 6, 3},
     false},
    // A side three triangles share may be a boundary: not looked into.
    {"a side three triangles share",
     {{0, 0, 1}, {100, 0, 1}, {0, 100, 1}, {100, 100, 1}},
     {0, 1, 2, 0, 1, 2, 1, 3, 2},
     false},
};

class TargetCover : public ::testing::TestWithParam<CoverCase> {};

TEST_P(TargetCover, SaysWhetherEveryPixelIsReached) {
    const CoverCase& c = GetParam();
    EXPECT_EQ(coversTarget(batchOf(c.corners, c.indices), 100, 100), c.once);
}

// What is not drawn does not cover: culled triangles, corners the clipper
// cuts, a viewport short of the target.
TEST(TargetCover, LeavesOutWhatIsNotDrawn) {
    const CoverCase square = grid("square", 1, 0, 0, 100, 100, -1, true);
    GlBatch batch = batchOf(square.corners, square.indices);
    ASSERT_TRUE(coversTarget(batch, 100, 100));
    // The square's triangles are counter-clockwise in the window: GL_CW as
    // the front face culls them, GL_CCW keeps them.
    batch.state.fixed = uint32_t(D3DCULL_CW) << gl_fixed::kCullShift;
    EXPECT_FALSE(coversTarget(batch, 100, 100));
    batch.state.fixed = uint32_t(D3DCULL_CCW) << gl_fixed::kCullShift;
    EXPECT_TRUE(coversTarget(batch, 100, 100));
    batch.state.fixed = 0;
    EXPECT_FALSE(coversTarget(batch, 101, 100));
    batch.vertices[3].z = 1.5f;  // beyond the far plane
    EXPECT_FALSE(coversTarget(batch, 100, 100));
}

std::string caseName(const ::testing::TestParamInfo<CoverCase>& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
}

INSTANTIATE_TEST_SUITE_P(Shapes, SingleCover, ::testing::ValuesIn(kCases), caseName);
INSTANTIATE_TEST_SUITE_P(Shapes, TargetCover, ::testing::ValuesIn(kTargetCases), caseName);

}  // namespace
}  // namespace qm
