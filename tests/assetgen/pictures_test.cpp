// Properties of painted pictures that the scenes rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tools/assetgen/font.h"
#include "tools/assetgen/generator.h"
#include "tools/assetgen/image_writers.h"
#include "tools/assetgen/manifest.h"
#include "tools/assetgen/painters/painters.h"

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
    for (const char* name : {"FONTE21.JPG", "FONTE244.JPG", "FONTE264.JPG", "FONTE233.JPG",
                             "FONTE259.JPG", "FONTE210.JPG"}) {
        const Image g = paint(name);
        EXPECT_GT(maxGrey(g), 0.9f) << name;
        // Drawn additively: the border of the cell adds nothing.
        for (int i = 0; i < 64; ++i) {
            EXPECT_LT(g.at(i, 0).luma(), 0.02f) << name;
            EXPECT_LT(g.at(0, i).luma(), 0.02f) << name;
            EXPECT_LT(g.at(63, i).luma(), 0.02f) << name;
            EXPECT_LT(g.at(i, 63).luma(), 0.02f) << name;
        }
    }
}

// The ink box of a glyph: columns and rows with a pixel at half the peak.
struct InkBox {
    int left = 64, right = -1, top = 64, bottom = -1;
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

InkBox inkBox(const Image& g) {
    InkBox b;
    for (int y = 0; y < g.height(); ++y)
        for (int x = 0; x < g.width(); ++x)
            if (g.at(x, y).r > 0.5f) {
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.top = std::min(b.top, y);
                b.bottom = std::max(b.bottom, y);
            }
    return b;
}

// The caption cells are shown 4:3, so each letter is painted narrower, and
// the letters are set towards a common width (small ones narrow for the
// poem's tight spacing, capitals wide): shown, none is squeezed or stretched
// far from the shape the font gives it, and stems keep their weight.
TEST(Pictures, GlyphsAreSetNearlyMonospacedInTheCellShownFourToThree) {
    struct Case {
        const char* name;
        char letter;
        int mostWidth;  // texels of the 64-texel cell, ink at half the peak
    };
    const std::vector<Case> cases = {
        {"FONTE215.JPG", 'O', 44}, {"FONTE28.JPG", 'H', 44},  {"FONTE213.JPG", 'M', 44},
        {"FONTE223.JPG", 'W', 44}, {"FONTE29.JPG", 'I', 44},  {"FONTE241.JPG", 'o', 24},
        {"FONTE234.JPG", 'h', 24}, {"FONTE239.JPG", 'm', 26}, {"FONTE249.JPG", 'w', 26},
        {"FONTE235.JPG", 'i', 24}, {"FONTE254.JPG", '.', 24},
    };
    const float shown = 4.0f / 3.0f;  // on-screen width of a painted texel
    for (const Case& c : cases) {
        const InkBox box = inkBox(paint(c.name));
        const std::string letter(1, c.letter);
        const assetgen::TextMetrics m =
            assetgen::measureText(assetgen::glyphFont(), 400.0f, letter);
        const float fontAspect = (m.inkRight - m.inkLeft) / (m.ascent + m.descent);
        const float screenAspect = float(box.width()) * shown / float(box.height());
        EXPECT_GE(screenAspect / fontAspect, 0.55f) << c.name;
        EXPECT_LE(screenAspect / fontAspect, 1.35f) << c.name;
        EXPECT_LE(box.width(), c.mostWidth) << c.name;
    }
    EXPECT_NEAR(assetgen::glyphWidthScale(), 0.75f, 1e-6f);
    // Capitals about 0.7 of the cell.
    EXPECT_GE(inkBox(paint("FONTE28.JPG")).height(), 42);
    // The stems of an 'l' and of a condensed 'm', across the middle of the cell.
    for (const char* name : {"FONTE238.JPG", "FONTE239.JPG"}) {
        const Image g = paint(name);
        int stem = 0, run = 0;
        for (int x = 0; x < 64; ++x) {
            run = g.at(x, 40).r > 0.5f ? run + 1 : 0;
            stem = std::max(stem, run);
        }
        EXPECT_GE(stem, 4) << name;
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

// The logos are drawn additively, so their surround must be black; where a
// logo's quad runs past the screen's edge its lettering must stop short of it.
TEST(Pictures, LogosAreBlackAroundAndOutsideThePartInView) {
    struct Case {
        const char* name;
        float inViewW, inViewH;  // the top-left part of the picture on screen
    };
    const std::vector<Case> cases = {
        // Tower scene: x from -1.184 to 0.416 and y from -1.52 to 0.08 under
        // a camera that sees -1 to 1.
        {"LOGOVARKO.JPG", 1.416f / 1.6f, 1.08f / 1.6f},
        // Spheres scene: 30 units tall, its top 2.5 units above the middle of
        // a view reaching 17 units down while it slides in.
        {"LOGOQUILLMARA.JPG", 1.0f, 19.5f / 30.0f},
        {"LOGOVARKODEBUT.JPG", 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        const Image img = paint(c.name);
        const int w = img.width(), h = img.height();
        float outside = 0.0f, border = 0.0f;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const float v = img.at(x, y).luma();
                if (float(x) >= c.inViewW * float(w) || float(y) >= c.inViewH * float(h))
                    outside = std::max(outside, v);
                if (x < 2 || y < 2 || x >= w - 2 || y >= h - 2) border = std::max(border, v);
            }
        EXPECT_LT(outside, 0.01f) << c.name;
        EXPECT_LT(border, 0.01f) << c.name;
        EXPECT_GT(maxGrey(img), 0.9f) << c.name;
    }
}

// The picture as the demo reads it: painted, written as its JPEG and decoded.
assetgen::Bytes stored(const char* name) {
    const assetgen::Entry* e = assetgen::findEntry(name);
    EXPECT_NE(e, nullptr) << name;
    const Image img = assetgen::paintEntry(*e);
    return assetgen::decodeJpeg(
        assetgen::encodeJpeg(assetgen::toBytes(img, e->grey), e->quality, e->fullChroma));
}

// Whatever is added to the screen must fade to pure black inside its edges,
// or the quad's outline shows as a lighter rectangle; the small sprites are
// also drawn by the hundred, so they must stay dim on average.
TEST(Pictures, AddedPicturesHaveABlackBorderAndSpritesAreDim) {
    struct Case {
        const char* name;
        bool sprite;
    };
    const std::vector<Case> cases = {
        {"LENS.JPG", true},        {"LENS2.JPG", true},
        {"LENS3.JPG", true},       {"LENS4.JPG", true},
        {"LENS5.JPG", true},       {"LENS6.JPG", true},
        {"MASK1.JPG", false},      {"MASK2.JPG", false},
        {"LAYER1.JPG", false},     {"LAYER2.JPG", false},
        {"LAYER3.JPG", false},     {"LAYER4.JPG", false},
        {"GARGOUILLE.JPG", false}, {"FILLECREDITSALL.JPG", false},
    };
    for (const Case& c : cases) {
        const assetgen::Bytes img = stored(c.name);
        const int w = img.width, h = img.height;
        int ring = 0;
        double sum = 0.0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int k = 0; k < 3; ++k) {
                    const int v = img.data[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 3 +
                                           std::size_t(k)];
                    sum += v;
                    if (x < 8 || y < 8 || x >= w - 8 || y >= h - 8) ring = std::max(ring, v);
                }
        EXPECT_LE(ring, 8) << c.name;
        if (c.sprite) {
            EXPECT_LT(sum / (double(w) * h * 3 * 255), 0.15) << c.name;
        }
    }
}

// The matrix panels are shown side by side, MATRIXGFX1 on the left: the
// columns that meet at the cut carry on one picture (the same background and
// the same lines), not two.
TEST(Pictures, MatrixPanelsMeetWithoutASeam) {
    const assetgen::Bytes left = stored("MATRIXGFX1.JPG"), right = stored("MATRIXGFX2.JPG");
    ASSERT_EQ(left.height, right.height);
    auto at = [](const assetgen::Bytes& b, int x, int y) {
        return int(b.data[(std::size_t(y) * std::size_t(b.width) + std::size_t(x)) * 3 + 1]);
    };
    // Across the cut the step is no larger than between two columns inside
    // a panel.
    auto step = [&](auto&& a, auto&& b) {
        double sum = 0.0;
        for (int y = 0; y < left.height; ++y)
            sum += std::abs(a(y) - b(y));
        return sum / left.height;
    };
    const int w = left.width;
    const double cut =
        step([&](int y) { return at(left, w - 1, y); }, [&](int y) { return at(right, 0, y); });
    const double inside =
        step([&](int y) { return at(left, w - 2, y); }, [&](int y) { return at(left, w - 1, y); });
    EXPECT_LE(cut, 2.0 * inside + 1.0);
}

// Fine detail of a stored picture: the mean step, in levels, between a texel
// and the mean of its 3 x 3 neighbourhood (wrapping, as the textures tile).
double fineDetail(const assetgen::Bytes& b) {
    const int w = b.width, h = b.height;
    auto at = [&](int x, int y, int k) {
        x = (x + w) % w;
        y = (y + h) % h;
        return double(
            b.data[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 3 + std::size_t(k)]);
    };
    double sum = 0.0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int k = 0; k < 3; ++k) {
                double mean = 0.0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        mean += at(x + dx, y + dy, k);
                sum += std::abs(at(x, y, k) - mean / 9.0);
            }
    return sum / (double(w) * h * 3);
}

// Textures the camera sees strongly minified (far walls and the street at a
// grazing angle, with no mip levels) keep little detail finer than a couple
// of texels, so they do not crawl as the view moves.
TEST(Pictures, StronglyMinifiedTexturesHoldLittleFineDetail) {
    struct Case {
        const char* name;
        double most;  // levels
    };
    // About a third to a half of what the unsoftened pictures hold (6.8,
    // 8.0 and 4.8 levels for the streets, 2.8 to 6.4 for the facades, 3.6
    // for the cobbles and 4.7 for the ossuary).
    const std::vector<Case> cases = {
        {"VILL_ROAD01.JPG", 2.0},     {"VILL_ROAD02.JPG", 3.0},     {"VILL_ROAD03.JPG", 1.0},
        {"VILL_FACADE01.JPG", 2.2},   {"VILL_FACADE02.JPG", 2.0},   {"VILL_FACADE03.JPG", 1.8},
        {"VILL_FACADE04.JPG", 2.0},   {"VILL_FACADE05.JPG", 1.8},   {"VILL_FACADE06.JPG", 4.0},
        {"VILL_PAVEMENT01.JPG", 1.5}, {"VILL_PAVEMENT02.JPG", 2.8}, {"CIM_WALL02.JPG", 3.0},
    };
    for (const Case& c : cases) {
        const double d = fineDetail(stored(c.name));
        EXPECT_LE(d, c.most) << c.name;
    }
}

// Pictures painted side by side on several threads (fonts, noise, shared
// painters) come out exactly as when painted one after another.
TEST(Pictures, PaintingDoesNotDependOnTheThreads) {
    const std::vector<const char*> names = {"FONTE215.JPG",   "FONTE241.JPG", "FILLECREDITSTXT.JPG",
                                            "MATRIXGFX1.JPG", "IMG09.JPG",    "VILL_FACADE02.JPG",
                                            "TOUR_BRICK.JPG", "LAYER4.JPG",   "MATRIXCHR3.JPG",
                                            "TOMBE05.JPG"};
    std::vector<Image> alone, together(names.size());
    for (const char* name : names)
        alone.push_back(paint(name));
    assetgen::parallelFor(names.size(), 4, [&](std::size_t i) {
        together[i] = assetgen::paintEntry(*assetgen::findEntry(names[i]));
    });
    for (std::size_t k = 0; k < names.size(); ++k) {
        ASSERT_EQ(alone[k].pixels().size(), together[k].pixels().size()) << names[k];
        std::size_t differ = 0;
        for (std::size_t i = 0; i < alone[k].pixels().size(); ++i) {
            const auto& p = alone[k].pixels()[i];
            const auto& q = together[k].pixels()[i];
            differ += p.r != q.r || p.g != q.g || p.b != q.b;
        }
        EXPECT_EQ(differ, 0u) << names[k];
    }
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
