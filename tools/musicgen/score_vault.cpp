#include <algorithm>
#include <array>
#include <cmath>

#include "tools/musicgen/score.h"

namespace musicgen {

// The church organ's low drones under a dark choir and low strings, a
// timpani stroke every two beats, a distant tubular bell, a slow harpsichord
// phrase; everything dies away before the picture closes, and the vault's
// last seconds are silent.
void writeVault(Score& s) {
    const Grid g{cue::titleFlash, 0.75};               // 80 bpm, bars of three seconds
    const double quiet = cue::vaultClosingFade - 3.0;  // where the music has faded
    s.section(
        {"vault", cue::titleFlash + 0.25, cue::vaultEnd, cue::titleFlash + 3.0, quiet, -18.0f});

    s.add(Voice::Organ, g.at(1), quiet - g.at(1), 38, 0.8f);
    s.add(Voice::Organ, g.bars(4), quiet - g.bars(4), 45, 0.55f);
    s.swell(Voice::Organ, g.bars(4), g.bars(6), 0.6f, 0.9f);
    s.swell(Voice::Organ, quiet - 4.0, quiet, 0.9f, 0.0f);

    const std::array<Chord, 8> prog = {chords::Dm, chords::Eb, chords::Dm, chords::C,
                                       chords::Bb, chords::A,  chords::Dm, chords::Eb};
    for (int k = 0; k < 8; ++k) {
        const double at = g.bars(2 * k) + 1.0;
        if (at > quiet - 2.0) break;
        const double length = std::min(2 * 4 * g.beat, quiet - at);
        s.chord(Voice::Choir, at, length, prog[k], 0, 0.5f);
        s.chord(Voice::Strings, at, length, prog[k], -12, 0.4f);
    }
    s.swell(Voice::Choir, quiet - 4.0, quiet, 1.0f, 0.0f);
    s.swell(Voice::Strings, quiet - 4.0, quiet, 1.0f, 0.0f);
    // The heavy pulse: a timpani stroke every two beats, stronger on the bar.
    for (double beat = 4.0; g.at(beat) < quiet; beat += 2.0)
        s.add(Voice::Timpani, g.at(beat), 0.6, 38, std::fmod(beat, 8.0) == 0.0 ? 0.75f : 0.5f);
    // A tolling bell every two bars, and a slow phrase on the harpsichord in the middle.
    for (int bar = 4; g.bars(bar) < quiet - 4.0; bar += 2)
        s.add(Voice::Bells, g.bars(bar), 3.0, bar % 4 == 0 ? 62 : 57, 0.55f);
    const std::vector<Tone> phrase = {{62, 0, 2}, {65, 2, 1},  {64, 3, 1},  {62, 4, 2}, {61, 6, 2},
                                      {62, 8, 3}, {57, 11, 1}, {58, 12, 2}, {57, 14, 2}};
    s.melody(Voice::Harpsichord, g, 5 * 4, phrase, 0.6f);
    s.melody(Voice::Harpsichord, g, 10 * 4, phrase, 0.55f, -12);
}

}  // namespace musicgen
