#include <array>

#include "tools/musicgen/score.h"

namespace musicgen {

// A half-time beat at 135.5 bpm, chosen so that every flash lies close to an
// eighth of the grid; a hit on each flash.
void writeCreature(Score& s) {
    const Grid g{112.0, 60.0 / 135.5};
    s.section({"creature", 107.0, 156.0, 112.0, 154.0, -17.0f});
    s.echoTime(107.0, 0.75 * g.beat);

    // Five seconds of approach: a swelling chord and a riser into the first flash.
    s.padChord(Voice::Pad, 107.0, 5.0, chords::Dm, 0, 0.5f, 0.2f, 3.0f, 1.0f);
    Note riser;
    riser.voice = Voice::Riser;
    riser.start = 108.0;
    riser.length = 4.0;
    riser.pitch = 50;
    riser.velocity = 0.55f;
    riser.bright = 0.5f;
    s.add(riser);

    const std::array<Chord, 8> prog = {chords::Dm, chords::Dm, chords::Eb, chords::Eb,
                                       chords::Dm, chords::Dm, chords::C,  chords::A};
    constexpr int kBars = 24;
    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& c = prog[bar % 8];
        const bool full = g.bars(bar) >= 122.0;
        s.bassBar(g, bar, c, full ? "x.xx..x.x.x..x.x" : "x...x...x...x...", 0.75f,
                  full ? 0.5f : 0.25f);
        if (bar % 2 == 0)
            s.padChord(Voice::Pad, g.bars(bar), 8 * g.beat, c, 0, 0.45f, full ? 0.35f : 0.2f, 0.3f,
                       0.8f);
        if (full) s.arpeggio(Voice::Pluck, g, bar * 4.0, 16, 0.25, c, 12, 0.35f, 0.55f, 0.3f);
        if (full && bar % 4 == 0)
            s.padChord(Voice::Choir, g.bars(bar), 16 * g.beat, c, 12, 0.3f, 0.3f, 0.8f, 1.0f);
    }
    s.pattern(Voice::Kick, g, 0, kBars, "x.....x...x.....", 0.9f);
    s.pattern(Voice::Hat, g, 0, kBars, "x.x.x.x.x.x.x.xO", 0.3f);
    s.pattern(Voice::Snare, g, 6, kBars - 6, "........x.......", 0.8f);
    s.pattern(Voice::Hat, g, 6, kBars - 6, ".o.o.o.o.o.o.o.o", 0.25f);

    for (double t :
         {112.0, 122.9, 125.9, 128.4, 131.5, 134.1, 137.0, 139.9, 142.6, 145.4, 148.1, 150.7}) {
        s.hit(t, 50);
    }
    // The beat ends on a crash at 154.5 and the chord rings into the tower.
    s.add(Voice::Crash, g.bars(kBars), 0.1, 60, 0.45f).reverb = 0.4f;
    s.padChord(Voice::Pad, g.bars(kBars), 1.0, chords::Dm, 0, 0.4f, 0.25f, 0.01f, 1.0f);
}

}  // namespace musicgen
