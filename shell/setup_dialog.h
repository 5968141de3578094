// The set-up dialog: asks, before any display is opened, for the driver, the
// resolution, full screen or not and (disabled) loop, beside the production's
// picture. It says what to show and applies what the user does to the list
// logic (SetupDialogModel); the window itself is the platform's.
#pragma once

#include <optional>
#include <string>

#include "os/dialog_window.h"
#include "render/display.h"
#include "shell/setup_dialog_model.h"

namespace qm {

class RenderDevice;

// Control ids of the template.
enum SetupDialogId {
    kIdStart = 1,
    kIdQuit = 2,
    kIdFullScreen = 1000,
    kIdResolutionList = 1005,
    kIdDeviceList = 1007,
    kIdDriverList = 1008,
    kIdLoop = 1015,
    kIdStartHint = 1100,
};

class SetupDialog {
  public:
    SetupDialog();
    virtual ~SetupDialog();
    SetupDialog(const SetupDialog&) = delete;
    SetupDialog& operator=(const SetupDialog&) = delete;

    // Shows the dialog with that caption until Start (true: the fields hold
    // the choices) or Quit, Escape or the close box (false). Throws
    // std::runtime_error when no window can be opened.
    bool run(const std::string& caption, const DialogFrameHook& hook = {});

    // The choices at Start. The list items are the display's own entries.
    int fullScreen = 1;
    int loop = 0;
    DriverInfo* driver = nullptr;
    DeviceInfo* device = nullptr;
    ModeInfo* mode = nullptr;
    RenderDevice* renderDevice = nullptr;  // given by the shell
    std::string caption;

    // The dialog this process is showing, if any.
    static SetupDialog* current;

    // The template with its controls in template order, before filling.
    static DialogTemplate dialogTemplate(const std::string& caption);
    // Copies the lists, selections, boxes and the Start state into the
    // template's controls.
    static void show(const SetupDialogModel& model, DialogTemplate& dialog);
    // What a command does: refills or reads the lists; an end code (1 for
    // Start, 0 for Quit) ends the dialog.
    std::optional<int> command(SetupDialogModel& model, DialogTemplate& dialog,
                               const DialogCommand& c);

  private:
    DialogImage picture, icon;
};

}  // namespace qm
