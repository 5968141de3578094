#include <array>
#include <vector>

#include "tools/musicgen/score.h"

namespace musicgen {

// Twelve bars that build from a lone harp arpeggio to strings, choir, full
// drums, a snare roll and swelling tremolo strings on the tones of each bar's
// chord; the last bar leaves the kick out and the hit of the white flash
// lands in the room it leaves.
void writeTitle(Score& s) {
    const Grid g{cue::titleCaption, (cue::titleFlash - cue::titleCaption) / 48.0};  // 125.2 bpm
    const double vault = cue::titleFlash + 0.25;
    s.section({"title", cue::introEnd, vault, cue::introEnd + 1.0, cue::titleFlash - 0.1, -19.0f});

    s.toll(cue::titleCaption, 62);
    const std::vector<Chord> bars = {chords::Dm, chords::Dm, chords::Bb, chords::Bb,
                                     chords::Gm, chords::Gm, chords::A,  chords::A,
                                     chords::Dm, chords::Bb, chords::Gm, chords::A};
    for (int bar = 0; bar < 12; ++bar) {
        const float rise = static_cast<float>(bar) / 11.0f;
        const Chord& c = bars[bar];
        s.arpeggio(Voice::Harp, g, bar * 4.0, 16, 0.25, c, 12, 0.35f + 0.4f * rise);
        if (bar % 2 == 0 || bar >= 8) {
            const double length = (bar >= 8 ? 1 : 2) * 4.0 * g.beat;
            s.chord(Voice::Strings, g.bars(bar), length, c, 0, 0.35f + 0.35f * rise);
        }
        if (bar >= 8) s.chord(Voice::Choir, g.bars(bar), 4.0 * g.beat, c, 12, 0.4f + 0.3f * rise);
        if (bar >= 2) s.bassBar(g, bar, c, "x.x.x.x.x.x.x.x.", 0.45f + 0.3f * rise);
        // The tremolo rise: the chord's third and fifth, an octave up.
        if (bar >= 8) {
            const double length = bar == 11 ? cue::titleFlash - g.bars(bar) : 4.0 * g.beat;
            s.add(Voice::TremoloStrings, g.bars(bar), length, c.tones[1] + 12, 0.7f);
            s.add(Voice::TremoloStrings, g.bars(bar), length, c.tones[2] + 12, 0.7f);
        }
    }
    s.pattern(Voice::Kick, g, 4, 3, "x...x...x...x...", 0.75f);
    s.pattern(Voice::Snare, g, 7, 1, "............x.xx", 0.5f);
    s.pattern(Voice::Kick, g, 8, 3, "x...x...x...x..x", 0.9f);
    s.pattern(Voice::Hat, g, 6, 6, "..x...x...x...x.", 0.35f);
    s.pattern(Voice::Snare, g, 8, 2, "....x.......x...", 0.7f);
    s.pattern(Voice::Snare, g, 10, 1, "x.x.x.x.x.x.x.x.", 0.55f);
    s.pattern(Voice::Snare, g, 11, 1, "xxxxxxxxxxxxxxxx", 0.5f);
    s.swell(Voice::TremoloStrings, g.bars(8), cue::titleFlash, 0.2f, 1.0f);
    s.hit(cue::titleFlash, 62, 1.0f);
}

}  // namespace musicgen
