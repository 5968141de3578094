// Whether a batch's triangles can cover a pixel twice, on shapes whose
// answer is known: a chain of passes folds only on a "once".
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

class SingleCover : public ::testing::TestWithParam<CoverCase> {};

TEST_P(SingleCover, SaysWhetherAPixelCanBeCoveredTwice) {
    const CoverCase& c = GetParam();
    GlBatch batch;
    batch.state.primitive = GL_TRIANGLES;
    // Identity transforms; clip x and y map straight to the viewport.
    for (float* m : {batch.state.transform.worldView, batch.state.transform.proj})
        for (int i = 0; i < 4; ++i)
            m[i * 5] = 1;
    batch.state.transform.clipMap[0] = batch.state.transform.clipMap[1] = 1;
    const int32_t viewport[4] = {0, 0, 100, 100};
    std::copy(viewport, viewport + 4, batch.state.target.viewport);
    for (const Corner& k : c.corners) {
        GlStreamVertex v{};
        // Clip coordinates (x, y, 0, w) whose division gives the pixel.
        v.x = (k.x / 50.0f - 1) * k.w;
        v.y = (k.y / 50.0f - 1) * k.w;
        batch.vertices.push_back(v);
    }
    batch.indices.assign(c.indices.begin(), c.indices.end());
    // w comes from the projection: its last row reads the vertex's w.
    for (size_t i = 0; i < c.corners.size(); ++i) {
        if (c.corners[i].w > 0) continue;
        batch.vertices[i].z = 1;
        batch.state.transform.proj[11] = -2;  // w = 1 - 2 z
    }
    EXPECT_EQ(coversEachPixelOnce(batch), c.once);
}

INSTANTIATE_TEST_SUITE_P(Shapes, SingleCover, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CoverCase>& info) {
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

}  // namespace
}  // namespace qm
