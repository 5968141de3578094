#include <algorithm>
#include <array>

#include "tools/musicgen/score.h"

namespace musicgen {

// A bell tolls; the city theme once more, slow, on the celesta over strings,
// the choir and a soft contrabass; everything fades with the picture, then
// near silence, then the last chord (D major) on tubular bells, strings, choir
// and organ under the closing picture, gone before the end.
void writeCredits(Score& s) {
    const Grid g{cue::cityEnd, 60.0 / 72.0};  // 72 bpm, bars of 3.33 s
    s.section({"credits", cue::cityEnd, cue::creditsEnd, cue::creditsFull, cue::creditsFade - 1.0,
               -18.0f});

    const std::array<Chord, 8> prog = {chords::Dm, chords::Bb, chords::F, chords::C,
                                       chords::Dm, chords::Bb, chords::C, chords::A};
    const double lastChordEnd = cue::creditsGone - 1.5;
    for (int bar = 0; bar < 9; ++bar) {
        const double at = g.bars(bar);
        const double length = std::min(4 * g.beat, lastChordEnd - at);
        if (length <= 0.0) break;
        const Chord& c = prog[bar % 8];
        s.chord(Voice::Strings, at, length, c, 0, 0.45f);
        s.chord(Voice::Choir, at, length, c, 12, 0.4f);
        s.bassBar(g, bar, c, "x...............", 0.45f);
    }
    std::vector<Tone> theme;
    for (const Tone& t : cityTheme()) {
        if (g.at(t.beat) > lastChordEnd - 3.5) break;
        theme.push_back(t);
    }
    s.melody(Voice::Celesta, g, 0.0, theme, 0.6f);
    // The fade: every voice follows the picture down to nothing.
    for (Voice v : {Voice::Strings, Voice::Choir, Voice::Contrabass, Voice::Celesta})
        s.swell(v, cue::creditsFade, cue::creditsGone - 1.0, 1.0f, 0.0f);

    // The last chord under the closing picture: it tolls, and holds.
    const double last = cue::creditsClosingPicture;
    s.toll(last, 74);
    for (Voice v : {Voice::Strings, Voice::Choir, Voice::Organ})
        s.swell(v, last - 0.1, last, 1.0f, 1.0f);
    s.chord(Voice::Strings, last, 5.0, chords::Dmajor, 0, 0.5f);
    s.chord(Voice::Choir, last, 5.0, chords::Dmajor, 12, 0.45f);
    s.chord(Voice::Organ, last, 5.0, chords::Dmajor, -12, 0.4f);
    for (int p : {62, 66, 69})
        s.strike(last, Voice::Bells, p, 0.5f, 4.0);
    s.fadeOut(cue::creditsEnd - 2.5, cue::creditsEnd - 0.5);
}

}  // namespace musicgen
