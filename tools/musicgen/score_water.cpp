#include <array>

#include "tools/musicgen/rng.h"
#include "tools/musicgen/score.h"

namespace musicgen {

// Lighter: the relative major's colours (F C Dm Bb), bells and echoing plucks
// high up, a soft beat; bright hits on the greetings; fading out 280 to 285.
void writeWater(Score& s) {
    const Grid g{247.0, 0.5};  // 120 bpm; all hits but 268.2 lie on beats
    s.section({"water", 240.4, 287.0, 247.0, 279.0, -17.0f});
    s.echoTime(240.4, 0.75 * g.beat);

    // Droplets before the beat.
    Rng rng(247);
    for (double beat = -12.0; beat < 0.0; beat += 0.5) {
        if (rng.uniform() < 0.45) continue;
        static constexpr float kNotes[] = {81, 84, 86, 88, 89, 93};
        Note drop;
        drop.voice = Voice::Bell;
        drop.start = g.at(beat);
        drop.length = 1.0;
        drop.pitch = kNotes[rng.below(6)];
        drop.velocity = 0.3f;
        drop.bright = 0.2f;
        drop.pan = rng.bipolar() * 0.7f;
        drop.echo = 0.45f;
        drop.reverb = 0.6f;
        s.add(drop);
    }
    s.padChord(Voice::Pad, 241.0, 6.0, chords::F, 12, 0.45f, 0.35f, 2.0f, 1.0f);

    const std::array<Chord, 4> prog = {chords::F, chords::C, chords::Dm, chords::Bb};
    constexpr int kBars = 17;  // to 281, then the fade
    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& c = prog[bar % 4];
        const float fade = bar < 16 ? 1.0f : 0.6f;
        s.padChord(Voice::Pad, g.bars(bar), 4 * g.beat, c, 12, 0.4f * fade, 0.45f, 0.3f,
                   bar == kBars - 1 ? 2.0f : 0.8f);
        s.arpeggio(Voice::Pluck, g, bar * 4.0, 16, 0.5, c, 24, 0.25f * fade, 0.35f, 0.45f);
        s.bassBar(g, bar, c, "x.......x...x...", 0.55f * fade, 0.2f);
        if (bar % 2 == 1)
            s.arpeggio(Voice::Bell, g, bar * 4.0, 4, 1.0, c, 24, 0.3f * fade, 0.4f, 0.4f);
    }
    s.pattern(Voice::Kick, g, 0, 16, "x.......x.......", 0.7f);
    s.pattern(Voice::Hat, g, 0, 16, "ooxooxooooxooxoo", 0.22f);
    s.pattern(Voice::Clap, g, 2, 14, "....x.......x...", 0.4f);
    const std::vector<Tone> tune = {{81, 0, 1},     {79, 1, 1}, {77, 2, 2}, {76, 4, 1.5},
                                    {72, 5.5, 0.5}, {74, 6, 2}, {72, 8, 1}, {74, 9, 1},
                                    {77, 10, 2},    {74, 12, 4}};
    s.melody(Voice::Keys, g, 16.0, tune, 0.45f, 0, 0.45f, 0.5f, 0.5f);
    s.melody(Voice::Keys, g, 40.0, tune, 0.45f, 0, 0.45f, 0.5f, 0.5f);

    for (double t : {247.0, 250.0, 254.5, 261.0, 268.2, 270.0, 272.0, 275.0})
        s.hit(t, 53, 0.8f);
}

}  // namespace musicgen
