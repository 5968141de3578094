#pragma once

#include <cstdint>

namespace musicgen {

// The instruments of the palette.
enum class Voice : std::uint8_t {
    Pad,    // detuned saw ensemble under a slow lowpass
    Choir,  // saws through vowel formants, with vibrato
    Bell,   // inharmonic FM bell
    Keys,   // soft FM electric piano
    Bass,   // saw and sine with a filter envelope
    Pluck,  // short filtered square, for arpeggios
    Lead,   // detuned saws with vibrato, the melody voice
    Drone,  // low root and fifth, slowly breathing filter
    Kick,
    Snare,
    Clap,
    Hat,  // closed or open by length
    Crash,
    Tom,
    Stab,   // orchestral hit: a brassy minor chord with a fast attack
    Boom,   // sub impact
    Riser,  // noise sweep ending on its length
    Blip,   // short high sine, for the sparse interlude
};

// One event on the score. Times are seconds of music time.
struct Note {
    double start = 0.0;
    double length = 0.5;  // held time; the voice's release follows
    Voice voice = Voice::Pad;
    float pitch = 60.0f;  // MIDI note number
    float velocity = 0.8f;
    float pan = 0.0f;     // -1 left .. 1 right
    float reverb = 0.2f;  // send levels
    float echo = 0.0f;
    float bright = 0.5f;   // timbre, 0 dark .. 1 bright
    float attack = 0.0f;   // 0: the voice's own attack
    float release = 0.0f;  // 0: the voice's own release
    std::uint32_t seed = 0;
    bool hit = false;  // part of a hit: stays out of the duck that clears the way for it
};

}  // namespace musicgen
