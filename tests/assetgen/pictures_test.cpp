// Properties of painted pictures that the scenes rely on.
#include <gtest/gtest.h>

#include <algorithm>

#include "tools/assetgen/generator.h"
#include "tools/assetgen/manifest.h"

namespace {

using assetgen::Image;

Image paint(const char* name) {
    const assetgen::Entry* e = assetgen::findEntry(name);
    EXPECT_NE(e, nullptr) << name;
    return assetgen::paintEntry(*e);
}

float maxGrey(const Image& img) {
    float m = 0.0f;
    for (const auto& p : img.pixels())
        m = std::max(m, p.luma());
    return m;
}

TEST(Pictures, GlyphsAreWhiteLettersOnBlackAndTheBlankIsBlack) {
    const Image blank = paint("FONTE1255.JPG");
    EXPECT_EQ(maxGrey(blank), 0.0f);
    for (const char* name : {"FONTE21.JPG", "FONTE244.JPG", "FONTE264.JPG"}) {
        const Image g = paint(name);
        EXPECT_GT(maxGrey(g), 0.9f) << name;
        // Drawn additively: the border of the cell adds nothing.
        for (int i = 0; i < 64; ++i) {
            EXPECT_LT(g.at(i, 0).luma(), 0.02f) << name;
            EXPECT_LT(g.at(0, i).luma(), 0.02f) << name;
            EXPECT_LT(g.at(63, i).luma(), 0.02f) << name;
        }
    }
}

TEST(Pictures, WhiteIsPureWhite) {
    const Image white = paint("BLANC.JPG");
    for (const auto& p : white.pixels()) {
        EXPECT_EQ(p.r, 1.0f);
        EXPECT_EQ(p.g, 1.0f);
        EXPECT_EQ(p.b, 1.0f);
    }
}

TEST(Pictures, InvertedBumpIsTheReliefInvertedAndShiftedByTwoPixels) {
    const Image bump = paint("BUMP-SHIFTED.JPG");
    const Image inv = paint("BUMP-INVERTED-SHIFTED.JPG");
    ASSERT_EQ(bump.width(), inv.width());
    const int w = bump.width(), h = bump.height();
    float worst = 0.0f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float expect = 1.0f - bump.at((x + 2) % w, (y + 2) % h).r;
            worst = std::max(worst, std::abs(inv.at(x, y).r - expect));
        }
    EXPECT_LT(worst, 1e-5f);
}

TEST(Pictures, PaintingIsRepeatable) {
    for (const char* name : {"FONTE233.JPG", "PIC7.JPG", "TOMBE05.JPG"}) {
        const Image a = paint(name), b = paint(name);
        ASSERT_EQ(a.pixels().size(), b.pixels().size());
        for (std::size_t i = 0; i < a.pixels().size(); ++i) {
            ASSERT_EQ(a.pixels()[i].r, b.pixels()[i].r) << name;
            ASSERT_EQ(a.pixels()[i].g, b.pixels()[i].g) << name;
            ASSERT_EQ(a.pixels()[i].b, b.pixels()[i].b) << name;
        }
    }
}

}  // namespace
