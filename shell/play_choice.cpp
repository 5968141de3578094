#include "shell/play_choice.h"

#include "base/fatal.h"
#include "shell/setup_dialog.h"

namespace qm {

PlayChoice choiceFromOptions(Display& display, const AppOptions& options, std::string& note) {
    const uint32_t w = uint32_t(options.width), h = uint32_t(options.height);
    if (!display.selectDefaults(w, h)) fatal("Could not find any suitable D3D driver.");
    PlayChoice c;
    // The asked size is the back buffer's whether or not the display lists
    // it: a window shows it at that size, full screen scales it into the
    // chosen mode with its shape kept.
    c.width = options.width;
    c.height = options.height;
    c.windowed = !options.fullscreen;
    c.loop = options.loop;
    note.clear();
    if (options.fullscreen && !display.modeIs(w, h))
        note = "the display does not list " + std::to_string(w) + "x" + std::to_string(h) +
               "; full screen at " + std::to_string(display.mode->width) + "x" +
               std::to_string(display.mode->height) + " with the picture scaled to fit";
    return c;
}

PlayChoice choiceFromDialog(Display& display, const SetupDialog& dialog,
                            const AppOptions& options) {
    display.selectDriver(dialog.driver);
    display.selectDevice(dialog.device);
    display.selectMode(dialog.mode);
    PlayChoice c;
    c.width = int(dialog.mode->width);
    c.height = int(dialog.mode->height);
    c.windowed = dialog.fullScreen == 0;
    // The dialog's loop box is disabled; --loop still asks for it.
    c.loop = dialog.loop != 0 || options.loop;
    return c;
}

}  // namespace qm
