// The display side of the render context: the drivers, devices and modes the
// set-up dialog lists, the chosen ones, the surface that frames are drawn on
// (a window or headless graphics context), presenting, and the texts for
// result codes.
//
// On this platform a driver is one of the machine's displays (description:
// the display's name), its one device is the OpenGL renderer that serves it
// (description: the renderer's own string) and its modes are the display's
// modes at 16 bits per pixel, 640x480 always among them. The version check
// makes sure that OpenGL 3.3 core can be had at all.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "d3d/device3d.h"
#include "d3d/graphics_context.h"
#include "d3d/picture_fit.h"
#include "d3d/window.h"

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
    int displayIndex = 0;  // which display of the platform this driver is (a record)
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

// What the display asks of the platform. The shell hands in the real one
// (shell/system_display.h); tests put their own in to reach every branch.
struct DisplayPlatform {
    // The machine's displays and their modes.
    std::function<std::vector<VideoDisplay>()> displays;
    // The renderer string of an OpenGL 3.3 core context; throws
    // std::runtime_error with the reason when there is none.
    std::function<std::string()> probeRenderer;
    // A context drawing into the window: the frame's size, vsync, and how
    // the picture is placed in the frame (which gives the back buffer's size).
    std::function<std::unique_ptr<GraphicsContext>(Window&, int, int, bool, PictureFit)> openWindow;
};

class Display {
  public:
    // A display for a window: checks the platform and lists the drivers.
    // Throws a message text (FatalError) on failure.
    Display(Window* window, DisplayPlatform platform);
    // A display over a context that already exists (headless capture, tests):
    // no enumeration, nothing to open.
    Display(GraphicsContext* context, Direct3DDevice* device, int width, int height);
    // The same over a context that the display then owns.
    explicit Display(std::unique_ptr<GraphicsContext> context);
    virtual ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    void setWindowed(bool value) { windowed = value; }
    void selectDriver(DriverInfo* d) { driver = d; }
    void selectDevice(DeviceInfo* d) { device = d; }
    void selectMode(ModeInfo* m) { mode = m; }
    void setWindowRects(const Rect& source, const Rect& destination);

    // Opens the chosen driver in the window or in full screen (display part
    // of the render context's create); (0, 0, 0) takes the chosen mode.
    // Throws a message text on failure.
    void open(int width, int height, int bits, bool vsync);
    // Shows the finished frame; the result is kept in lastResult.
    HRESULT present();
    // Alt+Enter: from the window to full screen at the chosen mode, or back.
    void toggleFullscreen();

    // The first driver and device, and the mode that is width x height, or
    // else the smallest that holds it (the largest when none does); what the
    // shell picks without the set-up dialog. False when the list is empty.
    bool selectDefaults(uint32_t width, uint32_t height);
    // Whether the chosen mode is width x height.
    bool modeIs(uint32_t width, uint32_t height) const;

    Window* window = nullptr;
    bool windowed = true;
    // How open places the picture in the window's frame.
    PictureFit fit = PictureFit::Stretch;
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
    // Presents that met a lost surface (the frame was not shown).
    int lostFrames = 0;

  private:
    void enumerate(const std::vector<VideoDisplay>& displays, const std::string& renderer);
    // Full screen on the chosen driver's display at the chosen mode (the
    // back buffer's size when none is chosen): full screen takes the mode
    // closest to the window's size, so the window takes the mode's first.
    void enterFullscreen();

    DisplayPlatform platform;
    std::unique_ptr<GraphicsContext> ownedContext;
};

}  // namespace qm
