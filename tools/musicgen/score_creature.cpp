#include <array>

#include "tools/musicgen/score.h"

namespace musicgen {

// A bell tolls the creature in; strings and a tremolo swell approach the
// first flash; then a half-time beat at 135.5 bpm, chosen so that every
// flash lies close to an eighth of the grid, with a hit on each flash:
// contrabass, strings, harp arpeggios and the choir over the drum kit.
void writeCreature(Score& s) {
    const Grid g{cue::creatureFlash, 60.0 / 135.5};
    s.section({"creature", cue::vaultEnd, cue::creatureEnd, cue::creatureFlash,
               cue::creatureEnd - 2.0, -17.0f});

    s.toll(cue::vaultEnd, 62);
    s.chord(Voice::Strings, cue::vaultEnd, cue::creatureFlash - cue::vaultEnd, chords::Dm, 0, 0.5f);
    s.swell(Voice::Strings, cue::vaultEnd, cue::creatureFlash - 1.0, 0.3f, 1.0f);
    const double rise = cue::vaultEnd + 1.0;
    s.add(Voice::TremoloStrings, rise, cue::creatureFlash - rise, 50, 0.6f);
    s.swell(Voice::TremoloStrings, rise, cue::creatureFlash, 0.1f, 1.0f);

    const std::array<Chord, 8> prog = {chords::Dm, chords::Dm, chords::Eb, chords::Eb,
                                       chords::Dm, chords::Dm, chords::C,  chords::A};
    const double full = cue::slideFlashes.front() - 0.9;  // the full beat from the first slide
    constexpr int kBars = 24;
    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& c = prog[bar % 8];
        const bool isFull = g.bars(bar) >= full;
        s.bassBar(g, bar, c, isFull ? "x.xx..x.x.x..x.x" : "x...x...x...x...", 0.7f);
        if (bar % 2 == 0) s.chord(Voice::Strings, g.bars(bar), 8 * g.beat, c, 0, 0.45f);
        if (isFull) s.arpeggio(Voice::Harp, g, bar * 4.0, 16, 0.25, c, 12, 0.4f);
        if (isFull && bar % 4 == 0) s.chord(Voice::Choir, g.bars(bar), 16 * g.beat, c, 12, 0.4f);
    }
    s.pattern(Voice::Kick, g, 0, kBars, "x.....x...x.....", 0.9f);
    s.pattern(Voice::Hat, g, 0, kBars, "x.x.x.x.x.x.x.xO", 0.3f);
    s.pattern(Voice::Snare, g, 6, kBars - 6, "........x.......", 0.8f);
    s.pattern(Voice::Hat, g, 6, kBars - 6, ".o.o.o.o.o.o.o.o", 0.25f);

    s.hit(cue::creatureFlash, 50);
    for (double t : cue::slideFlashes)
        s.hit(t, 50);
    // The beat ends on a crash and the chord rings into the tower.
    s.add(Voice::Crash, g.bars(kBars), 0.1, 60, 0.45f);
    s.chord(Voice::Strings, g.bars(kBars), 1.0, chords::Dm, 0, 0.4f);
}

}  // namespace musicgen
