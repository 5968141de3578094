#include <array>

#include "tools/musicgen/score.h"

namespace musicgen {

// Rising from a quiet choir, then the lament on the lead over a soft beat,
// twice, the second time doubled an octave up by a bell; hits at 184.6 and
// 190.1 on bar lines; fading out from 207.
void writeTower(Score& s) {
    const Grid g{157.1, 0.6875};  // 87.3 bpm: bars at 184.6 and 190.1
    s.section({"tower", 156.0, 210.0, 163.0, 206.5, -17.0f});
    s.echoTime(156.0, 0.75 * g.beat);

    s.padChord(Voice::Choir, 156.0, 6.3, chords::Dm, 12, 0.5f, 0.2f, 5.0f, 1.0f);
    s.padChord(Voice::Pad, 156.0, 6.3, chords::Dm, 0, 0.45f, 0.15f, 5.5f, 1.0f);
    s.add(Voice::Riser, 159.6, 3.0, 50, 0.3f).bright = 0.2f;

    const std::array<Chord, 8> prog = {chords::Dm, chords::Bb, chords::Gm, chords::A,
                                       chords::Dm, chords::F,  chords::Eb, chords::A};
    constexpr int kFirst = 2, kLast = 18;  // bars of the beat; bar 18 is 206.6
    for (int bar = kFirst; bar < kLast; ++bar) {
        const Chord& c = prog[(bar - kFirst) % 8];
        const bool second = bar >= 10;
        s.padChord(Voice::Pad, g.bars(bar), 4 * g.beat, c, 0, 0.45f, second ? 0.4f : 0.25f, 0.4f,
                   0.9f);
        if (second)
            s.padChord(Voice::Choir, g.bars(bar), 4 * g.beat, c, 12, 0.3f, 0.35f, 0.5f, 0.9f);
        s.bassBar(g, bar, c, second ? "x.....x.x.....x." : "x.......x.......", 0.7f, 0.3f);
        if (second) s.arpeggio(Voice::Pluck, g, bar * 4.0, 16, 0.25, c, 12, 0.25f, 0.4f, 0.35f);
    }
    s.pattern(Voice::Kick, g, kFirst, kLast - kFirst, "x.......x.x.....", 0.8f);
    s.pattern(Voice::Clap, g, kFirst + 2, kLast - kFirst - 2, "....x.......x...", 0.55f);
    s.pattern(Voice::Hat, g, kFirst, kLast - kFirst, "x.x.x.x.x.x.x.x.", 0.25f);
    s.melody(Voice::Lead, g, kFirst * 4.0, towerTheme(), 0.7f, 0, 0.35f, 0.35f, 0.4f);
    s.melody(Voice::Lead, g, 10 * 4.0, towerTheme(), 0.75f, 0, 0.35f, 0.35f, 0.6f);
    s.melody(Voice::Bell, g, 10 * 4.0, towerTheme(), 0.35f, 12, 0.3f, 0.5f, 0.4f);

    s.hit(184.6, 50);
    s.hit(190.1, 55);
    // The last chord holds and fades with the ghost.
    s.padChord(Voice::Pad, g.bars(kLast), 1.0, chords::Dm, 0, 0.45f, 0.25f, 0.05f, 1.0f);
    s.padChord(Voice::Choir, g.bars(kLast), 1.0, chords::Dm, 12, 0.3f, 0.25f, 0.05f, 1.0f);
}

}  // namespace musicgen
