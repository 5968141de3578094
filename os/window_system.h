// The window system: whether a display can be had, its displays and modes,
// message boxes, and the application window itself.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "d3d/window.h"

namespace qm {

// True when a display can be opened: DISPLAY or WAYLAND_DISPLAY is set and
// the video system starts on a driver that shows its windows.
bool displayAvailable();

// The displays and their modes, with every mode offered at 16 bits per pixel.
std::vector<VideoDisplay> enumerateDisplays();

// A modal box with one OK button; does nothing without a display.
void showMessageBox(const std::string& caption, const std::string& text);

// A hidden window whose client area is width x height, on display
// `display`. Throws std::runtime_error when it cannot be made.
std::unique_ptr<Window> createWindow(const std::string& title, int width, int height,
                                     int display = 0);

}  // namespace qm
