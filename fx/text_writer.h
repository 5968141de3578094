// One caption in the 3D view: it fades in, holds and fades out within a time
// window, travelling in depth and height while it fades. Every character is
// its own textured quad, its picture taken from the glyph table.
//
//   auto writer = makeToolkitObject<TextWriter>(demo.scratchQuad, renderDevice.device,
//                                {.times = {4200, 800, 3000, 800},
//                                 .text = "WHO WALKS", .originY = -0.9f, .look = look});
//   writer->draw(uint32_t(t * 1000), demo.glyphTable);  // each frame
//
// The glyph table is the Demo's 255 slots (std::array<std::unique_ptr<Texture>,
// 255> or any contiguous run of unique_ptr<Texture>). The writer sets no render
// state: blending, depth and culling are the caller's.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "fx/fade_window.h"
#include "fx/lvertex_quad.h"

namespace qm {

// How a caption's glyphs look and move. Mode 0 rises from below and behind
// and leaves upwards towards the viewer; mode 1 moves the other way in depth;
// any other mode draws nothing.
struct CaptionLook {
    float scale = 0;       // half width and half height of a glyph
    float advance = 0;     // from one glyph centre to the next
    float brightness = 1;  // grey level of the hold, 1 = white
    float rise = 0;        // depth travelled during a fade
    float riseLift = 0;    // turns the depth travel into height
    int32_t mode = 0;
};

// When a caption shows, in milliseconds: from start to start + fade-in +
// hold + fade-out.
struct CaptionTimes {
    uint32_t start = 0, fadeIn = 0, hold = 0, fadeOut = 0;
};

// A whole caption: when, what, where and how.
struct CaptionLayout {
    CaptionTimes times;
    const char* text = "";
    float originX = 0, originY = 0;
    CaptionLook look;
};

class TextWriter : public FadeCurve {
  public:
    static constexpr int kMaxGlyphs = 255;
    static constexpr int32_t kBlankGlyph = 254;

    // Copies the template; only its tu coordinates and specular colours
    // survive the first draw.
    explicit TextWriter(QuadTemplate quadTemplate);
    virtual ~TextWriter();

    void setDevice(Direct3DDevice* d) { device = d; }

    void setup(const CaptionLayout& layout);

    // A caption longer than 255 characters keeps its first 255.
    void setText(const char* text);

    // Draws the caption at t milliseconds: one SetTexture and one four-vertex
    // strip per character. A character whose slot is empty draws nothing.
    void draw(uint32_t t, TextureSlots glyphTable);

    // "A".."Z" 0-25, "a".."z" 26-51, then ' . , ! ? - ( ) : " # / as 52-63;
    // everything else (space, digits, bytes above 127) the blank glyph 254.
    static int32_t glyphIndex(char c);

    std::array<int32_t, kMaxGlyphs> glyphs{};
    float originX = 0, originY = 0;
    float scaleX = 0, scaleY = 0;
    float advance = 0;
    int32_t glyphCount = 0;
    float brightness = 0;
    float rise = 0;
    float riseLift = 0;
    float width = 0;  // (advance + scaleX) x glyphCount
    int32_t mode = 0;
    LQuad quad;
    Direct3DDevice* device = nullptr;
};

}  // namespace qm
