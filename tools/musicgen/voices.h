#pragma once

#include <cstddef>

#include "tools/musicgen/note.h"

namespace musicgen {

// Seconds a note sounds after its held length (its release or decay).
double tailSeconds(const Note& note);

// Total frames a note writes, held length and tail.
std::size_t noteFrames(const Note& note);

// Renders the note from its onset, frames samples of each channel, overwriting
// left and right. Output is about unit peak at velocity 1; pan is applied by the mixer.
void renderNote(const Note& note, float* left, float* right, std::size_t frames);

}  // namespace musicgen
