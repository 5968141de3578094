#include <vector>

#include "tools/musicgen/score.h"

namespace musicgen {

// Out of the ghost's fog a cymbal swells into a crash; harp arpeggios build
// over strings and a kick, tremolo strings swell into the first flash, then
// the full groove: contrabass, harp, strings and choir, tubular bells high
// up, the drum kit, a fill before each later flash. At 141.2 bpm the later
// flashes fall within a few hundredths of a second of the grid.
void writeSpheres(Score& s) {
    const Grid g{cue::sphereFlashes.front(), 0.425};
    s.section({"spheres", cue::ghostEnd, cue::spheresEnd, cue::ghostEnd + 1.0,
               cue::spheresEnd - 0.5, -15.0f});

    // The cymbal swell: a soft roll growing into the crash at the hand-over.
    for (int k = 0; k < 16; ++k)
        s.add(Voice::Crash, cue::ghostEnd - 2.0 + k * 0.12, 0.05, 60, 0.08f + 0.02f * k);
    s.accent(cue::ghostEnd);
    s.strike(cue::ghostEnd, Voice::Crash, 60, 0.6f, 0.1);
    s.strike(cue::ghostEnd, Voice::Contrabass, 38, 0.7f, 1.0);

    const std::vector<Chord> prog = {chords::Dm, chords::Dm, chords::Bb, chords::C};
    // Build: bars -5 to -1, the arpeggio opening, a kick from bar -4.
    std::vector<Chord> build;
    for (int bar = -5; bar < 0; ++bar) {
        const float rise = static_cast<float>(bar + 5) / 4.0f;
        const Chord& c = prog[(bar + 8) % 4];
        build.push_back(c);
        s.arpeggio(Voice::Harp, g, bar * 4.0, 16, 0.25, c, 12, 0.35f + 0.3f * rise);
    }
    s.held(Voice::Strings, g, -5, build, 0, 0.45f);
    s.pattern(Voice::Kick, g, -4, 3, "x...x...x...x...", 0.65f);
    s.pattern(Voice::Snare, g, -1, 1, "x.x.x.x.xxxxxxxx", 0.6f);
    const double rise = g.bars(-2);
    s.add(Voice::TremoloStrings, rise, g.bars(-1) - rise, 62, 0.6f);  // Bb
    s.add(Voice::TremoloStrings, g.bars(-1), cue::sphereFlashes.front() - g.bars(-1), 60, 0.6f);
    s.swell(Voice::TremoloStrings, rise, cue::sphereFlashes.front(), 0.1f, 1.0f);

    constexpr int kBars = 12;  // then a fill into the last flash
    std::vector<Chord> bars;
    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& c = prog[bar % 4];
        bars.push_back(c);
        s.bassBar(g, bar, c, "x.x...x.x.x...x.", 0.75f);
        s.arpeggio(Voice::Harp, g, bar * 4.0, 16, 0.25, c, 12, 0.4f);
        if (bar % 4 >= 2) s.arpeggio(Voice::Bells, g, bar * 4.0, 4, 1.0, c, 24, 0.35f);
    }
    s.held(Voice::Strings, g, 0, bars, 0, 0.45f);
    s.held(Voice::Choir, g, 0, bars, 12, 0.4f);
    s.pattern(Voice::Kick, g, 0, kBars, "x...x...x...x...", 0.9f);
    s.pattern(Voice::Clap, g, 0, kBars, "....x.......x...", 0.65f);
    s.pattern(Voice::Hat, g, 0, kBars, "o.x.o.x.o.x.o.xO", 0.35f);
    for (int bar : {3, 7})
        s.pattern(Voice::Tom, g, bar, 1, "..........x.x.xx", 0.5f, 47);
    s.pattern(Voice::Snare, g, kBars - 1, 1, "............xxxx", 0.55f);

    for (double t : cue::sphereFlashes)
        s.hit(t, 50);
    s.chord(Voice::Strings, cue::sphereFlashes.back(), 0.8, chords::Dm, 0, 0.45f);
}

}  // namespace musicgen
