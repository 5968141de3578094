// The painted font as the captions lay it out: each scene's text placed cell
// by cell as the text writer places it, and the ink of every stored glyph
// measured on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "fx/text_writer.h"
#include "scenes/city_scroller.h"
#include "scenes/intro.h"
#include "tools/assetgen/generator.h"
#include "tools/assetgen/glyph_map.h"
#include "tools/assetgen/image_writers.h"
#include "tools/assetgen/manifest.h"

namespace {

// A texel is ink from this level of the stored glyph up: the letter's body
// and the bright part of its glow.
constexpr int kInk = 32;

// The inked columns of a glyph cell as the demo reads it (written as its
// JPEG and decoded): first and last, or none.
struct InkColumns {
    int first = -1, last = -1;
};

InkColumns inkColumns(char c) {
    const int index = qm::TextWriter::glyphIndex(c);
    if (index == assetgen::kBlankGlyph) return {};
    const assetgen::Entry* e = assetgen::findEntry("FONTE2" + std::to_string(index + 1) + ".JPG");
    EXPECT_NE(e, nullptr) << c;
    const assetgen::Image img = assetgen::paintEntry(*e);
    const assetgen::Bytes b = assetgen::decodeJpeg(
        assetgen::encodeJpeg(assetgen::toBytes(img, e->grey), e->quality, e->fullChroma));
    InkColumns ink;
    for (int x = 0; x < b.width; ++x)
        for (int y = 0; y < b.height; ++y)
            if (b.data[(std::size_t(y) * std::size_t(b.width) + std::size_t(x)) * 3] >= kInk) {
                if (ink.first < 0) ink.first = x;
                ink.last = x;
                break;
            }
    return ink;
}

const InkColumns& cachedInk(char c) {
    static std::vector<InkColumns> cache(128);
    static std::vector<bool> known(128, false);
    const auto k = std::size_t(static_cast<unsigned char>(c) & 127);
    if (!known[k]) {
        cache[k] = inkColumns(c);
        known[k] = true;
    }
    return cache[k];
}

// One letter's ink on screen, pixels from the left.
struct Span {
    float left, right;
    bool afterBlank;  // a blank cell lies between it and the letter before
};

// How a caption style lands on a screen of `width` pixels: glyph i's cell is
// centred at i * advance + offset (offset = -0.3 * (advance + scale) * n)
// screen units right of the middle; `pixelsPerUnit` across.
struct Style {
    float scale, advance, originX, pixelsPerUnit;
    int width;
};

std::vector<Span> layOut(const std::string& text, const Style& s) {
    const float n = float(text.size());
    const float offset = -0.3f * (s.advance + s.scale) * n;
    const float cellPixels = 2.0f * s.scale * s.pixelsPerUnit;
    std::vector<Span> spans;
    bool blank = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const InkColumns& ink = cachedInk(text[i]);
        if (ink.first < 0) {
            blank = true;
            continue;
        }
        const float centre =
            0.5f * float(s.width) + (float(i) * s.advance + s.originX + offset) * s.pixelsPerUnit;
        const float texel = cellPixels / 64.0f;
        spans.push_back({centre + (float(ink.first) - 32.0f) * texel,
                         centre + (float(ink.last) + 1.0f - 32.0f) * texel, blank});
        blank = false;
    }
    return spans;
}

float median(std::vector<float> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0f : v[v.size() / 2];
}

// The intro's poem at 640 x 480 (eye 1 unit away, a right angle of view):
// every line centred, clear of the sides, no two letters touching.
TEST(CaptionInk, IntroLinesAreCentredAndNoLettersTouch) {
    const Style poem{0.06f, 0.05f, 0.0f, 320.0f, 640};
    for (std::size_t line = 0; line < 7; ++line) {
        const std::string text = qm::kIntroCaptions[line];
        const std::vector<Span> spans = layOut(text, poem);
        ASSERT_FALSE(spans.empty()) << text;
        const float left = spans.front().left, right = spans.back().right;
        EXPECT_NEAR(0.5f * (left + right), 320.0f, 8.0f) << "\"" << text << "\"";
        EXPECT_GE(left, 32.0f) << "\"" << text << "\"";
        EXPECT_LE(right, 640.0f - 32.0f) << "\"" << text << "\"";
        for (std::size_t k = 1; k < spans.size(); ++k)
            EXPECT_GE(spans[k].left - spans[k - 1].right, 1.0f)
                << "letters " << k - 1 << " and " << k << " of \"" << text << "\" touch";
    }
}

// The city's scroll lines at 1920 x 1080 (eye 4.5 units away, a right angle
// of view): letters close enough to read as words, words clearly apart.
TEST(CaptionInk, ScrollLinesReadAsWords) {
    const Style scroll{0.15f, 0.25f, 0.0f, 960.0f / 4.5f, 1920};
    std::vector<float> widths, letterGaps, wordGaps;
    for (const qm::ScrollLine& l : qm::kCityScrollLines) {
        const std::vector<Span> spans = layOut(l.text, scroll);
        for (std::size_t k = 0; k < spans.size(); ++k) {
            widths.push_back(spans[k].right - spans[k].left);
            if (k == 0) continue;
            const float gap = spans[k].left - spans[k - 1].right;
            (spans[k].afterBlank ? wordGaps : letterGaps).push_back(gap);
        }
    }
    const float letterGap = median(letterGaps), width = median(widths);
    EXPECT_LE(letterGap, 0.6f * width) << "median glyph " << width << " px";
    EXPECT_GE(*std::min_element(wordGaps.begin(), wordGaps.end()), 3.0f * letterGap)
        << "median letter gap " << letterGap << " px";
}

}  // namespace
