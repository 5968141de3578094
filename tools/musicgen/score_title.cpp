#include <array>

#include "tools/musicgen/score.h"

namespace musicgen {

// Twelve bars that build from a lone arpeggio to full drums, a snare roll and a
// riser, cut off by the hit of the white flash at 57.
void writeTitle(Score& s) {
    const Grid g{34.0, 23.0 / 48.0};  // 125.2 bpm: bar 12 falls on 57.0
    s.section({"title", 34.0, 57.25, 35.0, 56.9, -17.0f});
    s.echoTime(34.0, 0.75 * g.beat);

    s.add(Voice::Boom, 34.0, 0.1, 30, 0.5f).reverb = 0.4f;
    const std::array<Chord, 12> bars = {chords::Dm, chords::Dm, chords::Bb, chords::Bb,
                                        chords::Gm, chords::Gm, chords::A,  chords::A,
                                        chords::Dm, chords::Bb, chords::Gm, chords::A};
    for (int bar = 0; bar < 12; ++bar) {
        const float rise = bar / 11.0f;
        const Chord& c = bars[bar];
        s.arpeggio(Voice::Pluck, g, bar * 4.0, 16, 0.25, c, 12, 0.35f + 0.3f * rise,
                   0.1f + 0.8f * rise, 0.25f);
        if (bar % 2 == 0 || bar >= 8) {
            const double length = (bar >= 8 ? 1 : 2) * 4.0 * g.beat;
            s.padChord(Voice::Pad, g.bars(bar), length, c, 0, 0.4f + 0.3f * rise,
                       0.2f + 0.5f * rise, 0.6f, 0.8f);
        }
        if (bar >= 8)
            s.padChord(Voice::Choir, g.bars(bar), 4.0 * g.beat, c, 12, 0.3f + 0.2f * rise, 0.5f,
                       0.3f, 0.6f);
        if (bar >= 2)
            s.bassBar(g, bar, c, "x.x.x.x.x.x.x.x.", 0.5f + 0.3f * rise, 0.2f + 0.5f * rise);
    }
    s.pattern(Voice::Kick, g, 4, 4, "x...x...x...x...", 0.75f);
    s.pattern(Voice::Kick, g, 8, 4, "x...x...x...x..x", 0.9f);
    s.pattern(Voice::Hat, g, 6, 6, "..x...x...x...x.", 0.35f);
    s.pattern(Voice::Snare, g, 8, 2, "....x.......x...", 0.7f);
    s.pattern(Voice::Snare, g, 10, 1, "x.x.x.x.x.x.x.x.", 0.55f);
    s.pattern(Voice::Snare, g, 11, 1, "xxxxxxxxxxxxxxxx", 0.7f);

    Note riser;
    riser.voice = Voice::Riser;
    riser.start = g.bars(8);
    riser.length = 57.0 - riser.start;
    riser.pitch = 50;
    riser.velocity = 0.7f;
    riser.reverb = 0.3f;
    riser.bright = 0.8f;
    s.add(riser);
    s.hit(57.0, 50, 1.2f);
}

}  // namespace musicgen
