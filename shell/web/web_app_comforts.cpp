// The application's comforts in a web page. The set-up dialog is the page's
// own form, shown before the program starts (its choices arrive as command
// line options), the icon is the page's, Alt+Enter asks the browser for full
// screen and the browser's own screenshot stands in for F12.
#include "os/window_system.h"
#include "render/render_device.h"
#include "shell/base_app.h"

namespace qm {

bool BaseApp::runSetupDialog() {
    // Reached only when the page passed no choices: take the defaults, as
    // without a dialog.
    options.dialog = false;
    return chooseSettings();
}

void BaseApp::setWindowIcon() {}

void BaseApp::toggleFullScreen() {
    if (!window) return;
    // The browser switches at the next key or click; the canvas keeps the
    // back buffer's shape either way, so only the window's state changes.
    window->setFullscreen(!window->fullscreen());
}

void BaseApp::saveFrame() {
    saveFramePending = false;
}

}  // namespace qm
