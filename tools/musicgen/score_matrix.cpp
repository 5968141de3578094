#include "tools/musicgen/rng.h"
#include "tools/musicgen/score.h"

namespace musicgen {

// Ten tense seconds: a bell tolls, the organ holds a cluster (the flat second
// against the root), low timpani pulse, celesta blips in the Phrygian mode
// and tremolo strings rise into the city.
void writeMatrix(Score& s) {
    const Grid g{cue::waterEnd, 0.5};
    s.section(
        {"matrix", cue::waterEnd, cue::matrixEnd, cue::waterEnd + 0.5, cue::matrixFade, -19.0f});

    s.toll(cue::waterEnd, 50);
    for (int p : {50, 51, 57, 62})
        s.add(Voice::Organ, cue::waterEnd, cue::matrixEnd - cue::waterEnd - 0.5, p, 0.5f);
    for (double beat = 0.0; beat < 20.0; beat += 2.0)
        s.add(Voice::Timpani, g.at(beat), 0.5, 38, 0.5f);
    Rng rng(288);
    static constexpr int kPhrygian[] = {74, 75, 77, 79, 81, 82, 84, 86, 87};
    for (double beat = 0.0; beat < 19.5; beat += 0.25) {
        if (rng.uniform() > 0.28) continue;
        const int pitch = kPhrygian[rng.below(9)] + (rng.uniform() < 0.3 ? 12 : 0);
        s.add(Voice::Celesta, g.at(beat), 0.1, pitch,
              0.4f + 0.25f * static_cast<float>(rng.uniform()));
    }
    s.pattern(Voice::Hat, g, 1, 4, "..o...o.....o..o", 0.25f);
    const double rise = cue::matrixFade - 1.5;
    s.add(Voice::TremoloStrings, rise, cue::matrixEnd - rise, 50, 0.6f);
    s.add(Voice::TremoloStrings, rise, cue::matrixEnd - rise, 62, 0.6f);
    s.swell(Voice::TremoloStrings, rise, cue::matrixEnd, 0.1f, 1.0f);
}

}  // namespace musicgen
