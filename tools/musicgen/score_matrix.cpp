#include "tools/musicgen/rng.h"
#include "tools/musicgen/score.h"

namespace musicgen {

// Ten tense seconds: a clashing pad (the flat second against the root), a sub
// pulse, random blips in the Phrygian mode and a riser into the city.
void writeMatrix(Score& s) {
    const Grid g{287.0, 0.5};
    s.section({"matrix", 287.0, 297.0, 287.5, 295.0, -19.0f});
    s.echoTime(287.0, 0.375);

    for (float p : {50.0f, 51.0f, 57.0f, 62.0f}) {
        Note n;
        n.voice = Voice::Pad;
        n.start = 287.0;
        n.length = 9.5;
        n.pitch = p;
        n.velocity = 0.3f;
        n.bright = 0.15f;
        n.attack = 0.8f;
        n.release = 0.5f;
        n.reverb = 0.4f;
        n.pan = (p - 56.0f) / 8.0f;
        s.add(n);
    }
    for (double beat = 0.0; beat < 20.0; beat += 2.0) {
        Note thud;
        thud.voice = Voice::Kick;
        thud.start = g.at(beat);
        thud.velocity = 0.6f;
        thud.bright = 0.0f;
        thud.release = 0.4f;
        s.add(thud);
    }
    Rng rng(288);
    static constexpr float kPhrygian[] = {74, 75, 77, 79, 81, 82, 84, 86, 87};
    for (double beat = 0.0; beat < 19.5; beat += 0.25) {
        if (rng.uniform() > 0.28) continue;
        Note blip;
        blip.voice = Voice::Blip;
        blip.start = g.at(beat);
        blip.length = 0.05;
        blip.pitch = kPhrygian[rng.below(9)] + (rng.uniform() < 0.3 ? 12.0f : 0.0f);
        blip.velocity = 0.35f + 0.2f * static_cast<float>(rng.uniform());
        blip.pan = rng.bipolar() * 0.8f;
        blip.echo = 0.5f;
        blip.reverb = 0.3f;
        s.add(blip);
    }
    s.pattern(Voice::Hat, g, 1, 4, "..o...o.....o..o", 0.25f);
    s.add(Voice::Riser, 293.5, 297.456 - 293.5, 50, 0.55f).bright = 0.7f;
}

}  // namespace musicgen
