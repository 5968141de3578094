// The application's comforts in a web page. The set-up dialog is the page's
// own form, shown before the program starts (its choices arrive as command
// line options), the icon is the page's, Alt+Enter is the window's own (it
// switches inside the key handler, where the browser allows it) and the
// browser's own screenshot stands in for F12.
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

// The window switched when the key came; the canvas keeps the back buffer's
// shape either way, so nothing else changes.
void BaseApp::toggleFullScreen() {}

void BaseApp::saveFrame() {
    saveFramePending = false;
}

}  // namespace qm
