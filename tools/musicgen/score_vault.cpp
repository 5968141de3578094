#include <algorithm>
#include <array>
#include <cmath>

#include "tools/musicgen/score.h"

namespace musicgen {

// The church organ's low drones under a dark choir and low strings, a
// timpani stroke every two beats, a distant tubular bell, a slow harpsichord
// phrase. The vault grows from the organ alone to the choir at full voice in
// its middle, draws back, and rises once more into the white-out of its
// closing flash, whose bell rings on over a low pedal into the black.
void writeVault(Score& s) {
    const Grid g{cue::titleFlash, 0.75};  // 80 bpm, bars of three seconds
    const double end = cue::vaultWhiteOut;
    s.section({"vault", cue::titleFlash + 0.25, cue::vaultEnd, cue::titleFlash + 3.0,
               cue::vaultClosingFade, -22.0f});

    s.meantClash(cue::titleFlash, end,
                 "the chords and the harpsichord's lament move over the organ's D and A: Eb and Bb "
                 "against them are the vault's dark");
    s.add(Voice::Organ, g.at(1), cue::vaultEnd + 0.5 - g.at(1), 38, 0.8f);
    s.add(Voice::Organ, g.bars(4), end - g.bars(4), 45, 0.55f);
    // The arc: soft, full in the middle, back, and up again into the white-out.
    s.swell(Voice::Organ, g.at(1), g.bars(4), 0.35f, 0.6f);
    s.swell(Voice::Organ, g.bars(4), g.bars(8), 0.6f, 1.0f);
    s.swell(Voice::Organ, g.bars(10), g.bars(12), 1.0f, 0.55f);
    s.swell(Voice::Organ, end - 6.0, end, 0.55f, 0.9f);
    s.diminuendo(Voice::Organ, end, cue::vaultBlack, 24.0, 0.9f);
    s.diminuendo(Voice::Organ, cue::vaultBlack + 0.02, cue::vaultEnd + 0.3, 12.0,
                 0.9f * static_cast<float>(std::pow(10.0, -24.0 / 40.0)));

    const std::array<Chord, 8> prog = {chords::Dm, chords::Eb, chords::Dm, chords::C,
                                       chords::Bb, chords::A,  chords::Dm, chords::Eb};
    for (int k = 0; k < 8; ++k) {
        const double at = g.bars(2 * k) + 1.0;
        const double length = std::min(2 * 4 * g.beat, end - at);
        if (length <= 1.0) break;
        s.chord(Voice::Choir, at, length, prog[k], 0, k == 3 || k == 4 ? 0.7f : 0.45f);
        s.chord(Voice::Strings, at, length, prog[k], -12, 0.4f);
    }
    s.swell(Voice::Choir, g.at(0), g.bars(6), 0.4f, 1.0f);
    s.swell(Voice::Choir, g.bars(10), g.bars(12), 1.0f, 0.5f);
    s.swell(Voice::Choir, end - 6.0, end, 0.5f, 1.0f);
    // The heavy pulse: a timpani stroke every two beats, stronger on the bar.
    for (double beat = 4.0; g.at(beat) < end - 0.5; beat += 2.0)
        s.add(Voice::Timpani, g.at(beat), 0.6, 38, std::fmod(beat, 8.0) == 0.0 ? 0.75f : 0.5f);
    // A tolling bell every two bars, and a slow phrase on the harpsichord in the middle.
    for (int bar = 4; g.bars(bar) < end - 4.0; bar += 2)
        s.add(Voice::Bells, g.bars(bar), 3.0, bar % 4 == 0 ? 62 : 57, 0.55f);
    const std::vector<Tone> phrase = {{62, 0, 2}, {65, 2, 1},  {64, 3, 1},  {62, 4, 2}, {61, 6, 2},
                                      {62, 8, 3}, {57, 11, 1}, {58, 12, 2}, {57, 14, 2}};
    s.melody(Voice::Harpsichord, g, 5 * 4, phrase, 0.6f);
    s.melody(Voice::Harpsichord, g, 10 * 4, phrase, 0.55f, -12);
    // The white-out: a bell and the timpani, the choir let go, the pedal on.
    s.accent(end);
    s.strike(end, Voice::Bells, 74, 0.3f, 2.0);
    s.strike(end, Voice::Timpani, 38, 0.5f, 1.0);
    s.swell(Voice::Choir, end, end + 0.3, 1.0f, 0.0f);
    s.swell(Voice::Strings, end, end + 0.3, 1.0f, 0.0f);
}

}  // namespace musicgen
