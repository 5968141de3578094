#include <array>
#include <vector>

#include "tools/musicgen/score.h"

namespace musicgen {

// A low stroke opens the creature out of the vault's black; strings and a
// tremolo swell approach the first flash; then a half-time beat at 135.5 bpm,
// chosen so that every flash lies close to an eighth of the grid, with a hit
// on each flash: contrabass, strings, harp arpeggios and the choir over the
// drum kit, a fill at the end of every eight bars. The beat stops short of the
// tower, which comes in after a breath of silence.
void writeCreature(Score& s) {
    const Grid g{cue::creatureFlash, 60.0 / 135.5};
    s.section({"creature", cue::vaultEnd, cue::creatureEnd, cue::creatureFlash,
               cue::creatureEnd - 2.0, -16.5f});

    s.stroke(cue::vaultEnd, 38);
    s.chord(Voice::Strings, cue::vaultEnd, cue::creatureFlash - cue::vaultEnd, chords::Dm, 0, 0.5f);
    s.swell(Voice::Strings, cue::vaultEnd, cue::creatureFlash - 1.0, 0.3f, 1.0f);
    const double rise = cue::vaultEnd + 1.0;
    s.add(Voice::TremoloStrings, rise, cue::creatureFlash - rise, 50, 0.6f);
    s.swell(Voice::TremoloStrings, rise, cue::creatureFlash, 0.1f, 1.0f);

    const std::array<Chord, 8> prog = {chords::Dm, chords::Dm, chords::Eb, chords::Eb,
                                       chords::Dm, chords::Dm, chords::C,  chords::A};
    const double full = cue::slideFlashes.front() - 0.9;  // the full beat from the first slide
    constexpr int kBars = 24;
    std::vector<Chord> bars, fullBars;
    int firstFull = kBars;
    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& c = prog[bar % 8];
        const bool isFull = g.bars(bar) >= full;
        if (isFull && firstFull == kBars) firstFull = bar;
        bars.push_back(c);
        if (isFull) fullBars.push_back(c);
        s.bassBar(g, bar, c, isFull ? "x.xx..x.x.x..x.x" : "x...x...x...x...", 0.7f);
        if (isFull) s.arpeggio(Voice::Harp, g, bar * 4.0, 16, 0.25, c, 12, 0.4f);
    }
    s.held(Voice::Strings, g, 0, bars, 0, 0.45f);
    s.held(Voice::Choir, g, firstFull, fullBars, 12, 0.4f);
    s.pattern(Voice::Kick, g, 0, kBars, "x.....x...x.....", 0.9f);
    s.pattern(Voice::Hat, g, 0, kBars, "x.x.x.x.x.x.x.xO", 0.3f);
    s.pattern(Voice::Snare, g, 6, kBars - 6, "........x.......", 0.8f);
    s.pattern(Voice::Hat, g, 6, kBars - 6, ".o.o.o.o.o.o.o.o", 0.25f);
    // The fills that close each eight bars.
    for (int bar : {7, 15, 23})
        s.pattern(Voice::Tom, g, bar, 1, "..........x.x.xx", 0.55f, 45 + (bar / 8) * 2);

    s.hit(cue::creatureFlash, chords::Dm);
    for (double t : cue::slideFlashes)
        s.hit(t, prog[static_cast<int>((t - g.origin) / (4 * g.beat) + 0.02) % 8]);
    // The beat ends on a crash and the chord, then the breath before the tower.
    s.add(Voice::Crash, g.bars(kBars), 0.1, 60, 0.45f);
    s.chord(Voice::Strings, g.bars(kBars), 0.8, chords::Dm, 0, 0.4f);
}

}  // namespace musicgen
