#include <algorithm>
#include <array>
#include <vector>

#include "tools/musicgen/score.h"

namespace musicgen {

// The credits turn to D major: a slow hymn on strings, choir and a soft
// contrabass, its tune on the celesta doubled high by the violin; everything
// fades with the picture, a soft organ fifth carries the black, then the last
// chord (D major) on tubular bells, strings, choir and organ under the
// closing picture, dying away by itself.
void writeCredits(Score& s) {
    const Grid g{cue::cityEnd, 60.0 / 72.0};  // 72 bpm, bars of 3.33 s
    s.section({"credits", cue::cityEnd, cue::creditsEnd, cue::creditsFull, cue::creditsFade - 1.0,
               -20.0f});

    const std::array<Chord, 9> prog = {chords::Dmajor, chords::Bm,     chords::G,
                                       chords::A,      chords::Dmajor, chords::FsharpMinor,
                                       chords::G,      chords::A,      chords::Dmajor};
    const double lastChordEnd = cue::creditsGone - 1.5;
    // The credits at full strength: a bell over the hand-over's hit.
    s.accent(cue::creditsFull);
    s.strike(cue::creditsFull, Voice::Bells, 74, 0.45f, 2.5);
    s.strike(cue::creditsFull, Voice::Celesta, 78, 0.5f, 1.0);
    std::vector<Tone> tune;
    for (int bar = 0; bar < 9; ++bar) {
        const double at = g.bars(bar);
        const double length = std::min(4 * g.beat, lastChordEnd - at);
        if (length <= 0.0) break;
        const Chord& c = prog[bar];
        s.chord(Voice::Strings, at, length, c, 0, 0.45f);
        s.chord(Voice::Choir, at, length, c, 12, 0.4f);
        s.bassBar(g, bar, c, "x.......x.......", 0.45f);
        // The tune: chord tones, a long one and two answers.
        if (g.bars(bar + 1) < lastChordEnd - 1.0) {
            tune.push_back({c.tones[bar % 2 == 0 ? 3 : 2] + 12, 4.0 * bar, 2.0});
            tune.push_back({c.tones[1] + 12, 4.0 * bar + 2.0, 1.0});
            tune.push_back({c.tones[bar % 3 == 0 ? 2 : 3] + 12, 4.0 * bar + 3.0, 1.0});
        }
    }
    s.melody(Voice::Celesta, g, 0.0, tune, 0.6f);
    s.melody(Voice::Violin, g, 0.0, tune, 0.45f, 12);
    // The fade: every voice follows the picture down to nothing.
    for (Voice v : {Voice::Strings, Voice::Choir, Voice::Contrabass, Voice::Celesta, Voice::Violin})
        s.swell(v, cue::creditsFade, cue::creditsGone - 1.0, 1.0f, 0.0f);

    // The black: the organ's D and A, hardly there.
    const double black = cue::creditsGone - 2.0;
    for (int p : {50, 57})
        s.add(Voice::Organ, black, cue::creditsClosingPicture - black, p, 0.4f);
    s.swell(Voice::Organ, black, cue::creditsGone, 0.0f, 0.3f);

    // The last chord under the closing picture: it tolls, holds, and dies away
    // by itself at an even rate of about 12 dB a second.
    const double last = cue::creditsClosingPicture;
    const double release = last + 2.5, silent = cue::creditsEnd - 0.3;
    s.toll(last, 74);
    for (Voice v : {Voice::Strings, Voice::Choir, Voice::Organ}) {
        s.swell(v, last - 0.1, last, 1.0f, 1.0f);
        s.diminuendo(v, release, silent, 12.0 * (silent - release));
    }
    s.chord(Voice::Strings, last, silent - last, chords::Dmajor, 0, 0.5f);
    s.chord(Voice::Choir, last, silent - last, chords::Dmajor, 12, 0.45f);
    s.chord(Voice::Organ, last, silent - last, chords::Dmajor, -12, 0.4f);
    for (int p : {62, 66, 69})
        s.strike(last, Voice::Bells, p, 0.5f, 4.0);
}

}  // namespace musicgen
