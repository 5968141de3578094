// The demo window's keys from the window system's key events, and back.
#pragma once

#include <SDL2/SDL.h>

#include "d3d/window.h"

namespace qm {

// The window event for a key going down; false for the repeats of a held
// key, which are not passed on.
bool translateKeyDown(const SDL_KeyboardEvent& key, WindowEvent& out);

// The window system's key for one of ours (SDLK_UNKNOWN for Other): what a
// test presses to send that key.
SDL_Keycode sdlKeyOf(Key key);

}  // namespace qm
