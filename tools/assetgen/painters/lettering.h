#pragma once

#include <string_view>

#include "tools/assetgen/painters/common.h"

namespace assetgen {

// Big display lettering for logos and cards.
struct LetterStyle {
    FontId font = FontId::SerifBold;
    float size = 64.0f;
    float tracking = 0.0f;
    Rgb top = hex(0xF4F8FF);     // metal colour at the top of the letters
    Rgb middle = hex(0x5A6478);  // the dark band across the middle
    Rgb bottom = hex(0xE8D0A8);  // warm reflection at the bottom
    Rgb glow = hex(0x4060A0);    // halo around the letters
    float glowRadius = 10.0f;
    float glowStrength = 0.6f;
    float bevel = 1.0f;  // relief strength
};

// Draws a centred line of metal letters with bevel, specular glints and a
// halo; returns the layer that holds the letters' coverage.
Layer metalText(Image& img, std::string_view text, float cx, float baseline,
                const LetterStyle& style);
// Glowing letters: a hot core and a wide coloured bloom.
Layer glowText(Image& img, std::string_view text, float cx, float baseline, FontId font, float size,
               float tracking, Rgb core, Rgb glow, float glowRadius);
// Letters cut into a dark ground for pictures drawn additively over bright
// scenes: a bright core along each stroke falling to a dark chiselled edge,
// lit on the facets that face the upper left, and nothing at all outside the
// letters (black adds nothing).
struct EngraveStyle {
    FontId font = FontId::SerifBold;
    float size = 64.0f;
    float tracking = 0.0f;
    Rgb core = hex(0xF4F8FF);  // along the middle of the strokes
    Rgb edge = hex(0x141820);  // at the cut edge
    float edgeWidth = 3.0f;    // pixels from the edge to the full core
    float grain = 0.0f;        // stone grain over the core, 0..1
    unsigned seed = 1;
};
Layer engravedText(Image& img, std::string_view text, float cx, float baseline,
                   const EngraveStyle& style);
// A thin ornamental rule with a diamond in the middle; glow is the strength
// of its soft halo.
void ornamentRule(Image& img, float cx, float y, float halfWidth, Rgb colour, float glow = 0.6f);

}  // namespace assetgen
