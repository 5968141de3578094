// The caption font in the Demo's glyph table: glyph n of the set is
// "Fonte2<n>.jpg" in slot n - 1, and the blank ("Fonte1255.jpg") sits in the
// writer's blank slot. The intro loads the first 62 glyphs, the city and the
// greetings all 64.
#pragma once

namespace qm {

class Demo;

constexpr int kIntroGlyphs = 62;  // letters and the first punctuation
constexpr int kAllGlyphs = 64;    // the whole set

// Loads glyphs 1 to `glyphs` and the blank.
void loadFont(Demo& demo, int glyphs);

// Releases slots 0 to `glyphs` - 1, and the blank when `blank` is set.
void releaseFont(Demo& demo, int glyphs, bool blank);

}  // namespace qm
