#pragma once

#include <string_view>

#include "tools/assetgen/draw.h"

namespace assetgen {

enum class FontId { Serif, SerifItalic, SerifBold, Mono, Sans };

// Letters drawn through FreeType from the fonts found at configure time.
// Every thread keeps its own faces (FreeType faces are not shared).
struct TextMetrics {
    float width = 0.0f;    // pen advance of the whole line, pixels
    float ascent = 0.0f;   // ink above the baseline, pixels
    float descent = 0.0f;  // ink below the baseline, pixels
    float inkLeft = 0.0f;  // first inked column relative to the pen start
    float inkRight = 0.0f;
};

TextMetrics measureText(FontId font, float size, std::string_view utf8, float tracking = 0.0f);
// Draws a line of text into the layer (max coverage). align 0 puts the pen
// start at x, 0.5 centres the advance on x, 1 ends it at x. Returns the metrics.
TextMetrics drawText(Layer& layer, FontId font, float size, std::string_view utf8, float x,
                     float baseline, float align = 0.0f, float tracking = 0.0f);
// Scales a line so it is at most maxWidth wide, then draws it centred on x.
void drawTextFit(Layer& layer, FontId font, float size, std::string_view utf8, float x,
                 float baseline, float maxWidth, float tracking = 0.0f);
const char* fontPath(FontId font);

}  // namespace assetgen
