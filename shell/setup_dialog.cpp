/*
 * Joins three parts: the template, which holds what the controls show; the model, which holds the
 * lists and selections; and the modal window, which sends commands. A command changes the model,
 * then show() copies the whole model back into the template. The choice fields are written just
 * when Start is accepted, so after Quit they hold what they held before.
 */
#include "shell/setup_dialog.h"

#include "render/render_device.h"
#include "shell/program_resources.h"

namespace qm {

SetupDialog* SetupDialog::current = nullptr;

SetupDialog::SetupDialog() {
    current = this;
}

// A newer dialog may have taken over `current`; destroying the older one must not clear it.
SetupDialog::~SetupDialog() {
    if (current == this) current = nullptr;
}

namespace {

DialogControl control(DialogControlKind kind, int id, const char* text, int x, int y, int width,
                      int height) {
    DialogControl c;
    c.kind = kind;
    c.id = id;
    c.text = text;
    c.x = x;
    c.y = y;
    c.width = width;
    c.height = height;
    return c;
}

}  // namespace

// show() and command() use what find() returns without a check, so the ids they look up must stay
// in this list. The labels without an id and the picture share -1 and can't be told apart by it;
// run() finds the picture by its kind.
DialogTemplate SetupDialog::dialogTemplate(const std::string& caption) {
    using K = DialogControlKind;
    DialogTemplate t;
    t.caption = caption;
    t.width = 414;
    t.height = 218;
    // Rectangles in dialog units: x, y, width, height.
    t.controls = {
        control(K::DefaultButton, kIdStart, "&Start", 294, 174, 106, 17),
        control(K::PushButton, kIdQuit, "&Quit", 294, 194, 106, 14),
        control(K::CheckBox, kIdFullScreen, "Full Screen", 290, 79, 107, 10),
        control(K::ComboBox, kIdResolutionList, "", 290, 61, 110, 86),
        control(K::Label, -1, "Resolution", 290, 53, 106, 8),
        control(K::ComboBox, kIdDeviceList, "", 290, 37, 110, 86),
        control(K::Label, -1, "Device", 290, 29, 106, 8),
        control(K::ComboBox, kIdDriverList, "", 289, 14, 110, 86),
        control(K::Label, -1, "Driver", 290, 6, 106, 8),
        control(K::Picture, -1, "", 7, 7, 268, 204),
        control(K::CentredLabel, -1, "(Must Check it with Voodoo)", 310, 89, 90, 8),
        control(K::CheckBox, kIdLoop, "Loop", 294, 158, 32, 10),
        // Says why Start is refused, when it is.
        control(K::Label, kIdStartHint, "", 290, 144, 120, 8),
    };
    t.find(kIdLoop)->enabled = false;
    t.find(kIdDeviceList)->enabled = false;
    return t;
}

namespace {

// Emptied first, since show() runs again after commands and would otherwise append the items a
// second time. A selection of -1 stands for none, as in the model.
template <class Item>
void showList(DialogControl& c, const std::vector<Item>& items, int selection) {
    c.items.clear();
    for (const Item& item : items)
        c.items.push_back(item.text);
    c.selected = selection;
}

}  // namespace

void SetupDialog::show(const SetupDialogModel& model, DialogTemplate& t) {
    showList(*t.find(kIdDriverList), model.drivers, model.driverSelection);
    showList(*t.find(kIdDeviceList), model.devices, model.deviceSelection);
    showList(*t.find(kIdResolutionList), model.resolutions, model.resolutionSelection);
    t.find(kIdDeviceList)->enabled = SetupDialogModel::kDeviceListEnabled;
    t.find(kIdFullScreen)->checked = model.fullScreen;
    t.find(kIdLoop)->checked = model.loop;
    t.find(kIdLoop)->enabled = SetupDialogModel::kLoopEnabled;
    // The button and the hint agree: canStart() is false in just the cases where startHint()
    // returns a text.
    t.find(kIdStart)->enabled = model.canStart();
    t.find(kIdStartHint)->text = model.startHint();
}

// An empty result keeps the dialog open. Ids without a case change nothing in the model, but the
// controls are still written again from it.
std::optional<int> SetupDialog::command(SetupDialogModel& model, DialogTemplate& t,
                                        const DialogCommand& c) {
    // The index of a command is used just for a change of selection; other notifications from a
    // list leave the model alone.
    const bool changed = c.notification == DialogNotification::SelectionChanged;
    switch (c.id) {
        case kIdStart: {
            SetupDialogModel::Choices choices;
            // Filled in a local first: a refused Start leaves the fields as they were.
            if (!model.start(choices)) return std::nullopt;
            fullScreen = choices.fullScreen ? 1 : 0;
            loop = choices.loop ? 1 : 0;
            mode = choices.mode;
            device = choices.device;
            driver = choices.driver;
            return 1;
        }
        case kIdQuit:
            return 0;
        case kIdFullScreen:
            // Reads the box from the template, which must hold the new tick by now; show() below
            // then writes the same value back.
            model.setFullScreen(t.find(kIdFullScreen)->checked);
            break;
        case kIdDriverList:
            if (changed) model.selectDriver(c.index);
            break;
        case kIdDeviceList:
            if (changed) model.selectDevice(c.index);
            break;
        case kIdResolutionList:
            if (changed) model.selectResolution(c.index);
            break;
        default:
            break;
    }
    // Picking a driver also replaces the devices and resolutions in the model, so the three lists
    // are copied together.
    show(model, t);
    return std::nullopt;
}

bool SetupDialog::run(const std::string& text, const DialogFrameHook& hook) {
    caption = text;
    // Without a render device the model gets a null list: no items, Start disabled and the hint
    // saying why. The chosen driver, device and mode point into the display's own list, which must
    // outlive their use.
    SetupDialogModel model(renderDevice ? renderDevice->display.drivers.get() : nullptr);
    DialogTemplate t = dialogTemplate(caption);
    picture = loadProgramImage(kDialogBitmap);
    icon = loadProgramImage(kWindowIcon);
    // The template keeps pointers to the image members, so they are loaded before this and must
    // stay unchanged while the dialog runs. An image of width 0 is left out.
    for (DialogControl& c : t.controls)
        if (c.kind == DialogControlKind::Picture && picture.width > 0) c.picture = &picture;
    if (icon.width > 0) t.icon = &icon;
    show(model, t);
    const int code = runModalDialog(
        t, [&](const DialogCommand& c) { return command(model, t, c); }, hook);
    return code == 1;
}

}  // namespace qm
