#pragma once

#include <cstdint>

namespace musicgen {

// The instruments of the orchestra, each a General MIDI program on its own
// channel (see instruments.h), and the percussion of the drum channel.
enum class Voice : std::uint8_t {
    Strings,         // string ensemble: the sustained harmony
    Choir,           // choir aahs: the voices above the strings
    Organ,           // church organ: the drones
    Bells,           // tubular bells: the tolls and the high doublings
    Harpsichord,     // the vault's phrase and the city's breakdown theme
    Celesta,         // droplets, blips and the last theme of the credits
    Harp,            // the arpeggios
    Contrabass,      // the bass lines
    Violin,          // the melodies of the tower and the city
    TremoloStrings,  // the swells into a hit
    Timpani,         // the strokes under the poem and the vault's pulse
    OrchestraHit,    // the hit on every flash
    Taiko,           // the deep impact under a hit
    Kick,            // drum channel from here on
    Snare,
    Clap,
    Hat,  // closed, or open when held
    Crash,
    Tom,
};

// One event on the score. Times are seconds of music time.
struct Note {
    double start = 0.0;
    double length = 0.5;  // held time; the instrument's own release follows
    Voice voice = Voice::Strings;
    int pitch = 60;         // MIDI note number (ignored for the drum kit but the toms)
    float velocity = 0.8f;  // 0 .. 1
    bool hit = false;       // part of a hit: rendered apart, laid over the ducked music
};

// A change of a channel's expression (0 .. 1) at a time, for swells and fades
// that a note's own envelope does not make.
struct Expression {
    double time = 0.0;
    Voice voice = Voice::Strings;
    float level = 1.0f;
};

}  // namespace musicgen
