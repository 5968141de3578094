// Presenting the back buffer in a window: the largest rectangle of the back
// buffer's shape that fits the window's drawable area, centred, with black
// bars around it; a picture drawn smaller (a render scale) is scaled up to
// the same place. Shared by every window context (SDL natively, the canvas
// on the web).
#pragma once

#include "gl/gl_offscreen_target.h"

namespace qm {

// Draws `target` into the default framebuffer of size windowWidth x
// windowHeight and binds `target` again. Does nothing for an empty window.
void presentScaled(const GlOffscreenTarget& target, int windowWidth, int windowHeight);

}  // namespace qm
