/*
 * Checks the choices behind the set-up dialog with no window or display involved. Each test
 * describes its drivers as nested braces, makeDrivers turns them into a DriverList, and a
 * SetupDialogModel is built on a raw pointer to that list. A selection at one level refills the
 * levels below it, from driver to device to resolution, and start hands over the items selected at
 * the end. The model's items and the choices point into the list, so the list must outlive both.
 * An empty list has the selection -1, and Start is then refused.
 */
#include "shell/setup_dialog_model.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qm {
namespace {

// Mode, Device and Driver are plain aggregates, which lets a test write a whole driver list as one
// braced value. They own no display data; makeDrivers copies them into the Info types that the
// model reads.
struct Mode {
    uint32_t width, height, bits;
};
struct Device {
    std::string description;
    std::vector<Mode> modes;
};
struct Driver {
    std::string description;
    std::vector<Device> devices;
};

// A driver list as the display would enumerate it.
std::unique_ptr<DriverList> makeDrivers(const std::vector<Driver>& spec) {
    auto list = std::make_unique<DriverList>();
    for (const Driver& d : spec) {
        auto driver = std::make_unique<DriverInfo>();
        driver->description = d.description;
        for (const Device& v : d.devices) {
            auto device = std::make_unique<DeviceInfo>();
            device->description = v.description;
            for (const Mode& m : v.modes) {
                auto mode = std::make_unique<ModeInfo>();
                mode->width = m.width;
                mode->height = m.height;
                mode->bitsPerPixel = m.bits;
                device->modes[size_t(device->count++)] = std::move(mode);
            }
            // A driver described without devices skips the inner loop and keeps a count of zero,
            // which is how the tests get an empty device list.
            driver->devices[size_t(driver->count++)] = std::move(device);
        }
        list->drivers[size_t(list->count++)] = std::move(driver);
    }
    return list;
}

// Takes any range whose elements have a text, so one helper serves the driver, device and
// resolution lists although their items point to different types.
std::vector<std::string> texts(const auto& items) {
    std::vector<std::string> out;
    for (const auto& item : items)
        out.push_back(item.text);
    return out;
}

struct ResolutionCase {
    const char* what;
    std::vector<Mode> modes;
    std::vector<std::string> items;
    // The index counts the items offered, not the device's modes, and is -1 when nothing is
    // offered.
    int selected;
};

// Filtering comes before the choice of a default. With 640x480x32, 800x600x16 and 640x480x8 only
// the second mode is left, so the selection is 0 although that mode is number 1 on the device.
// When 640x480x16 is there twice, at 0 and 2, the later one wins.
TEST(SetupDialogModel, ResolutionListOffers16BitModesAndPrefers640x480) {
    const std::vector<ResolutionCase> cases = {
        {"640x480 among others",
         {{800, 600, 16}, {640, 480, 16}, {1024, 768, 16}},
         {"800x600x16", "640x480x16", "1024x768x16"},
         1},
        {"no 640x480: the first item",
         {{1024, 768, 16}, {800, 600, 16}},
         {"1024x768x16", "800x600x16"},
         0},
        {"640x480 twice: the last one",
         {{640, 480, 16}, {320, 200, 16}, {640, 480, 16}},
         {"640x480x16", "320x200x16", "640x480x16"},
         2},
        {"other depths are left out",
         {{640, 480, 32}, {800, 600, 16}, {640, 480, 8}},
         {"800x600x16"},
         0},
        {"no 16-bit mode: an empty list", {{640, 480, 32}, {1024, 768, 24}}, {}, -1},
        {"no mode at all", {}, {}, -1},
        {"large sizes in full", {{16384, 12288, 16}}, {"16384x12288x16"}, 0},
    };
    for (const ResolutionCase& c : cases) {
        auto list = makeDrivers({{"Display", {{"Renderer", c.modes}}}});
        SetupDialogModel model(list.get());
        EXPECT_EQ(texts(model.resolutions), c.items) << c.what;
        EXPECT_EQ(model.resolutionSelection, c.selected) << c.what;
        // Looks behind the text at the mode each item points to; for an empty list the loop checks
        // nothing.
        for (const auto& item : model.resolutions)
            EXPECT_EQ(item.data->bitsPerPixel, 16u) << c.what;
    }
}

TEST(SetupDialogModel, OpensWithTheDriversInOrderAndTheFirstDeviceSelected) {
    auto list = makeDrivers({{"Primary", {{"GL one", {{640, 480, 16}}}, {"GL two", {}}}},
                             {"", {{"GL three", {{800, 600, 16}}}}},
                             {"Third", {}}});
    SetupDialogModel model(list.get());
    // A driver with an empty description or without devices still gets its row, so row numbers
    // match the positions in the driver list.
    EXPECT_EQ(texts(model.drivers), (std::vector<std::string>{"Primary", "", "Third"}));
    EXPECT_EQ(model.drivers[1].data, list->drivers[1].get());
    EXPECT_EQ(model.driverSelection, 0);
    EXPECT_EQ(texts(model.devices), (std::vector<std::string>{"GL one", "GL two"}));
    EXPECT_EQ(model.deviceSelection, 0);
    EXPECT_EQ(model.devices[0].data, list->drivers[0]->devices[0].get());
    EXPECT_TRUE(model.fullScreen);
    EXPECT_FALSE(model.loop);
    EXPECT_FALSE(SetupDialogModel::kLoopEnabled);
    EXPECT_FALSE(SetupDialogModel::kDeviceListEnabled);
}

TEST(SetupDialogModel, ADriverChangeRefillsTheDevicesThenTheResolutions) {
    auto list = makeDrivers(
        {{"First", {{"A", {{640, 480, 16}, {800, 600, 16}}}}},
         {"Second", {{"B", {{1024, 768, 16}, {640, 480, 16}}}, {"C", {{320, 240, 16}}}}},
         {"Empty", {}}});
    SetupDialogModel model(list.get());
    // Moves off the default to 800x600, so that the return to this driver at the end can show that
    // the pick is not remembered.
    model.selectResolution(1);

    model.selectDriver(1);
    EXPECT_EQ(texts(model.devices), (std::vector<std::string>{"B", "C"}));
    EXPECT_EQ(model.deviceSelection, 0);
    EXPECT_EQ(texts(model.resolutions), (std::vector<std::string>{"1024x768x16", "640x480x16"}));
    // The default is worked out anew for each device: 640x480 is second on B, whereas it was first
    // on A.
    EXPECT_EQ(model.resolutionSelection, 1);

    model.selectDevice(1);
    EXPECT_EQ(texts(model.resolutions), (std::vector<std::string>{"320x240x16"}));
    EXPECT_EQ(model.resolutionSelection, 0);

    // Back to the second driver: its first device again, not the one last used.
    model.selectDriver(1);
    // Driver 1 was already the selected one, yet choosing it again refills everything: the device
    // goes from C back to B, and the resolutions from one to two.
    EXPECT_EQ(model.deviceSelection, 0);
    EXPECT_EQ(model.resolutions.size(), 2u);

    model.selectDriver(2);
    EXPECT_TRUE(model.devices.empty());
    EXPECT_EQ(model.deviceSelection, -1);
    // With no device to read from, the resolutions are cleared too; B's would otherwise stay on
    // offer under a driver that lacks them.
    EXPECT_TRUE(model.resolutions.empty());
    EXPECT_EQ(model.resolutionSelection, -1);

    model.selectDriver(0);
    EXPECT_EQ(texts(model.devices), (std::vector<std::string>{"A"}));
    EXPECT_EQ(model.resolutionSelection, 0);
}

TEST(SetupDialogModel, StartHandsOverTheSelectedItems) {
    auto list = makeDrivers({{"First", {{"A", {{640, 480, 16}}}}},
                             {"Second", {{"B", {{800, 600, 16}, {1280, 1024, 16}}}}}});
    SetupDialogModel model(list.get());
    // The driver has to come first, because selecting it resets the resolution. The other way
    // round, index 1 would be outside the first driver's single mode and ignored, and the driver
    // change would then settle on 800x600 at index 0.
    model.selectDriver(1);
    model.selectResolution(1);
    model.setFullScreen(false);

    SetupDialogModel::Choices choices;
    ASSERT_TRUE(model.start(choices));
    EXPECT_EQ(choices.driver, list->drivers[1].get());
    EXPECT_EQ(choices.device, list->drivers[1]->devices[0].get());
    EXPECT_EQ(choices.mode, list->drivers[1]->devices[0]->modes[1].get());
    EXPECT_FALSE(choices.fullScreen);
    EXPECT_FALSE(choices.loop);
}

TEST(SetupDialogModel, SelectionsOutsideTheListsChangeNothing) {
    auto list = makeDrivers({{"Only", {{"A", {{640, 480, 16}, {800, 600, 16}}}}}});
    SetupDialogModel model(list.get());
    // With one driver and one device, 0 is the only valid index: -1 lies below the range, 1 just
    // past it and 7 well past it.
    for (int index : {-1, 1, 7}) {
        model.selectDriver(index);
        model.selectDevice(index);
        EXPECT_EQ(model.driverSelection, 0);
        EXPECT_EQ(model.deviceSelection, 0);
    }
    // Two modes are offered, so 2 is the first index past the end, and the default 640x480 at 0
    // stays.
    model.selectResolution(2);
    EXPECT_EQ(model.resolutionSelection, 0);
}

struct RefusedCase {
    const char* what;
    std::vector<Driver> drivers;
    std::string hint;
};

// The hint names the topmost empty level. Without a driver the device and resolution lists are
// empty as well, but the message speaks of the driver.
TEST(SetupDialogModel, StartIsRefusedWhenAListIsEmpty) {
    const std::vector<RefusedCase> cases = {
        {"no driver", {}, "No display driver to start on"},
        {"a driver without devices", {{"Display", {}}}, "No 3D device on this driver"},
        {"a device without 16-bit modes",
         {{"Display", {{"Renderer", {{640, 480, 32}}}}}},
         "No 16-bit mode on this device"},
    };
    for (const RefusedCase& c : cases) {
        auto list = makeDrivers(c.drivers);
        SetupDialogModel model(list.get());
        EXPECT_FALSE(model.canStart()) << c.what;
        EXPECT_EQ(model.startHint(), c.hint) << c.what;
        // Fresh for each case, so the null mode below shows that a refused start filled in no
        // mode.
        SetupDialogModel::Choices choices;
        EXPECT_FALSE(model.start(choices)) << c.what;
        EXPECT_EQ(choices.mode, nullptr) << c.what;
    }
    // A null driver list is accepted and behaves as one that has nothing to start on.
    SetupDialogModel none(nullptr);
    EXPECT_FALSE(none.canStart());

    auto good = makeDrivers({{"Display", {{"Renderer", {{640, 480, 16}}}}}});
    SetupDialogModel model(good.get());
    EXPECT_TRUE(model.canStart());
    EXPECT_STREQ(model.startHint(), "");
}

}  // namespace
}  // namespace qm
