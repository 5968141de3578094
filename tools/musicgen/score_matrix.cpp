#include "tools/musicgen/rng.h"
#include "tools/musicgen/score.h"

namespace musicgen {

// Ten tense seconds: a low stroke, the organ holds a cluster (the flat second
// against the root, meant), low timpani pulse, celesta blips in the Phrygian
// mode that pour down when the glyph rain starts, and tremolo strings rise
// into the city.
void writeMatrix(Score& s) {
    const Grid g{cue::waterEnd, 0.5};
    s.section(
        {"matrix", cue::waterEnd, cue::matrixEnd, cue::waterEnd + 0.5, cue::matrixFade, -23.0f});
    s.meantClash(cue::waterEnd, cue::matrixEnd, "the organ's cluster, D against Eb");

    s.stroke(cue::waterEnd, 38);
    for (int p : {50, 51, 57, 62})
        s.add(Voice::Organ, cue::waterEnd, cue::matrixEnd - cue::waterEnd - 0.5, p, 0.5f);
    s.swell(Voice::Organ, cue::waterEnd, cue::matrixEnd - 0.5, 0.5f, 1.0f);
    for (double beat = 0.0; beat < 20.0; beat += 2.0) {
        if (g.at(beat) != cue::matrixZoom) s.add(Voice::Timpani, g.at(beat), 0.5, 38, 0.5f);
    }
    // The panel's zoom: the pulse's stroke struck harder, with the taiko.
    s.accent(cue::matrixZoom);
    s.strike(cue::matrixZoom, Voice::Timpani, 38, 0.8f, 0.5);
    s.strike(cue::matrixZoom, Voice::Taiko, 36, 0.5f, 0.5);
    Rng rng(288);
    static constexpr int kPhrygian[] = {74, 75, 77, 79, 81, 82, 84, 86, 87};
    for (double beat = 0.0; beat < 19.5; beat += 0.25) {
        const bool raining = g.at(beat) >= cue::matrixRain;
        if (rng.uniform() > (raining ? 0.5 : 0.2)) continue;
        if (g.at(beat) > cue::matrixRain - 0.3 && g.at(beat) < cue::matrixRain + 0.2) continue;
        const int pitch = kPhrygian[rng.below(9)] + (rng.uniform() < 0.3 ? 12 : 0);
        s.add(Voice::Celesta, g.at(beat), 0.1, pitch,
              0.4f + 0.25f * static_cast<float>(rng.uniform()));
    }
    // The rain: a falling run from the top, struck at its first glyph.
    s.accent(cue::matrixRain);
    static constexpr int kRun[] = {98, 94, 93, 91, 89, 87, 86, 82, 81, 79};
    for (int k = 0; k < 10; ++k)
        s.strike(cue::matrixRain + 0.09 * k, Voice::Celesta, kRun[k], 0.7f - 0.03f * k, 0.3);
    s.strike(cue::matrixRain, Voice::Bells, 86, 0.5f, 2.0);
    s.pattern(Voice::Hat, g, 1, 4, "..o...o.....o..o", 0.25f);
    const double rise = cue::matrixFade - 1.5;
    s.add(Voice::TremoloStrings, rise, cue::matrixEnd - rise, 50, 0.6f);
    s.add(Voice::TremoloStrings, rise, cue::matrixEnd - rise, 62, 0.6f);
    s.swell(Voice::TremoloStrings, rise, cue::matrixEnd, 0.1f, 1.0f);
}

}  // namespace musicgen
