#include <algorithm>
#include <array>
#include <cmath>

#include "tools/musicgen/rng.h"
#include "tools/musicgen/score.h"

namespace musicgen {
namespace {

constexpr int kKey = 2;  // G major: the first scene out of D minor
const std::array<Chord, 4> kProg = {transposed(chords::F, kKey), transposed(chords::C, kKey),
                                    transposed(chords::Dm, kKey), transposed(chords::Bb, kKey)};

}  // namespace

// Lighter, in G major (G D Em C): celesta droplets before the beat, harp and
// tubular bells high up, strings, a soft beat, the tune on the celesta; a
// bright hit on each flash and a glint on each greeting, a tone of the chord
// that sounds, well under the hits; all falls away with the closing fade and
// a low fifth on the organ carries the black into the matrix.
void writeWater(Score& s) {
    const Grid g{cue::waterFlashes.front(), 0.5};  // 120 bpm; all flashes but one lie on beats
    s.section({"water", cue::spheresEnd, cue::waterEnd, cue::waterFlashes.front(),
               cue::waterClosingFade - 1.0, -19.0f});

    // Droplets before the beat.
    Rng rng(247);
    for (double beat = -12.0; beat < 0.0; beat += 0.5) {
        if (rng.uniform() < 0.45) continue;
        static constexpr int kNotes[] = {79, 83, 86, 88, 91, 95};  // G B D E, no half steps
        s.add(Voice::Celesta, g.at(beat), 1.0, kNotes[rng.below(6)], 0.4f);
    }
    s.chord(Voice::Strings, cue::spheresEnd + 0.6, g.at(0) - cue::spheresEnd, kProg[0], 12, 0.45f);

    constexpr int kBars = 17;  // then the fade
    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& c = kProg[bar % 4];
        s.chord(Voice::Strings, g.bars(bar), 4 * g.beat, c, 12, 0.4f);
        s.arpeggio(Voice::Harp, g, bar * 4.0, 8, 0.5, c, 24, 0.3f);
        s.bassBar(g, bar, c, "x.......x...x...", 0.5f);
        if (bar % 2 == 1) s.arpeggio(Voice::Bells, g, bar * 4.0, 4, 1.0, c, 24, 0.25f);
    }
    for (Voice v : {Voice::Strings, Voice::Harp, Voice::Contrabass, Voice::Bells})
        s.swell(v, cue::waterClosingFade, cue::waterLastPicture, 1.0f, 0.0f);
    s.pattern(Voice::Kick, g, 0, 16, "x.......x.......", 0.7f);
    s.pattern(Voice::Hat, g, 0, 16, "ooxooxooooxooxoo", 0.22f);
    s.pattern(Voice::Clap, g, 2, 14, "....x.......x...", 0.4f);
    for (int bar : {7, 15})
        s.pattern(Voice::Snare, g, bar, 1, "..........o.o.oo", 0.4f);
    const std::vector<Tone> tune = {{81, 0, 1},     {79, 1, 1}, {77, 2, 2}, {76, 4, 1.5},
                                    {72, 5.5, 0.5}, {74, 6, 2}, {72, 8, 1}, {74, 9, 1},
                                    {77, 10, 2},    {74, 12, 4}};
    s.melody(Voice::Celesta, g, 16.0, tune, 0.5f, kKey);
    s.melody(Voice::Celesta, g, 48.0, tune, 0.5f, kKey);

    auto chordAt = [&](double t) -> const Chord& {
        const int bar = static_cast<int>(std::floor((t - g.origin) / (4 * g.beat) + 0.02));
        return kProg[std::clamp(bar, 0, kBars - 1) % 4];
    };
    for (double t : cue::waterFlashes)
        s.hit(t, chordAt(t), 1.0f);
    // Each greeting fades in on a glint high over the mix: a tone of the chord
    // of its bar, two or three octaves up, one that the next chord keeps when
    // the bell rings into it.
    constexpr double kRing = 1.5;
    for (std::size_t i = 0; i < cue::greetings.size(); ++i) {
        const double t = cue::greetings[i];
        const Chord& c = chordAt(t);
        const Chord& next = chordAt(t + kRing);
        int tone = c.tones[0];
        for (std::size_t k = 0; k < 4; ++k) {
            const int candidate = c.tones[(i + k) % 4];
            const bool kept = std::any_of(next.tones.begin(), next.tones.end(),
                                          [&](int p) { return (p - candidate) % 12 == 0; });
            if (kept) {
                tone = candidate;
                break;
            }
        }
        const int pitch = tone + (i % 2 == 0 ? 36 : 24);
        s.accent(t);
        s.strike(t, Voice::Bells, pitch, 0.2f, kRing);
        s.strike(t, Voice::Celesta, pitch, 0.25f, 0.5);
    }
    // The black: the organ's low fifth, very soft, from the fade into the matrix.
    const double black = cue::waterClosingFade + 2.0;
    for (int p : {43, 50})
        s.add(Voice::Organ, black, cue::waterEnd + 0.3 - black, p, 0.4f);
    s.swell(Voice::Organ, black, cue::waterLastPicture, 0.0f, 0.3f);
}

}  // namespace musicgen
