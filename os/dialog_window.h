// A modal dialog in a small window of its own, drawn in the grey, bevelled
// look of the desktop dialogs of its time. The caller describes the dialog
// as a template of controls placed in dialog units (a quarter of the font's
// average character width across, an eighth of its height down) and reacts
// to what the user does; the window only shows the template.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "d3d/window.h"

namespace qm {

// An RGBA picture, top row first.
struct DialogImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

enum class DialogControlKind {
    PushButton,
    DefaultButton,  // the one Enter presses
    CheckBox,       // toggles itself when clicked
    ComboBox,       // a drop-down list; picking an item selects it
    Label,
    CentredLabel,
    Picture,  // shown at its own size inside a sunken frame
};

struct DialogControl {
    DialogControlKind kind = DialogControlKind::Label;
    int id = -1;  // -1: a static that sends nothing
    std::string text;
    int x = 0, y = 0, width = 0, height = 0;  // dialog units
    bool enabled = true;
    bool checked = false;            // check boxes
    std::vector<std::string> items;  // combo boxes
    int selected = -1;               // combo boxes; -1: no selection
    const DialogImage* picture = nullptr;
};

struct DialogTemplate {
    std::string caption;
    int width = 0, height = 0;  // client size in dialog units
    std::vector<DialogControl> controls;
    const DialogImage* icon = nullptr;

    DialogControl* find(int id) {
        for (DialogControl& c : controls)
            if (c.id == id) return &c;
        return nullptr;
    }
};

// The id that Escape and the close box send, as a Quit button would.
constexpr int kDialogCancel = 2;

enum class DialogNotification {
    Clicked,          // a button or check box (its new state is in the template)
    SelectionChanged  // a combo box; `index` is the item picked
};

struct DialogCommand {
    int id = -1;
    DialogNotification notification = DialogNotification::Clicked;
    int index = -1;
};

// For scripted runs (tests, screenshots): what a script may do between
// frames.
class DialogRemote {
  public:
    virtual ~DialogRemote() = default;
    // The frame just drawn as 8-bit RGB, top row first.
    virtual void readFrame(std::vector<uint8_t>& rgb, int& width, int& height) = 0;
    // A key going down in the dialog, as if typed (Other for none), with
    // Shift held or not.
    virtual void pressKey(Key key, bool shift = false) = 0;
};

struct DialogFrameHook {
    // Called after every frame drawn, with the frame number. Alone, it keeps
    // the dialog drawing even when nothing happens.
    std::function<void(int frame, DialogRemote& remote)> afterFrame;
    // Called, with a count, each time the dialog has nothing to do and
    // would wait for input.
    std::function<void(int idlePass, DialogRemote& remote)> whileIdle;
};

// Shows the dialog until the handler returns an end code, and returns that
// code. The handler may change the template (refill a list, disable a
// button); the next frame shows the change.
//
// Every enabled button, check box and list is a tab stop, in template
// order, and the one with the focus wears a dotted mark. Tab and Shift+Tab
// move the focus; Space presses a button, toggles a check box or drops a
// list down; Up and Down pick the previous or next item of a list, dropped
// down or not; Enter presses the focused push button, or else the default
// button when it is enabled (in a dropped-down list it takes the lit item).
// The dialog is drawn again only when something happened, and all the time
// while a list is down. Throws std::runtime_error with the
// reason when no window can be opened.
int runModalDialog(DialogTemplate& dialog,
                   const std::function<std::optional<int>(const DialogCommand&)>& handler,
                   const DialogFrameHook& hook = {});

}  // namespace qm
