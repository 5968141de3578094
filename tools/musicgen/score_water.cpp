#include <algorithm>
#include <array>

#include "tools/musicgen/rng.h"
#include "tools/musicgen/score.h"

namespace musicgen {

// Lighter: the relative major's colours (F C Dm Bb), celesta droplets before
// the beat, harp and tubular bells high up, strings, a soft beat, the tune on
// the celesta; a bright hit on each flash and a chime on each greeting; all
// falls away with the closing fade.
void writeWater(Score& s) {
    const Grid g{cue::waterFlashes.front(), 0.5};  // 120 bpm; all flashes but one lie on beats
    s.section({"water", cue::spheresEnd, cue::waterEnd, cue::waterFlashes.front(),
               cue::waterClosingFade - 1.0, -17.0f});

    // Droplets before the beat.
    Rng rng(247);
    for (double beat = -12.0; beat < 0.0; beat += 0.5) {
        if (rng.uniform() < 0.45) continue;
        static constexpr int kNotes[] = {81, 84, 86, 88, 89, 93};
        s.add(Voice::Celesta, g.at(beat), 1.0, kNotes[rng.below(6)], 0.4f);
    }
    s.chord(Voice::Strings, cue::spheresEnd + 0.6, g.at(0) - cue::spheresEnd, chords::F, 12, 0.45f);

    const std::array<Chord, 4> prog = {chords::F, chords::C, chords::Dm, chords::Bb};
    constexpr int kBars = 17;  // then the fade
    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& c = prog[bar % 4];
        s.chord(Voice::Strings, g.bars(bar), 4 * g.beat, c, 12, 0.4f);
        s.arpeggio(Voice::Harp, g, bar * 4.0, 16, 0.5, c, 24, 0.3f);
        s.bassBar(g, bar, c, "x.......x...x...", 0.5f);
        if (bar % 2 == 1) s.arpeggio(Voice::Bells, g, bar * 4.0, 4, 1.0, c, 24, 0.3f);
    }
    for (Voice v : {Voice::Strings, Voice::Harp, Voice::Contrabass, Voice::Bells})
        s.swell(v, cue::waterClosingFade, cue::waterLastPicture, 1.0f, 0.0f);
    s.pattern(Voice::Kick, g, 0, 16, "x.......x.......", 0.7f);
    s.pattern(Voice::Hat, g, 0, 16, "ooxooxooooxooxoo", 0.22f);
    s.pattern(Voice::Clap, g, 2, 14, "....x.......x...", 0.4f);
    const std::vector<Tone> tune = {{81, 0, 1},     {79, 1, 1}, {77, 2, 2}, {76, 4, 1.5},
                                    {72, 5.5, 0.5}, {74, 6, 2}, {72, 8, 1}, {74, 9, 1},
                                    {77, 10, 2},    {74, 12, 4}};
    s.melody(Voice::Celesta, g, 16.0, tune, 0.5f);
    s.melody(Voice::Celesta, g, 40.0, tune, 0.5f);

    for (double t : cue::waterFlashes)
        s.hit(t, 53, 0.7f);
    // Each greeting fades in on a chime, a glint high over the mix; one that
    // comes just after a flash tolls over the flash's tail.
    static constexpr int kChimes[] = {84, 88, 89, 91, 93};
    for (std::size_t i = 0; i < cue::greetings.size(); ++i) {
        const double t = cue::greetings[i];
        const bool afterFlash = std::any_of(cue::waterFlashes.begin(), cue::waterFlashes.end(),
                                            [&](double f) { return t > f && t - f < 0.6; });
        if (afterFlash) {
            s.toll(t, kChimes[i % 5] - 12);
        } else {
            s.accent(t);
        }
        s.strike(t, Voice::Bells, kChimes[i % 5], 0.8f, 1.5);
        s.strike(t, Voice::Celesta, kChimes[i % 5], 0.8f, 0.5);
    }
}

}  // namespace musicgen
