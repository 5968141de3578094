/*
 * Draws one line of text as a row of textured quads, reusing a single quad for all glyphs. setup
 * stores the layout and turns the text into slot numbers; draw then derives grey level, height and
 * depth from t and that layout, keeping nothing from earlier frames. The caller's glyph table has
 * to follow the numbering of glyphIndex.
 */
#include "fx/text_writer.h"

#include <cstring>

namespace qm {

TextWriter::TextWriter(QuadTemplate quadTemplate) : quad(copyTemplate(quadTemplate)) {}

TextWriter::~TextWriter() = default;

void TextWriter::setup(const CaptionLayout& l) {
    setCurve(l.times.start, l.times.fadeIn, l.times.hold, l.times.fadeOut);
    originX = l.originX;
    originY = l.originY;
    scaleX = scaleY = l.look.scale;
    advance = l.look.advance;
    brightness = l.look.brightness;
    rise = l.look.rise;
    riseLift = l.look.riseLift;
    mode = l.look.mode;
    // Comes last because setText computes width from advance and scaleX.
    setText(l.text);
}

void TextWriter::setText(const char* text) {
    glyphCount = int32_t(strnlen(text, kMaxGlyphs));
    width = (advance + scaleX) * float(glyphCount);
    for (int32_t i = 0; i < glyphCount; ++i)
        glyphs[i] = glyphIndex(text[i]);
}

// Capitals take slots 0 to 25, small letters 26 to 51 and the marks 52 to 63 in the order of
// kMarks, so a full stop is 53. Other characters, the space included, become kBlankGlyph.
int32_t TextWriter::glyphIndex(char ch) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return 26 + (c - 'a');
    static constexpr char kMarks[] = "'.,!?-():\"#/";
    for (int32_t i = 0; kMarks[i] != 0; ++i) {
        if (c == static_cast<unsigned char>(kMarks[i])) return 52 + i;
    }
    return kBlankGlyph;
}

void TextWriter::draw(uint32_t t, TextureSlots glyphTable) {
    const FadePhase phase = phaseAt(t);
    if (phase == FadePhase::Hidden) return;
    const float offset = width * -0.3f;
    if (mode != 0 && mode != 1) return;

    quad[0].tv = 0.002f;
    quad[1].tv = 0.998f;
    quad[2].tv = 0.002f;
    quad[3].tv = 0.998f;

    const float fade = levelAt(t, phase);
    // greyColour keeps one byte, so a brightness above 1 wraps: 1.5 gives 382, which shows as 126.
    const int32_t grey = phase == FadePhase::Hold ? int32_t(brightness * 255.0f)
                                                  : int32_t(fade * brightness * 255.0f);
    for (D3DLVERTEX& v : quad) {
        v.color = greyColour(grey);
        v.z = 0;
    }

    // Mode 0 comes up from behind and leaves towards the viewer; mode 1 is
    // the mirror image in depth.
    float lift = 0, depth = 0;
    if (phase != FadePhase::Hold) {
        // True for the fade-in of mode 0 and the fade-out of mode 1. travel then runs between
        // -rise and 0, otherwise between 0 and rise, and both meet the hold at 0.
        const bool fromBehind = (phase == FadePhase::FadeIn) == (mode == 0);
        const float travel = fromBehind ? (fade - 1.0f) * rise : (1.0f - fade) * rise;
        lift = travel * riseLift;
        depth = travel;
    }

    static constexpr float kCornerX[4] = {1, 1, -1, -1};
    static constexpr float kCornerY[4] = {1, -1, 1, -1};
    for (int32_t i = 0; i < glyphCount; ++i) {
        // Subtracted from x below, so with a positive advance later glyphs lie at smaller x.
        const float shift = float(i) * advance + originX + offset;
        for (int k = 0; k < 4; ++k) {
            quad[k].x = kCornerX[k] * scaleX - shift;
            quad[k].y = kCornerY[k] * scaleY + originY + lift;
            quad[k].z = depth;
        }
        Direct3DTexture* glyph = slotTexture(glyphTable, size_t(glyphs[i]));
        if (!glyph) continue;  // a slot the scene never filled
        device->SetTexture(0, glyph);
        drawQuad(device, quad);
    }
}

}  // namespace qm
