// Ties follow the top-left rule: a pixel whose centre lies exactly on an
// edge is drawn only when the edge is a left edge, or a top edge
// (horizontal with the inside below), whatever the edge's slope. The
// triangles have their corners on pixel centres, so their edges pass
// exactly through many centres; each is drawn in the eight orientations of
// the square.
#include "tests/gl/gl_fixture.h"

namespace qm::test {
namespace {

struct Point {
    int x, y;
};

// The eight symmetries of the 64 x 64 grid of pixel centres.
Point orient(Point p, int o) {
    const int m = kSize - 1;
    if (o & 4) p = {m - p.x, p.y};
    for (int r = 0; r < (o & 3); ++r)
        p = {m - p.y, p.x};
    return p;
}

// Whether the old pipeline draws the pixel whose centre is p (y down).
bool covers(const Point (&t)[3], Point p) {
    const long area =
        long(t[1].x - t[0].x) * (t[2].y - t[0].y) - long(t[1].y - t[0].y) * (t[2].x - t[0].x);
    if (area == 0) return false;
    const long s = area > 0 ? 1 : -1;
    for (int i = 0; i < 3; ++i) {
        const Point a = t[i], b = t[(i + 1) % 3];
        // Inward normal of the edge a -> b.
        const long nx = -s * (b.y - a.y), ny = s * (b.x - a.x);
        const long e = nx * (p.x - a.x) + ny * (p.y - a.y);
        const bool topLeft = nx > 0 || (nx == 0 && ny > 0);
        if (e < 0 || (e == 0 && !topLeft)) return false;
    }
    return true;
}

class FillRule : public GlFixture {};

TEST_F(FillRule, TiesFollowTheTopLeftRuleForEverySlope) {
    const struct {
        const char* name;
        Point corners[3];
    } cases[] = {
        {"shallow and steep", {{4, 4}, {40, 10}, {12, 36}}},
        {"shallower than one in five", {{2, 50}, {60, 40}, {57, 61}}},
        {"horizontal and vertical sides", {{8, 8}, {48, 8}, {8, 40}}},
        {"diagonal halves of a square", {{10, 10}, {50, 10}, {50, 50}}},
        {"thin sliver", {{3, 20}, {61, 27}, {3, 22}}},
    };
    dev->SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
    for (const auto& c : cases)
        for (int o = 0; o < 8; ++o) {
            SCOPED_TRACE(std::string(c.name) + ", orientation " + std::to_string(o));
            Point t[3];
            std::vector<D3DLVERTEX> v;
            for (int i = 0; i < 3; ++i) {
                t[i] = orient(c.corners[i], o);
                v.push_back(
                    {ndcX(float(t[i].x)), ndcY(float(t[i].y)), 0.5f, 0, 0xFFFFFFFF, 0, 0, 0});
            }
            clear(0);
            dev->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_LVERTEX, v.data(), 3, 0);
            read();
            int wrong = 0;
            std::string first;
            for (int y = 0; y < kSize; ++y)
                for (int x = 0; x < kSize; ++x) {
                    const bool drawn = at(x, y).r > 128;
                    if (drawn != covers(t, {x, y})) {
                        if (!wrong++)
                            first = std::to_string(x) + ", " + std::to_string(y) +
                                    (drawn ? " drawn" : " missing");
                    }
                }
            EXPECT_EQ(wrong, 0) << "first at " << first;
        }
}

}  // namespace
}  // namespace qm::test
