// How the demo is played once the set-up is made, from the command line or
// from the set-up dialog: the driver, device and mode chosen on the display,
// the back buffer's size, window or full screen, and loop.
#pragma once

#include <string>

#include "render/display.h"
#include "shell/command_line.h"

namespace qm {

class SetupDialog;

struct PlayChoice {
    int width = 640, height = 480;  // the back buffer
    bool windowed = true;
    bool loop = false;
};

// From the command line; selects on `display`. A full screen size that the
// display does not list keeps the asked back-buffer size, shown scaled in
// the closest listed mode, and `note` says which mode that is. Throws a
// message text when the display lists nothing.
PlayChoice choiceFromOptions(Display& display, const AppOptions& options, std::string& note);

// From the dialog's choices at Start; selects on `display`.
PlayChoice choiceFromDialog(Display& display, const SetupDialog& dialog, const AppOptions& options);

}  // namespace qm
