// Whether this machine can have an audio output at all, asked before the
// audio system is started: on a machine without a sound card and without a
// sound server, starting it only fills the terminal with the sound library's
// complaints.
#pragma once

#include <string>

namespace qm {

struct AudioHints {
    bool cardsReadable = false;  // the kernel's list of sound cards was read
    std::string cards;           // its text
    std::string sdlDriver;       // SDL_AUDIODRIVER, when the user names one
    bool soundServer = false;    // PULSE_SERVER is set, or a server's socket is there
};

// What this machine says.
AudioHints systemAudioHints();

// True unless there is neither a sound card nor a sound server (a driver
// named by the user is always tried).
bool audioOutputLikely(const AudioHints& hints);

}  // namespace qm
