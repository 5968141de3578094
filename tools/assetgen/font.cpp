/*
 * Measures and draws lines of UTF-8 text through FreeType. Both jobs run through walk(), which
 * decodes the text, renders each glyph, gathers the metrics and hands the bitmap to a callback.
 * Drawing walks the line twice, since the width must be known before the first glyph can be
 * aligned. The faces come from a cache kept by each thread, and a font that cannot be opened
 * throws.
 */
#include "tools/assetgen/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace assetgen {

const char* fontPath(FontId font) {
    switch (font) {
        case FontId::Serif:
            return QM_FONT_SERIF;
        case FontId::SerifItalic:
            return QM_FONT_SERIF_ITALIC;
        case FontId::SerifBold:
            return QM_FONT_SERIF_BOLD;
        case FontId::Mono:
            return QM_FONT_MONO;
        case FontId::Sans:
            return QM_FONT_SANS;
    }
    return QM_FONT_SERIF;
}

namespace {

class FaceCache {
  public:
    FaceCache() {
        if (FT_Init_FreeType(&lib_) != 0) throw std::runtime_error("FreeType did not start");
    }
    // The faces must go first: closing the library also destroys the faces it still holds, and
    // freeing them afterwards would touch dead memory.
    ~FaceCache() {
        for (auto& [id, face] : faces_)
            FT_Done_Face(face);
        FT_Done_FreeType(lib_);
    }
    // Opens a font on first use. A face is stored only once it has opened, so a failed font is
    // tried again on the next call. The cache keeps ownership; callers must not free what they
    // get.
    FT_Face face(FontId id) {
        auto it = faces_.find(id);
        if (it != faces_.end()) return it->second;
        FT_Face f = nullptr;
        if (FT_New_Face(lib_, fontPath(id), 0, &f) != 0)
            throw std::runtime_error(std::string("cannot open font ") + fontPath(id));
        faces_[id] = f;
        return f;
    }

  private:
    FT_Library lib_ = nullptr;
    std::map<FontId, FT_Face> faces_;
};

FaceCache& cache() {
    thread_local FaceCache c;
    return c;
}

// The lead byte tells how many continuation bytes follow, each adding six bits: C3 A9 gives 3,
// then 3 * 64 + 0x29 = 0xE9. A sequence cut off by the end of the text stops there instead of
// reading on.
std::vector<char32_t> decode(std::string_view s) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp = c;
        int extra = 0;
        if (c >= 0xF0) {
            cp = c & 0x07;
            extra = 3;
        } else if (c >= 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if (c >= 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        }
        ++i;
        for (int k = 0; k < extra && i < s.size(); ++k, ++i)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
        out.push_back(cp);
    }
    return out;
}

// Walks the glyphs of a line, calling f(bitmap, left, top) at each pen
// position; returns the metrics.
template <class F>
TextMetrics walk(FontId font, float size, std::string_view utf8, float tracking, F&& f) {
    FT_Face face = cache().face(font);
    // FreeType takes sizes in 64ths of a point, and at 72 dpi a point is a pixel, so size 10 is
    // passed as 640. The face is shared and remembers its last size, so every walk sets it anew.
    FT_Set_Char_Size(face, 0, FT_F26Dot6(size * 64.0f), 72, 72);
    TextMetrics m;
    float pen = 0.0f;
    bool first = true;
    // The bold cut has no accented letters: those come from the regular one.
    FT_Face fallback = cache().face(FontId::Serif);
    FT_Set_Char_Size(fallback, 0, FT_F26Dot6(size * 64.0f), 72, 72);
    for (char32_t cp : decode(utf8)) {
        // A character that neither face has is drawn as the fallback's missing-glyph shape.
        FT_Face from = FT_Get_Char_Index(face, cp) != 0 ? face : fallback;
        if (FT_Load_Char(from, cp, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0) continue;
        const FT_GlyphSlot g = from->glyph;
        const FT_Bitmap& bm = g->bitmap;
        // A space has no bitmap: it moves the pen but leaves the ink extents alone.
        if (bm.width > 0 && bm.rows > 0) {
            const float left = pen + float(g->bitmap_left);
            const float right = left + float(bm.width);
            // The first ink sets inkLeft outright; a minimum with the initial 0 would hide a line
            // whose ink starts right of the pen.
            if (first) {
                m.inkLeft = left;
                first = false;
            }
            m.inkLeft = std::min(m.inkLeft, left);
            m.inkRight = std::max(m.inkRight, right);
            m.ascent = std::max(m.ascent, float(g->bitmap_top));
            // A bitmap of 12 rows whose top is 9 above the baseline reaches 3 below it.
            m.descent = std::max(m.descent, float(int(bm.rows) - g->bitmap_top));
            f(bm, left, float(g->bitmap_top));
        }
        pen += float(g->advance.x) / 64.0f + tracking;
    }
    // Tracking was added after each glyph, but only the gaps between glyphs count towards the
    // width.
    m.width = pen - tracking;
    return m;
}

}  // namespace

TextMetrics measureText(FontId font, float size, std::string_view utf8, float tracking) {
    return walk(font, size, utf8, tracking, [](const FT_Bitmap&, float, float) {});
}

TextMetrics drawText(Layer& layer, FontId font, float size, std::string_view utf8, float x,
                     float baseline, float align, float tracking) {
    const TextMetrics m = measureText(font, size, utf8, tracking);
    // With x = 100, align 0.5 and a width of 80, the pen starts at 60.
    const float start = x - align * m.width;
    // Whole-pixel placement keeps FreeType's anti-aliasing crisp; the
    // fraction is spread by a bilinear shift.
    const float fx = start - std::floor(start), fy = baseline - std::floor(baseline);
    const int ox = int(std::floor(start)), oy = int(std::floor(baseline));
    walk(font, size, utf8, tracking, [&](const FT_Bitmap& bm, float left, float top) {
        // Each glyph sits on a whole pixel within the line; only the fraction of the line's start
        // is spread. Rows grow downwards while `top` is measured upwards, hence the subtraction.
        const int bx = ox + int(std::floor(left)), by = oy - int(top);
        // Both loops start at -1 because a shift by a fraction spreads the glyph over one more
        // column and row than its bitmap has; get() returns 0 outside it.
        for (int r = -1; r < int(bm.rows); ++r)
            for (int c = -1; c < int(bm.width); ++c) {
                auto get = [&](int cc, int rr) -> float {
                    if (cc < 0 || rr < 0 || cc >= int(bm.width) || rr >= int(bm.rows)) return 0.0f;
                    // Rows lie `pitch` bytes apart, which can be more than the width.
                    return float(bm.buffer[rr * bm.pitch + cc]) / 255.0f;
                };
                // Pixel (c+1, r+1) of the shifted bitmap mixes four source texels.
                const float v = get(c, r) * fx * fy + get(c + 1, r) * (1 - fx) * fy +
                                get(c, r + 1) * fx * (1 - fy) +
                                get(c + 1, r + 1) * (1 - fx) * (1 - fy);
                // With fx = 0.25 and fy = 0, this pixel takes 0.75 of its own texel and 0.25 of
                // the one to its left.
                const int x = bx + c + 1, y = by + r + 1;
                if (v <= 0.0f || x < 0 || y < 0 || x >= layer.width() || y >= layer.height())
                    continue;
                layer.at(x, y) = std::max(layer.at(x, y), v);
            }
    });
    return m;
}

void drawTextFit(Layer& layer, FontId font, float size, std::string_view utf8, float x,
                 float baseline, float maxWidth, float tracking) {
    const TextMetrics m = measureText(font, size, utf8, tracking);
    // Advances grow with the size, so scaling size and tracking by one factor scales the whole
    // line: a width of 120 in a space of 90 turns size 10 into 7.5. Shorter lines are not
    // enlarged.
    if (m.width > maxWidth) {
        const float k = maxWidth / m.width;
        size *= k;
        tracking *= k;
    }
    drawText(layer, font, size, utf8, x, baseline, 0.5f, tracking);
}

}  // namespace assetgen
