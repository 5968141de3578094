#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "tools/musicgen/score.h"

namespace musicgen {
namespace {

// The grid puts the flash on beat two of bar 13, and the bar lines of bars 5,
// 13 and 21 near the camera's cuts.
const Grid kGrid{cue::cityFlash - 0.46875 - 13 * 4 * 0.46875, 0.46875};  // 128 bpm

// The theme's two harmonisations: the first, and a darker second (Gm and F
// for Bb, Am for C) under its statement an octave up.
const std::array<Chord, 8> kProg = {chords::Dm, chords::Bb, chords::F, chords::C,
                                    chords::Dm, chords::Bb, chords::C, chords::A};
const std::array<Chord, 8> kProgAgain = {chords::Dm, chords::Gm, chords::F,  chords::Am,
                                         chords::Dm, chords::F,  chords::Am, chords::A};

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

// A statement of the theme over eight bars from `from`, in a key `key`
// semitones over D minor, an octave up with the choir and bells when `octave`.
void theme(Score& s, int from, const std::array<Chord, 8>& prog, int key, bool octave) {
    const Grid& g = kGrid;
    for (int bar = from; bar < from + 8; ++bar) {
        const Chord c = transposed(prog[(bar - from) % 8], key);
        s.bassBar(g, bar, c, "x.xox.xox.xox.xo", 0.8f);
        s.chord(Voice::Strings, g.bars(bar), 4 * g.beat, c, 0, 0.4f);
        s.arpeggio(Voice::Harp, g, bar * 4.0, 16, 0.25, c, 12, 0.35f);
        if (octave) s.chord(Voice::Choir, g.bars(bar), 4 * g.beat, c, 12, 0.4f);
        drums(s, bar, 2);
    }
    s.pattern(Voice::Tom, g, from + 7, 1, "............x.xx", 0.5f, 45);
    s.add(Voice::Crash, g.bars(from), 0.1, 60, 0.45f);
    s.melody(Voice::Violin, g, from * 4.0, cityTheme(), 0.75f, key + (octave ? 12 : 0));
    if (octave) s.melody(Voice::Bells, g, from * 4.0, cityTheme(), 0.35f, key);
}

// The B section's tune: chord tones an octave over the strings, a figure per bar.
std::vector<Tone> tuneOver(const std::vector<Chord>& bars) {
    static constexpr std::array<std::array<int, 4>, 2> kFigures = {{{3, 2, 1, 2}, {2, 3, 3, 1}}};
    static constexpr std::array<double, 4> kAt = {0.0, 1.5, 2.0, 3.0},
                                           kLength = {1.5, 0.5, 1.0, 1.0};
    std::vector<Tone> tune;
    for (std::size_t b = 0; b < bars.size(); ++b) {
        for (int k = 0; k < 4; ++k) {
            const int tone = bars[b].tones[kFigures[b % 2][k]] + 12;
            tune.push_back({tone, 4.0 * static_cast<double>(b) + kAt[k], kLength[k]});
        }
    }
    return tune;
}

}  // namespace

// The main theme: the city comes in on a downbeat; an intro, the theme on
// the violin, the theme an octave up with the choir and tubular bells over a
// darker harmony, a breakdown on new chords with its own tune on the
// harpsichord, the theme twice more a tone higher, a bridge and a closing
// cadence back to D (major, as the credits) onto a last hit at the hand-over. Each camera cut
// strikes.
void writeCity(Score& s) {
    const Grid& g = kGrid;
    s.section({"city", cue::matrixEnd, cue::cityEnd, cue::matrixEnd + 2.0, cue::cityFogClose - 1.0,
               -14.0f});
    s.accent(cue::matrixEnd);
    s.strike(cue::matrixEnd, Voice::Crash, 60, 0.7f, 0.1);
    s.strike(cue::matrixEnd, Voice::Kick, 60, 0.9f, 0.1);
    s.strike(cue::matrixEnd, Voice::Timpani, 38, 0.8f, 1.0);

    // Intro, bars 0 to 4.
    const std::array<Chord, 5> intro = {chords::Dm, chords::Dm, chords::Bb, chords::Bb, chords::A};
    for (int bar = 0; bar < 5; ++bar) {
        const float rise = bar / 4.0f;
        s.bassBar(g, bar, intro[bar], "xoxoxoxoxoxoxoxo", 0.7f);
        s.chord(Voice::Strings, g.bars(bar), 4 * g.beat, intro[bar], 0, 0.35f + 0.1f * rise);
        drums(s, bar, bar >= 1 ? 1 : 0);
    }
    s.pattern(Voice::Snare, g, 4, 1, "........x.x.xxxx", 0.6f);

    theme(s, 5, kProg, 0, false);
    theme(s, 13, kProgAgain, 0, true);
    s.hit(cue::cityFlash, kProgAgain[0]);

    // Breakdown, bars 21 to 28: new chords, the harpsichord's tune, the kick back at 25.
    const std::vector<Chord> breakdown = {chords::Gm, chords::Eb, chords::Bb, chords::F,
                                          chords::Gm, chords::Eb, chords::C,  chords::A};
    for (int bar = 21; bar < 29; ++bar) {
        const Chord& c = breakdown[bar - 21];
        s.chord(Voice::Choir, g.bars(bar), 4 * g.beat, c, 12, 0.4f);
        s.chord(Voice::Strings, g.bars(bar), 4 * g.beat, c, 0, 0.4f);
        s.arpeggio(Voice::Harp, g, bar * 4.0, 16, 0.25, c, 24, 0.3f);
        s.bassBar(g, bar, c, bar < 25 ? "x.......x......." : "x.x.x.x.x.x.x.x.", 0.7f);
        drums(s, bar, bar < 25 ? 0 : 1);
    }
    s.melody(Voice::Harpsichord, g, 21 * 4.0, tuneOver(breakdown), 0.65f);
    s.add(Voice::TremoloStrings, g.bars(27), 4 * g.beat, 55, 0.6f);  // C
    s.add(Voice::TremoloStrings, g.bars(28), 4 * g.beat, 57, 0.6f);  // A
    s.swell(Voice::TremoloStrings, g.bars(27), g.bars(29), 0.1f, 1.0f);
    s.pattern(Voice::Snare, g, 28, 1, "x.x.x.x.xxxxxxxx", 0.55f);

    // The last statements, a tone up: E minor.
    constexpr int kUp = 2;
    theme(s, 29, kProg, kUp, false);
    theme(s, 37, kProgAgain, kUp, true);

    // Bridge, bars 45 to 48: long lead tones over the groove, still a tone up.
    const std::array<Chord, 4> bridge = {chords::Gm, chords::Bb, chords::F, chords::A};
    const std::array<int, 4> longTones = {74, 77, 76, 73};
    for (int k = 0; k < 4; ++k) {
        const int bar = 45 + k;
        const Chord c = transposed(bridge[k], kUp);
        s.bassBar(g, bar, c, "x.xox.xox.xox.xo", 0.8f);
        s.chord(Voice::Strings, g.bars(bar), 4 * g.beat, c, 0, 0.45f);
        s.chord(Voice::Choir, g.bars(bar), 4 * g.beat, c, 12, 0.4f);
        s.arpeggio(Voice::Harp, g, bar * 4.0, 16, 0.25, c, 12, 0.4f);
        s.add(Voice::Violin, g.bars(bar), 3.8 * g.beat, longTones[k] + 12 + kUp, 0.7f);
        drums(s, bar, 2);
    }
    s.pattern(Voice::Tom, g, 48, 1, "..........x.x.xx", 0.5f, 47);

    // Closing, bars 49 to 51: C, D and A lead home to D minor over a fading beat.
    const std::array<Chord, 3> close = {chords::C, chords::Dmajor, chords::A};
    const std::array<int, 3> closeTones = {79, 78, 76};
    for (int k = 0; k < 3; ++k) {
        const int bar = 49 + k;
        s.bassBar(g, bar, close[k], "x...x...x...x...", 0.75f);
        s.chord(Voice::Strings, g.bars(bar), 4 * g.beat, close[k], 0, 0.45f);
        s.chord(Voice::Choir, g.bars(bar), 4 * g.beat, close[k], 12, 0.45f);
        s.chord(Voice::Organ, g.bars(bar), 4 * g.beat, close[k], 0, 0.4f);
        s.add(Voice::Violin, g.bars(bar), 3.8 * g.beat, closeTones[k] + 12, 0.65f);
        drums(s, bar, k < 2 ? 2 : 1);
    }
    s.pattern(Voice::Tom, g, 51, 1, "........x.x.x.xx", 0.6f, 45);
    s.hit(cue::cityEnd, 50, 0.9f);
    s.chord(Voice::Strings, cue::cityEnd, 1.0, chords::Dmajor, 0, 0.45f);

    // The camera cuts and the first two picture layers: a glint of harp and
    // bells on the tones of D; the breakdown's crash falls on the third cut,
    // just after its first bar line, and carries the third layer 0.1 s later.
    s.strike(cue::cityCuts[2], Voice::Crash, 60, 0.4f, 0.1);
    for (double t : {cue::cityCuts[0], cue::cityCuts[1], cue::cityCuts[2], cue::cityLayers[0],
                     cue::cityLayers[1]}) {
        // Each is let go at the next bar line, where the chord may leave D.
        const double toBar = g.bars(std::floor((t - g.origin) / (4 * g.beat)) + 1) - t;
        s.accent(t);
        s.strike(t, Voice::Harp, 74, 0.35f, std::min(1.0, toBar));
        s.strike(t, Voice::Bells, 86, 0.15f, std::min(1.5, toBar));
    }
}

}  // namespace musicgen
