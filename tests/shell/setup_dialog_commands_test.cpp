// The dialog's template as the window is given it, and what each command
// does to it, with no window involved.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "shell/setup_dialog.h"

namespace qm {
namespace {

// Builds two drivers with one device each, every mode at 16 bits. The first offers 800x600 and
// 640x480, the second only 1024x768, so a change of driver changes both the items and the index
// selected by default (1, then 0).
std::unique_ptr<DriverList> twoDrivers() {
    auto list = std::make_unique<DriverList>();
    const std::vector<std::vector<std::pair<uint32_t, uint32_t>>> modes = {{{800, 600}, {640, 480}},
                                                                           {{1024, 768}}};
    for (size_t d = 0; d < modes.size(); ++d) {
        auto driver = std::make_unique<DriverInfo>();
        driver->description = "Display " + std::to_string(d + 1);
        auto device = std::make_unique<DeviceInfo>();
        device->description = "Renderer";
        for (auto [w, h] : modes[d]) {
            auto m = std::make_unique<ModeInfo>();
            m->width = w;
            m->height = h;
            m->bitsPerPixel = 16;
            // The old count is the slot and the new one the number filled, so the first mode lands
            // in slot 0 and count becomes 1.
            device->modes[size_t(device->count++)] = std::move(m);
        }
        // The device is moved in only once its modes are filled, since the local pointer is null
        // after the move.
        driver->devices[size_t(driver->count++)] = std::move(device);
        list->drivers[size_t(list->count++)] = std::move(driver);
    }
    return list;
}

// A template for one test to fill and read. The index operator dereferences what find returns, so
// it may be asked only for ids that the template holds.
struct Shown {
    DialogTemplate dialog = SetupDialog::dialogTemplate("Caption");
    const DialogControl& operator[](int id) { return *dialog.find(id); }
};

TEST(SetupDialogCommands, TheTemplateShowsTheModel) {
    auto list = twoDrivers();
    SetupDialogModel model(list.get());
    Shown shown;
    SetupDialog::show(model, shown.dialog);
    EXPECT_EQ(shown.dialog.caption, "Caption");
    EXPECT_EQ(shown[kIdDriverList].items, (std::vector<std::string>{"Display 1", "Display 2"}));
    EXPECT_EQ(shown[kIdResolutionList].items,
              (std::vector<std::string>{"800x600x16", "640x480x16"}));
    // 640x480 is chosen ahead of the first item, and it stands second in this driver's list.
    EXPECT_EQ(shown[kIdResolutionList].selected, 1);
    EXPECT_FALSE(shown[kIdDeviceList].enabled);
    EXPECT_TRUE(shown[kIdFullScreen].checked);
    EXPECT_FALSE(shown[kIdLoop].checked);
    EXPECT_FALSE(shown[kIdLoop].enabled);
    EXPECT_TRUE(shown[kIdStart].enabled);
    EXPECT_EQ(shown[kIdStart].kind, DialogControlKind::DefaultButton);
    EXPECT_EQ(shown[kIdStartHint].text, "");
}

// The result of a command tells how the dialog goes on: nullopt keeps it open, 0 ends it as Quit
// and 1 as Start.
TEST(SetupDialogCommands, CommandsRefillQuitAndStart) {
    auto list = twoDrivers();
    SetupDialogModel model(list.get());
    Shown shown;
    SetupDialog::show(model, shown.dialog);
    SetupDialog dialog;

    EXPECT_EQ(dialog.command(model, shown.dialog,
                             {kIdDriverList, DialogNotification::SelectionChanged, 1}),
              std::nullopt);
    // No second call of show comes between: the command itself refills the template along with the
    // model.
    EXPECT_EQ(shown[kIdResolutionList].items, (std::vector<std::string>{"1024x768x16"}));
    EXPECT_EQ(shown[kIdResolutionList].selected, 0);

    shown.dialog.find(kIdFullScreen)->checked = false;  // the box toggles itself
    // The effect is seen only at Start below, where fullScreen is 0 instead of the 1 that the
    // ticked default would give.
    EXPECT_EQ(dialog.command(model, shown.dialog, {kIdFullScreen}), std::nullopt);

    EXPECT_EQ(dialog.command(model, shown.dialog, {kIdQuit}), 0);
    EXPECT_EQ(dialog.command(model, shown.dialog, {kDialogCancel}), 0);
    // Quit and Cancel leave the choices unset, so a null mode tells them from a Start.
    EXPECT_EQ(dialog.mode, nullptr);

    EXPECT_EQ(dialog.command(model, shown.dialog, {kIdStart}), 1);
    // The choices are pointers into the driver list, not copies, so the list has to outlive the
    // dialog's use of them.
    EXPECT_EQ(dialog.driver, list->drivers[1].get());
    EXPECT_EQ(dialog.device, list->drivers[1]->devices[0].get());
    EXPECT_EQ(dialog.mode, list->drivers[1]->devices[0]->modes[0].get());
    EXPECT_EQ(dialog.fullScreen, 0);
    EXPECT_EQ(dialog.loop, 0);
}

TEST(SetupDialogCommands, StartIsDisabledAndRefusedWithoutAMode) {
    auto list = twoDrivers();
    // The second driver keeps its device, but the device's one mode is no longer 16-bit and so is
    // not offered.
    list->drivers[1]->devices[0]->modes[0]->bitsPerPixel = 32;
    SetupDialogModel model(list.get());
    Shown shown;
    SetupDialog::show(model, shown.dialog);
    SetupDialog dialog;
    dialog.command(model, shown.dialog, {kIdDriverList, DialogNotification::SelectionChanged, 1});
    EXPECT_TRUE(shown[kIdResolutionList].items.empty());
    EXPECT_FALSE(shown[kIdStart].enabled);
    EXPECT_EQ(shown[kIdStartHint].text, "No 16-bit mode on this device");
    // The command is sent although the button is disabled: the refusal does not rest on the
    // button's state alone.
    EXPECT_EQ(dialog.command(model, shown.dialog, {kIdStart}), std::nullopt);
    EXPECT_EQ(dialog.mode, nullptr);

    // Back to a driver with modes: Start again.
    dialog.command(model, shown.dialog, {kIdDriverList, DialogNotification::SelectionChanged, 0});
    EXPECT_TRUE(shown[kIdStart].enabled);
    EXPECT_EQ(shown[kIdStartHint].text, "");
}

}  // namespace
}  // namespace qm
