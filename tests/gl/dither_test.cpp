// DITHERENABLE: a 4x4 ordered pattern before the 16-bit back buffer rounds
// the colour, or plain rounding without it.
#include <array>
#include <set>

#include "tests/gl/gl_fixture.h"

namespace qm::test {
namespace {

// The 5-bit red and 6-bit green steps of a read-back pixel.
int red5(const Rgb& c) {
    return int(c.r) >> 3;
}
int green6(const Rgb& c) {
    return int(c.g) >> 2;
}

class Dither : public GlFixture {
  protected:
    void flatQuad(bool dither, D3DCOLOR colour) {
        dev->SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
        dev->SetRenderState(D3DRENDERSTATE_DITHERENABLE, dither ? 1 : 0);
        clear(0);
        fullQuad(colour);
        read();
    }
};

// Red 86 lies half way between the widened steps 10 (82) and 11 (90), green
// 132 half way between 32 (130) and 33 (134); red 82 and green 130 sit on
// steps. Without dithering the back buffer keeps the high bits of the 8-bit
// value (green 132 is 33).
TEST_F(Dither, FlatColourBetweenStepsBecomesAPatternOfBoth) {
    const struct {
        bool dither;
        uint32_t red, green;
        std::set<int> reds, greens;
        int upperReds;  // red pixels on the upper step in every 4 x 4 block
    } cases[] = {
        {false, 86, 132, {10}, {33}, 0},
        {true, 86, 132, {10, 11}, {32, 33}, 8},
        {true, 82, 130, {10}, {32}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.dither ? "dithered" : "rounded") + ", red " +
                     std::to_string(c.red));
        flatQuad(c.dither, rgbaColor(c.red, c.green, 200));
        std::set<int> reds, greens;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                reds.insert(red5(at(x, y)));
                greens.insert(green6(at(x, y)));
                // The pattern is fixed to the screen: it repeats every four
                // pixels across and down.
                const Rgb& cell = at(x % 4, y % 4);
                ASSERT_EQ(red5(at(x, y)), red5(cell)) << x << ", " << y;
                ASSERT_EQ(green6(at(x, y)), green6(cell)) << x << ", " << y;
            }
        EXPECT_EQ(reds, c.reds);
        EXPECT_EQ(greens, c.greens);
        int upper = 0;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                upper += red5(at(x, y)) > *c.reds.begin();
        EXPECT_EQ(upper, c.upperReds);
    }
}

// The step the pattern gives an 8-bit channel value at place (x, y) of its
// 4 x 4 cell, for a channel of `bits` bits, in whole numbers: the upper step
// when the share of the way from the widened lower step to the upper one
// reaches 1 - (b + 0.5) / 16 for Bayer entry b.
int patternStep(int c8, int bits, int x, int y) {
    const int a = x ^ y, bayer = ((a & 1) << 3) | ((y & 1) << 2) | (a & 2) | (y >> 1);
    const int up = 8 - bits, top = (1 << bits) - 1;
    auto widen = [&](int k) { return (k << up) | (k >> (bits - up)); };
    int k = c8 >> up;
    if (widen(k) > c8) --k;
    if (k == top) return top;
    const int share = c8 - widen(k), width = widen(k + 1) - widen(k);
    return k + (share * 32 >= (31 - 2 * bayer) * width ? 1 : 0);
}

// Every 8-bit value at every place of the pattern: 16 x 16 quads of one
// 4 x 4 cell each, quad n red n, green 255 - n and blue 7n (mod 256).
TEST_F(Dither, EveryValueAtEveryPlaceTakesThePatternsStep) {
    dev->SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
    dev->SetRenderState(D3DRENDERSTATE_DITHERENABLE, 1);
    clear(0);
    auto channels = [](int n) { return std::array<int, 3>{n, 255 - n, (7 * n) & 255}; };
    for (int n = 0; n < 256; ++n) {
        const auto c = channels(n);
        const float x = float(n % 16 * 4), y = float(n / 16 * 4);
        drawStrip(quad(x, y, x + 4, y + 4, 0.5f,
                       rgbaColor(uint32_t(c[0]), uint32_t(c[1]), uint32_t(c[2]))));
    }
    read();
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const auto c = channels(y / 4 * 16 + x / 4);
            const Rgb& p = at(x, y);
            const int cx = x % 4, cy = y % 4;
            ASSERT_EQ(red5(p), patternStep(c[0], 5, cx, cy))
                << "red " << c[0] << " at " << x << ", " << y;
            ASSERT_EQ(green6(p), patternStep(c[1], 6, cx, cy))
                << "green " << c[1] << " at " << x << ", " << y;
            ASSERT_EQ(int(p.b) >> 3, patternStep(c[2], 5, cx, cy))
                << "blue " << c[2] << " at " << x << ", " << y;
        }
}

// Blending reads what the back buffer holds: each dithered pixel's own
// step. Adding red 16 (1.95 steps) and green 8 (1.98 steps) without
// dithering moves every pixel up exactly two steps, so the pattern stays.
TEST_F(Dither, BlendingReadsTheStoredSteps) {
    flatQuad(true, rgbaColor(86, 132, 200));
    std::vector<Rgb> first;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            first.push_back(at(x, y));
    dev->SetRenderState(D3DRENDERSTATE_DITHERENABLE, 0);
    dev->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
    dev->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
    dev->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE);
    fullQuad(rgbaColor(16, 8, 0));
    read();
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const Rgb& d = first[size_t(y * kSize + x)];
            ASSERT_EQ(red5(at(x, y)), red5(d) + 2) << x << ", " << y;
            ASSERT_EQ(green6(at(x, y)), green6(d) + 2) << x << ", " << y;
        }
}

}  // namespace
}  // namespace qm::test
