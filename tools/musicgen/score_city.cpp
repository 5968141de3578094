#include <array>

#include "tools/musicgen/score.h"

namespace musicgen {
namespace {

// The grid puts the flash on beat two of bar 13, and the bar lines of bars 5,
// 13 and 21 just before the camera's cuts.
const Grid kGrid{cue::cityFlash - 0.46875 - 13 * 4 * 0.46875, 0.46875};  // 128 bpm

const std::array<Chord, 8> kProg = {chords::Dm, chords::Bb, chords::F, chords::C,
                                    chords::Dm, chords::Bb, chords::C, chords::A};

// The drums of one bar at a given strength: 0 none, 1 kick and hats, 2 full.
void drums(Score& s, int bar, int strength) {
    if (strength <= 0) return;
    s.pattern(Voice::Kick, kGrid, bar, 1, "x...x...x...x...", 0.9f);
    s.pattern(Voice::Hat, kGrid, bar, 1, "o.x.o.x.o.x.o.x.", 0.3f);
    if (strength >= 2) {
        s.pattern(Voice::Clap, kGrid, bar, 1, "....x.......x...", 0.75f);
        s.pattern(Voice::Snare, kGrid, bar, 1, "....x.......x..o", 0.35f);
        s.pattern(Voice::Hat, kGrid, bar, 1, ".o.o.o.o.o.o.o.o", 0.18f);
    }
}

}  // namespace

// The main theme: a bell tolls the city in; an intro, the theme on the violin,
// the theme an octave up with the choir and tubular bells, a breakdown with
// the theme on the harpsichord, the theme twice more, a bridge and a closing
// cadence onto a last hit at the hand-over.
void writeCity(Score& s) {
    const Grid& g = kGrid;
    s.section({"city", cue::matrixEnd, cue::cityEnd, cue::matrixEnd + 2.0, cue::cityFogClose - 1.0,
               -16.5f});
    s.toll(cue::matrixEnd, 62);

    // Intro, bars 0 to 4.
    const std::array<Chord, 5> intro = {chords::Dm, chords::Dm, chords::Bb, chords::Bb, chords::A};
    for (int bar = 0; bar < 5; ++bar) {
        const float rise = bar / 4.0f;
        s.bassBar(g, bar, intro[bar], "xoxoxoxoxoxoxoxo", 0.7f);
        s.chord(Voice::Strings, g.bars(bar), 4 * g.beat, intro[bar], 0, 0.35f + 0.1f * rise);
        drums(s, bar, bar >= 1 ? 1 : 0);
    }
    s.pattern(Voice::Snare, g, 4, 1, "........x.x.xxxx", 0.6f);

    auto themeBars = [&](int from, bool octave, int drumStrength) {
        for (int bar = from; bar < from + 8; ++bar) {
            const Chord& c = kProg[(bar - from) % 8];
            s.bassBar(g, bar, c, "x.xox.xox.xox.xo", 0.8f);
            s.chord(Voice::Strings, g.bars(bar), 4 * g.beat, c, 0, 0.4f);
            s.arpeggio(Voice::Harp, g, bar * 4.0, 16, 0.25, c, 12, 0.35f);
            if (octave) s.chord(Voice::Choir, g.bars(bar), 4 * g.beat, c, 12, 0.4f);
            drums(s, bar, drumStrength);
        }
        s.add(Voice::Crash, g.bars(from), 0.1, 60, 0.45f);
        s.melody(Voice::Violin, g, from * 4.0, cityTheme(), 0.75f, octave ? 12 : 0);
        if (octave) s.melody(Voice::Bells, g, from * 4.0, cityTheme(), 0.35f);
    };
    themeBars(5, false, 2);
    themeBars(13, true, 2);
    s.hit(cue::cityFlash, 50);

    // Breakdown, bars 21 to 28: keys carry the theme, the kick comes back at 25.
    for (int bar = 21; bar < 29; ++bar) {
        const Chord& c = kProg[(bar - 21) % 8];
        s.chord(Voice::Choir, g.bars(bar), 4 * g.beat, c, 12, 0.4f);
        s.chord(Voice::Strings, g.bars(bar), 4 * g.beat, c, 0, 0.4f);
        s.arpeggio(Voice::Harp, g, bar * 4.0, 16, 0.25, c, 24, 0.3f);
        s.bassBar(g, bar, c, bar < 25 ? "x.......x......." : "x.x.x.x.x.x.x.x.", 0.7f);
        drums(s, bar, bar < 25 ? 0 : 1);
    }
    s.add(Voice::Crash, g.bars(21), 0.1, 60, 0.4f);
    s.melody(Voice::Harpsichord, g, 21 * 4.0, cityTheme(), 0.65f);
    s.add(Voice::TremoloStrings, g.bars(27), 2 * 4 * g.beat, 57, 0.6f);
    s.swell(Voice::TremoloStrings, g.bars(27), g.bars(29), 0.1f, 1.0f);
    s.pattern(Voice::Snare, g, 28, 1, "x.x.x.x.xxxxxxxx", 0.55f);

    themeBars(29, false, 2);
    themeBars(37, true, 2);

    // Bridge, bars 45 to 48: long lead tones over the groove.
    const std::array<Chord, 4> bridge = {chords::Gm, chords::Bb, chords::F, chords::A};
    const std::array<int, 4> longTones = {74, 77, 76, 73};
    for (int k = 0; k < 4; ++k) {
        const int bar = 45 + k;
        s.bassBar(g, bar, bridge[k], "x.xox.xox.xox.xo", 0.8f);
        s.chord(Voice::Strings, g.bars(bar), 4 * g.beat, bridge[k], 0, 0.45f);
        s.chord(Voice::Choir, g.bars(bar), 4 * g.beat, bridge[k], 12, 0.4f);
        s.arpeggio(Voice::Harp, g, bar * 4.0, 16, 0.25, bridge[k], 12, 0.4f);
        s.add(Voice::Violin, g.bars(bar), 3.8 * g.beat, longTones[k] + 12, 0.7f);
        drums(s, bar, 2);
    }

    // Closing, bars 49 to 51: Bb, C, A, slowing harmony over a fading beat.
    const std::array<Chord, 3> close = {chords::Bb, chords::C, chords::A};
    for (int k = 0; k < 3; ++k) {
        const int bar = 49 + k;
        s.bassBar(g, bar, close[k], "x...x...x...x...", 0.75f);
        s.chord(Voice::Strings, g.bars(bar), 4 * g.beat, close[k], 0, 0.45f);
        s.chord(Voice::Choir, g.bars(bar), 4 * g.beat, close[k], 12, 0.45f);
        s.chord(Voice::Organ, g.bars(bar), 4 * g.beat, close[k], 0, 0.4f);
        s.add(Voice::Violin, g.bars(bar), 3.8 * g.beat, longTones[(k + 1) % 4] + 12, 0.65f);
        drums(s, bar, k < 2 ? 2 : 1);
    }
    s.pattern(Voice::Tom, g, 51, 1, "........x.x.x.xx", 0.6f, 45);
    s.hit(cue::cityEnd, 50, 0.9f);
    s.chord(Voice::Strings, cue::cityEnd, 1.0, chords::Dm, 0, 0.45f);
}

}  // namespace musicgen
