#include <array>

#include "tools/musicgen/score.h"

namespace musicgen {

// A bell tolls, harp arpeggios build over strings and a kick, tremolo strings
// swell into the first flash, then the full groove: contrabass, harp, strings
// and choir, tubular bells high up, the drum kit. At 141.2 bpm the later
// flashes fall within a few hundredths of a second of the grid.
void writeSpheres(Score& s) {
    const Grid g{cue::sphereFlashes.front(), 0.425};
    s.section({"spheres", cue::ghostEnd, cue::spheresEnd, cue::ghostEnd + 1.0,
               cue::spheresEnd - 0.5, -17.0f});

    s.toll(cue::ghostEnd, 62);
    const std::array<Chord, 4> prog = {chords::Dm, chords::Dm, chords::Bb, chords::C};
    // Build: bars -5 to -1, the arpeggio opening, a kick from bar -4.
    for (int bar = -5; bar < 0; ++bar) {
        const float rise = static_cast<float>(bar + 5) / 4.0f;
        const Chord& c = prog[(bar + 8) % 4];
        s.arpeggio(Voice::Harp, g, bar * 4.0, 16, 0.25, c, 12, 0.35f + 0.3f * rise);
        if (bar % 2 != 0) s.chord(Voice::Strings, g.bars(bar), 8 * g.beat, c, 0, 0.45f);
    }
    s.pattern(Voice::Kick, g, -4, 3, "x...x...x...x...", 0.65f);
    s.pattern(Voice::Snare, g, -1, 1, "x.x.x.x.xxxxxxxx", 0.6f);
    const double rise = g.bars(-2);
    s.add(Voice::TremoloStrings, rise, cue::sphereFlashes.front() - rise, 62, 0.6f);
    s.swell(Voice::TremoloStrings, rise, cue::sphereFlashes.front(), 0.1f, 1.0f);

    constexpr int kBars = 12;  // then a fill into the last flash
    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& c = prog[bar % 4];
        s.bassBar(g, bar, c, "x.x...x.x.x...x.", 0.75f);
        s.arpeggio(Voice::Harp, g, bar * 4.0, 16, 0.25, c, 12, 0.4f);
        if (bar % 2 == 0) {
            s.chord(Voice::Strings, g.bars(bar), 8 * g.beat, c, 0, 0.45f);
            s.chord(Voice::Choir, g.bars(bar), 8 * g.beat, c, 12, 0.4f);
        }
        if (bar % 4 == 2) s.arpeggio(Voice::Bells, g, bar * 4.0, 8, 1.0, c, 24, 0.35f);
    }
    s.pattern(Voice::Kick, g, 0, kBars, "x...x...x...x...", 0.9f);
    s.pattern(Voice::Clap, g, 0, kBars, "....x.......x...", 0.65f);
    s.pattern(Voice::Hat, g, 0, kBars, "o.x.o.x.o.x.o.xO", 0.35f);
    s.pattern(Voice::Snare, g, kBars - 1, 1, "............xxxx", 0.55f);

    for (double t : cue::sphereFlashes)
        s.hit(t, 50);
    s.chord(Voice::Strings, cue::sphereFlashes.back(), 0.8, chords::Dm, 0, 0.45f);
}

}  // namespace musicgen
