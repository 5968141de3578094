#include <array>

#include "tools/musicgen/score.h"

namespace musicgen {

// A build from 210, then the full groove from the hit at 219.2. At 141.2 bpm
// the later hits fall within a few hundredths of a second of the grid.
void writeSpheres(Score& s) {
    const Grid g{219.2, 0.425};
    s.section({"spheres", 210.0, 240.4, 211.0, 239.9, -17.0f});
    s.echoTime(210.0, 0.75 * g.beat);

    const std::array<Chord, 4> prog = {chords::Dm, chords::Dm, chords::Bb, chords::C};
    // Build: bars -5 to -1 (from 210.7), the arpeggio opening, a kick from bar -4.
    for (int bar = -5; bar < 0; ++bar) {
        const float rise = (bar + 5) / 4.0f;
        const Chord& c = prog[(bar + 8) % 4];
        s.arpeggio(Voice::Pluck, g, bar * 4.0, 16, 0.25, c, 12, 0.3f + 0.25f * rise,
                   0.1f + 0.5f * rise, 0.3f);
        if (bar % 2 != 0)
            s.padChord(Voice::Pad, g.bars(bar), 8 * g.beat, c, 0, 0.45f, 0.2f + 0.2f * rise, 1.0f,
                       0.6f);
    }
    s.pattern(Voice::Kick, g, -4, 3, "x...x...x...x...", 0.65f);
    s.pattern(Voice::Snare, g, -1, 1, "x.x.x.x.xxxxxxxx", 0.6f);
    s.add(Voice::Riser, 215.2, 4.0, 50, 0.55f).bright = 0.6f;

    constexpr int kBars = 12;  // to 239.6, then a fill into the hit at 240.0
    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& c = prog[bar % 4];
        s.bassBar(g, bar, c, "..x...x...x...x.", 0.8f, 0.55f);
        s.bassBar(g, bar, c, "o...o...o...o...", 0.5f, 0.3f);
        s.arpeggio(Voice::Pluck, g, bar * 4.0, 16, 0.25, c, 12, 0.35f, 0.6f, 0.3f);
        if (bar % 2 == 0) {
            s.padChord(Voice::Pad, g.bars(bar), 8 * g.beat, c, 0, 0.45f, 0.45f, 0.2f, 0.7f);
            s.padChord(Voice::Choir, g.bars(bar), 8 * g.beat, c, 12, 0.25f, 0.5f, 0.3f, 0.7f);
        }
        if (bar % 4 == 2) s.arpeggio(Voice::Bell, g, bar * 4.0, 8, 1.0, c, 24, 0.3f, 0.5f, 0.35f);
    }
    s.pattern(Voice::Kick, g, 0, kBars, "x...x...x...x...", 0.9f);
    s.pattern(Voice::Clap, g, 0, kBars, "....x.......x...", 0.7f);
    s.pattern(Voice::Hat, g, 0, kBars, "o.x.o.x.o.x.o.xO", 0.35f);
    s.pattern(Voice::Snare, g, kBars - 1, 1, "............xxxx", 0.55f);

    for (double t : {219.2, 226.0, 233.0, 240.0})
        s.hit(t, 50);
    s.padChord(Voice::Pad, 240.0, 0.8, chords::Dm, 0, 0.45f, 0.4f, 0.01f, 1.0f);
}

}  // namespace musicgen
