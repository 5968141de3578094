#include <algorithm>
#include <array>
#include <cmath>

#include "tools/musicgen/score.h"

namespace musicgen {

// Low drones and a dark choir, a heavy thud every two beats, a distant bell;
// everything dies away by 105 and the last two seconds are nearly silent.
void writeVault(Score& s) {
    const Grid g{57.0, 0.75};  // 80 bpm, bars of three seconds
    s.section({"vault", 57.25, 107.0, 60.0, 102.0, -18.0f});
    s.echoTime(57.0, 0.75 * g.beat);

    Note drone;
    drone.voice = Voice::Drone;
    drone.start = 57.0;
    drone.length = 45.5;
    drone.pitch = 38;
    drone.velocity = 0.7f;
    drone.attack = 1.0f;
    drone.release = 0.8f;
    drone.reverb = 0.3f;
    drone.bright = 0.25f;
    s.add(drone);
    drone.start = 69.0;
    drone.length = 33.5;
    drone.pitch = 45;
    drone.velocity = 0.35f;
    drone.attack = 5.0f;
    s.add(drone);

    const std::array<Chord, 8> prog = {chords::Dm, chords::Eb, chords::Dm, chords::C,
                                       chords::Bb, chords::A,  chords::Dm, chords::Eb};
    for (int k = 0; k < 8; ++k) {
        const double at = g.bars(2 * k) + 1.0;
        if (at > 100.0) break;
        const double length = std::min(2 * 4 * g.beat, 102.0 - at);
        s.padChord(Voice::Choir, at, length, prog[k], 0, 0.5f, 0.12f + 0.02f * k, 1.5f, 1.2f);
        s.padChord(Voice::Pad, at, length, prog[k], -12, 0.35f, 0.1f, 2.0f, 1.2f);
    }
    // The heavy pulse: a long low kick with a tom under it, every two beats.
    for (double beat = 4.0; g.at(beat) < 102.0; beat += 2.0) {
        Note thud;
        thud.voice = Voice::Kick;
        thud.start = g.at(beat);
        thud.pitch = 60;
        thud.velocity = std::fmod(beat, 8.0) == 0.0 ? 0.85f : 0.6f;
        thud.bright = 0.0f;
        thud.release = 0.55f;
        thud.reverb = 0.25f;
        s.add(thud);
        s.add(Voice::Tom, g.at(beat), 0.1, 33, 0.4f).reverb = 0.4f;
    }
    // A tolling bell every two bars, and a slow phrase on the keys in the middle.
    for (int bar = 4; g.bars(bar) < 98.0; bar += 2) {
        Note bell;
        bell.voice = Voice::Bell;
        bell.start = g.bars(bar);
        bell.length = 4.0;
        bell.pitch = bar % 4 == 0 ? 62 : 57;
        bell.velocity = 0.5f;
        bell.bright = 0.3f;
        bell.release = 3.5f;
        bell.reverb = 0.7f;
        bell.echo = 0.25f;
        s.add(bell);
    }
    const std::vector<Tone> phrase = {{62, 0, 2}, {65, 2, 1},  {64, 3, 1},  {62, 4, 2}, {61, 6, 2},
                                      {62, 8, 3}, {57, 11, 1}, {58, 12, 2}, {57, 14, 2}};
    s.melody(Voice::Keys, g, 5 * 4, phrase, 0.55f, 0, 0.35f, 0.5f, 0.3f);
    s.melody(Voice::Keys, g, 10 * 4, phrase, 0.5f, -12, 0.35f, 0.5f, 0.3f);
}

}  // namespace musicgen
