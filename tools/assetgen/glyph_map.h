#pragma once

namespace assetgen {

// The bitmap font's character for glyph index 0..63 (FONTE2<index+1>.JPG):
// capitals, small letters, then twelve punctuation marks. 0 for the blank
// glyph and for indices outside the font.
constexpr char glyphCharacter(int index) {
    constexpr const char* kPunctuation = "'.,!?-():\"#/";
    if (index >= 0 && index < 26) return char('A' + index);
    if (index >= 26 && index < 52) return char('a' + index - 26);
    if (index >= 52 && index < 64) return kPunctuation[index - 52];
    return 0;
}

// The slot of the blank glyph FONTE1255.JPG.
constexpr int kBlankGlyph = 254;

}  // namespace assetgen
