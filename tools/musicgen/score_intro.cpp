#include <array>

#include "tools/musicgen/score.h"

namespace musicgen {

// Slow dark pads over a low drone; a bell motif starts on each poem line.
void writeIntro(Score& s) {
    s.section({"intro", 0.0, 34.0, 4.0, 33.0, -19.0f});
    const Grid g{3.2, 1.0};  // 60 bpm, bar lines one second before the first line
    s.echoTime(0.0, 0.75);

    Note drone;
    drone.voice = Voice::Drone;
    drone.start = 0.0;
    drone.length = 33.0;
    drone.pitch = 38;
    drone.velocity = 0.2f;
    drone.attack = 4.0f;
    drone.release = 1.5f;
    drone.reverb = 0.3f;
    drone.bright = 0.2f;
    s.add(drone);

    struct Line {
        double time;
        Chord chord;
        std::array<float, 4> bells;  // first on the line, then half a beat, one, two beats later
    };
    const std::array<Line, 8> lines = {{
        {4.2, chords::Dm, {74, 69, 72, 74}},
        {7.2, chords::Bb, {77, 74, 70, 72}},
        {11.2, chords::Gm, {74, 70, 67, 69}},
        {15.2, chords::Dm, {81, 77, 74, 76}},
        {19.2, chords::Bb, {82, 77, 74, 77}},
        {23.2, chords::Gm, {79, 0, 0, 0}},
        {25.2, chords::A, {76, 73, 69, 73}},
        {29.2, chords::Dm, {74, 69, 65, 62}},
    }};
    s.padChord(Voice::Pad, 0.0, 4.4, chords::Dm, 0, 0.55f, 0.15f, 3.5f, 2.0f);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        const double next = i + 1 < lines.size() ? lines[i + 1].time : 34.0;
        s.padChord(Voice::Pad, l.time, next - l.time + 0.3, l.chord, 0, 0.4f, 0.2f + 0.03f * i,
                   1.2f, 1.8f);
        if (i >= 3)
            s.padChord(Voice::Choir, l.time, next - l.time + 0.2, l.chord, 12, 0.35f, 0.15f, 1.5f,
                       2.0f);
        const double offsets[4] = {0.0, 0.5, 1.0, 2.0};
        for (int k = 0; k < 4; ++k) {
            if (l.bells[k] == 0) continue;
            Note b;
            b.voice = Voice::Bell;
            b.start = l.time + offsets[k] * g.beat;
            b.length = 3.0;
            b.pitch = l.bells[k];
            b.velocity = k == 0 ? 1.0f : 0.3f;
            b.bright = k == 0 ? 0.7f : 0.35f;
            b.pan = k == 0 ? 0.0f : (k % 2 ? -0.4f : 0.4f);
            b.reverb = 0.55f;
            b.release = 1.5f;
            b.echo = k == 0 ? 0.15f : 0.3f;
            s.add(b);
        }
        // The line's bell tolls with a low partner an octave down and a soft drum.
        Note low;
        low.voice = Voice::Bell;
        low.start = l.time;
        low.length = 3.0;
        low.pitch = l.bells[0] - 12;
        low.velocity = 0.9f;
        low.bright = 0.5f;
        low.reverb = 0.5f;
        low.release = 1.5f;
        s.add(low);
        s.add(Voice::Tom, l.time, 0.1, 38, 0.8f).reverb = 0.5f;
        s.accent(l.time);
    }

    Note swell;
    swell.voice = Voice::Riser;
    swell.start = 30.0;
    swell.length = 4.0;
    swell.pitch = 50;
    swell.velocity = 0.45f;
    swell.reverb = 0.4f;
    swell.bright = 0.3f;
    s.add(swell);
}

}  // namespace musicgen
