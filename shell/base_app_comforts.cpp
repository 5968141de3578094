// The parts of the application shell around the set-up dialog and the
// player's comforts: the dialog's steps of the window's creation, the window
// icon, Alt+Enter between window and full screen, and F12 saving the frame.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "data/png_writer.h"
#include "driver/clock.h"
#include "render/render_device.h"
#include "shell/base_app.h"
#include "shell/play_choice.h"
#include "shell/program_resources.h"
#include "shell/setup_dialog.h"

namespace qm {

namespace {

constexpr const char* kDialogCaption =
    "Quillmara - Varko - December 1999 - first shown at the Northern Lights party";

}  // namespace

// Returning false makes createWindow post the quit message and skip startDevice, so no demo is
// ever made.
bool BaseApp::runSetupDialog() {
    SetupDialog dialog;
    dialog.renderDevice = device.get();
    if (!dialog.run(kDialogCaption)) return false;
    // Taken before the choice is applied, so the first-frame time that renderFrame traces includes
    // device creation and loading.
    dialogClosed = std::chrono::steady_clock::now();

    applyChoice(choiceFromDialog(device->display, dialog, options));
    return true;
}

void BaseApp::setWindowIcon() {
    // Loaded once, on the first call; an image of zero width leaves the window's icon unset.
    static const DialogImage icon = loadProgramImage(kWindowIcon);
    if (icon.width > 0) window->setIcon(icon.rgba.data(), icon.width, icon.height);
}

void BaseApp::toggleFullScreen() {
    if (!window) return;
    device->display.toggleFullscreen();
    // Read back from the display rather than flipped here, so the two cannot disagree.
    windowed = device->display.windowed;
    updateWindowRects();
}

// Runs from renderFrame after present but before the clear that would wipe the picture. The
// pending flag drops first, so a failed save is not retried every frame.
void BaseApp::saveFrame() {
    saveFramePending = false;
    GraphicsContext* context = device->display.context;
    if (!context) return;
    // The first free number in the current folder.
    std::string name;
    // Gaps are filled: with 0001 and 0003 present, the frame becomes quillmara-0002.png. A name
    // whose check fails with an error counts as free.
    for (int n = 1; n <= 9999; ++n) {
        char text[32];
        std::snprintf(text, sizeof text, "quillmara-%04d.png", n);
        std::error_code ec;
        if (!std::filesystem::exists(text, ec)) {
            name = text;
            break;
        }
    }
    if (name.empty()) {
        std::fprintf(stderr,
                     "quillmara: no frame saved: quillmara-0001.png to "
                     "quillmara-9999.png all exist\n");
        return;
    }
    std::vector<uint8_t> rgb;
    context->readBackBuffer(rgb);
    std::string error;
    std::error_code ec;
    // If the absolute path cannot be formed, the message falls back to the bare name.
    const std::filesystem::path full = std::filesystem::absolute(name, ec);
    if (writePng(name, rgb.data(), context->frameWidth(), context->frameHeight(), error)) {
        std::fprintf(stderr, "quillmara: saved the frame as %s\n",
                     (ec ? std::filesystem::path(name) : full).c_str());
        note = "saved " + name;
        // In the seconds countFrame compares against; it has already run for this frame, so the
        // note first shows in the next.
        noteUntil = float(systemMilliseconds()) * 0.001f + 1.0f;
    } else
        std::fprintf(stderr, "quillmara: could not save the frame as %s: %s\n", name.c_str(),
                     error.c_str());
}

}  // namespace qm
