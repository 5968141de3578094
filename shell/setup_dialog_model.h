// What the set-up dialog holds, apart from any drawing: the three lists with
// their items and selections, the two check boxes, and the rules that fill
// the lists from the display's drivers and refill them when the driver
// changes. The dialog window only shows this and reports what the user did.
#pragma once

#include <string>
#include <vector>

#include "render/display.h"

namespace qm {

class SetupDialogModel {
  public:
    template <class Info>
    struct Item {
        std::string text;
        Info* data = nullptr;
    };

    // What Start hands to the shell.
    struct Choices {
        bool fullScreen = true;
        bool loop = false;
        DriverInfo* driver = nullptr;
        DeviceInfo* device = nullptr;
        ModeInfo* mode = nullptr;
    };

    // Over the display's driver list (null: no drivers at all); the lists
    // are filled at once, as the dialog fills them when it opens.
    explicit SetupDialogModel(const DriverList* drivers);

    // A new driver picked: the devices are refilled (first selected), and
    // then the resolutions.
    void selectDriver(int index);
    // A new device picked: the resolutions are refilled.
    void selectDevice(int index);
    void selectResolution(int index);
    void setFullScreen(bool on) { fullScreen = on; }

    // Start needs a device and a resolution to hand on; without one it is
    // refused and the hint says why.
    bool canStart() const;
    const char* startHint() const;
    // The choices at Start; false (and nothing read) when Start is refused.
    bool start(Choices& out) const;

    std::vector<Item<DriverInfo>> drivers;
    std::vector<Item<DeviceInfo>> devices;
    std::vector<Item<ModeInfo>> resolutions;
    int driverSelection = -1;  // -1: nothing selected (an empty list)
    int deviceSelection = -1;
    int resolutionSelection = -1;
    bool fullScreen = true;
    // The loop box is shown disabled and unchecked, so the sequence never
    // loops from the dialog.
    bool loop = false;
    static constexpr bool kLoopEnabled = false;
    // The device list stays disabled: the driver's first device is used.
    static constexpr bool kDeviceListEnabled = false;

  private:
    void fillDevices();
    void fillResolutions();
};

}  // namespace qm
