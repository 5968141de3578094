#pragma once

#include "tools/musicgen/note.h"

namespace musicgen {

// Where an instrument sits in the General MIDI SoundFont and in the mix: its
// channel, bank and program, and the channel's volume, pan and hall send
// (MIDI controller values, 0 .. 127).
struct Instrument {
    int channel, bank, program;
    int volume, pan, reverb;
};

inline constexpr int kDrumChannel = 9;

// The instrument that plays a voice; every drum voice shares the drum channel.
const Instrument& instrumentOf(Voice voice);

// The MIDI key a note sounds: its pitch, or the drum kit's key for a drum voice.
int keyOf(const Note& note);

}  // namespace musicgen
