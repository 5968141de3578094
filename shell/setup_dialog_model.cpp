/*
 * Keeps three dependent lists: the driver selected decides the devices, and the device selected
 * decides the resolutions. A change at one level refills those below it, from the top down,
 * because each fill reads the selection above. A selection is -1 exactly when its list is empty,
 * and the checks for starting rest on that.
 */
#include "shell/setup_dialog_model.h"

#include <cstdio>

namespace qm {

namespace {

// "%dx%dx%d": width, height and the depth, which is always 16 here.
std::string modeText(const ModeInfo& mode) {
    char text[48];
    std::snprintf(text, sizeof text, "%dx%dx%d", int(mode.width), int(mode.height), 16);
    return text;
}

}  // namespace

SetupDialogModel::SetupDialogModel(const DriverList* list) {
    if (list) {
        // Empty slots are skipped, so a position in the dialog's list can differ from the slot:
        // with slot 0 empty, slot 1 becomes item 0. The stored pointer tells which driver it is.
        for (int i = 0; i < list->count && i < DriverList::kMaxDrivers; ++i) {
            DriverInfo* d = list->drivers[size_t(i)].get();
            if (d) drivers.push_back({d->description, d});
        }
    }
    driverSelection = drivers.empty() ? -1 : 0;
    fillDevices();
    fillResolutions();
}

// An index outside the list changes nothing. Picking the current driver again still resets the
// device and the resolution to their defaults.
void SetupDialogModel::selectDriver(int index) {
    if (index < 0 || index >= int(drivers.size())) return;
    driverSelection = index;
    fillDevices();
    fillResolutions();
}

void SetupDialogModel::selectDevice(int index) {
    if (index < 0 || index >= int(devices.size())) return;
    deviceSelection = index;
    fillResolutions();
}

void SetupDialogModel::selectResolution(int index) {
    if (index < 0 || index >= int(resolutions.size())) return;
    resolutionSelection = index;
}

// Leaves the resolutions as they were, so callers run fillResolutions() next; until then they
// belong to the former device.
void SetupDialogModel::fillDevices() {
    devices.clear();
    deviceSelection = -1;
    if (driverSelection < 0) return;
    const DriverInfo& driver = *drivers[size_t(driverSelection)].data;
    for (int i = 0; i < driver.count && i < DriverInfo::kMaxDevices; ++i) {
        DeviceInfo* d = driver.devices[size_t(i)].get();
        if (d) devices.push_back({d->description, d});
    }
    if (!devices.empty()) deviceSelection = 0;
}

void SetupDialogModel::fillResolutions() {
    resolutions.clear();
    resolutionSelection = -1;
    if (deviceSelection < 0) return;
    const DeviceInfo& device = *devices[size_t(deviceSelection)].data;
    // Counts in the filtered list, not in the device's modes: with 640x480 at 8 bits, then 320x240
    // and 640x480 at 16 bits, the items are 320x240 and 640x480, and `standard` is 1.
    int standard = -1;
    for (int i = 0; i < device.count && i < DeviceInfo::kMaxModes; ++i) {
        ModeInfo* m = device.modes[size_t(i)].get();
        if (!m || m->bitsPerPixel != 16) continue;
        // The last 640x480 wins, should a device list it twice.
        if (m->width == 640 && m->height == 480) standard = int(resolutions.size());
        resolutions.push_back({modeText(*m), m});
    }
    if (standard >= 0)
        resolutionSelection = standard;
    else if (!resolutions.empty())
        resolutionSelection = 0;
}

// The driver needs no test of its own: without one there are no devices, and deviceSelection is
// -1.
bool SetupDialogModel::canStart() const {
    return deviceSelection >= 0 && resolutionSelection >= 0;
}

// Tested from the top down, since a missing driver also empties the lists below and the first
// cause is the one to name.
const char* SetupDialogModel::startHint() const {
    if (drivers.empty()) return "No display driver to start on";
    if (deviceSelection < 0) return "No 3D device on this driver";
    if (resolutionSelection < 0) return "No 16-bit mode on this device";
    return "";
}

// When it returns false, `out` is untouched. Past the check the three selections are valid
// indexes.
bool SetupDialogModel::start(Choices& out) const {
    if (!canStart()) return false;
    out.fullScreen = fullScreen;
    out.loop = loop;
    out.mode = resolutions[size_t(resolutionSelection)].data;
    out.device = devices[size_t(deviceSelection)].data;
    out.driver = drivers[size_t(driverSelection)].data;
    return true;
}

}  // namespace qm
