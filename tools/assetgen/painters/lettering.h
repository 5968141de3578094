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
// A thin ornamental rule with a diamond in the middle.
void ornamentRule(Image& img, float cx, float y, float halfWidth, Rgb colour);

}  // namespace assetgen
