// The display side of the render context: the drivers, devices and modes the
// set-up dialog lists, the chosen ones, the surface that frames are drawn on
// (a window or headless graphics context), presenting, and the texts for
// result codes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/device3d.h"
#include "platform/graphics_context.h"
#include "platform/window.h"

namespace qm {

struct ModeInfo {
    virtual ~ModeInfo() = default;
    uint32_t width = 0, height = 0, bitsPerPixel = 0;
};

struct DeviceInfo {
    virtual ~DeviceInfo() = default;
    std::array<uint8_t, 16> guid{};
    std::string description;
    std::string name;
    bool hardware = true;
    static constexpr int kMaxModes = 100;
    std::array<std::unique_ptr<ModeInfo>, kMaxModes> modes;
    int count = 0;
};

struct DriverInfo {
    virtual ~DriverInfo() = default;
    static constexpr int kMaxDevices = 10;
    std::array<std::unique_ptr<DeviceInfo>, kMaxDevices> devices;
    int count = 0;
    std::array<uint8_t, 16> guid{};
    std::string description;
    std::string name;
    int displayIndex = 0;  // which display of the platform this driver is
};

struct DriverList {
    virtual ~DriverList() = default;
    static constexpr int kMaxDrivers = 10;
    std::array<std::unique_ptr<DriverInfo>, kMaxDrivers> drivers;
    int count = 0;
};

// Texts for result codes, used in every failure message.
const char* ddErrorText(HRESULT result);
const char* d3dErrorName(HRESULT result);

class Display {
  public:
    // A display for a window: checks the platform and lists the drivers.
    // Throws a message text (std::runtime_error) on failure.
    explicit Display(Window* window);
    // A display over a context that already exists (headless capture, tests):
    // no enumeration, nothing to open.
    Display(GraphicsContext* context, Direct3DDevice* device, int width, int height);
    virtual ~Display();

    void setWindowed(bool value) { windowed = value; }
    void selectDriver(DriverInfo* d) { driver = d; }
    void selectDevice(DeviceInfo* d) { device = d; }
    void selectMode(ModeInfo* m) { mode = m; }
    void setWindowRects(const Rect& source, const Rect& destination);

    // Opens the chosen driver in the window or in full screen (display part
    // of the render context's create). Throws on failure.
    void open(int width, int height, int bits, bool vsync);
    HRESULT present();

    Window* window = nullptr;
    bool windowed = true;
    HRESULT lastResult = DD_OK;
    uint32_t clearColour = 0;
    Rect srcRect, dstRect;
    int width = 0, height = 0;
    uint32_t redMask = 0xF800, greenMask = 0x07E0, blueMask = 0x001F;
    std::unique_ptr<Direct3DLight> light;
    std::unique_ptr<DriverList> drivers;
    DriverInfo* driver = nullptr;
    DeviceInfo* device = nullptr;
    ModeInfo* mode = nullptr;

    // The context frames are drawn on and its device.
    GraphicsContext* context = nullptr;
    Direct3DDevice* d3dDevice = nullptr;

  private:
    std::unique_ptr<GraphicsContext> ownedContext;
};

}  // namespace qm
