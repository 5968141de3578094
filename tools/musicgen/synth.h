#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tools/musicgen/note.h"

namespace musicgen {

// A stretch of the score that one synthesiser plays from silence: its notes
// and expression changes, sounding from frame `first` on.
struct Part {
    std::vector<Note> notes;
    std::vector<Expression> expressions;
};

// What a part sounds like: frames from `first` on, both channels.
struct RenderedPart {
    std::size_t first = 0;
    std::vector<float> left, right;
};

// Readies the synthesiser library on the calling thread: call it once before
// parts are played on several threads.
void prepareSynthesisers();

// Plays a part through the SoundFont offline: no audio driver and no threads,
// fixed rate, polyphony, interpolation and hall, so the same part gives the
// same samples at every run. Throws std::runtime_error when the SoundFont
// cannot be loaded.
RenderedPart renderPart(const Part& part, const std::string& soundFont);

}  // namespace musicgen
