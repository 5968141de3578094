/*
 * Turns the platform's displays into a driver, device and mode list, keeps the choice made from
 * it, and opens a graphics context for that choice. With a window, the order is construction,
 * selection, open(), then present() for each frame; a display built over an existing context can
 * present at once. The chosen driver, device and mode are plain pointers into the list that
 * `drivers` owns, while `context` and `d3dDevice` point into a context that is either borrowed or
 * held by ownedContext.
 */
#include "render/display.h"

#include <cstdio>
#include <stdexcept>

#include "base/fatal.h"

namespace qm {

// The context and device are borrowed here, so the caller must keep them alive as long as the
// display uses them.
Display::Display(GraphicsContext* ctx, Direct3DDevice* dev, int w, int h)
    : context(ctx), d3dDevice(dev) {
    width = w;
    height = h;
    srcRect = {0, 0, w, h};
}

Display::Display(std::unique_ptr<GraphicsContext> ctx)
    : Display(ctx.get(), &ctx->device(), ctx->width(), ctx->height()) {
    // Ownership is taken after the delegated constructor has read the context; moving the
    // unique_ptr leaves the object where it is, so the raw pointers stay valid.
    ownedContext = std::move(ctx);
}

// Probes the renderer first, because its string becomes the description of every device listed. No
// context exists yet, and the size stays 0 x 0 until open().
Display::Display(Window* w, DisplayPlatform p) : window(w), platform(std::move(p)) {
    if (!w) fatal("DDraw : Invalid Window handle (0x%X)", 0u);
    windowed = true;
    clearColour = 0;
    width = height = 0;

    // The version check: without OpenGL 3.3 core no version will do.
    std::string renderer;
    try {
        renderer = platform.probeRenderer();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quillmara: no OpenGL 3.3 core context: %s\n", e.what());
        fatal("Found DirectX %d, DirectX 6 or higher required.", 0);
    }

    drivers = std::make_unique<DriverList>();
    enumerate(platform.displays(), renderer);
    if (drivers->count == 0) fatal("Could not find any suitable D3D driver.");
}

void Display::enumerate(const std::vector<VideoDisplay>& displays, const std::string& renderer) {
    // Displays past the tenth are left out, as the driver table is fixed in size.
    for (size_t i = 0; i < displays.size() && drivers->count < DriverList::kMaxDrivers; ++i) {
        auto driverInfo = std::make_unique<DriverInfo>();
        // The primary display has no identifier of its own, as a primary
        // driver had none.
        if (i > 0) driverInfo->guid[0] = uint8_t(i);
        driverInfo->description = displays[i].name;
        driverInfo->name = "display" + std::to_string(i);
        driverInfo->displayIndex = int(i);

        auto deviceInfo = std::make_unique<DeviceInfo>();
        deviceInfo->description = renderer;
        deviceInfo->name = "OpenGL 3.3 core";
        deviceInfo->hardware = true;
        bool has640 = false;
        for (const VideoMode& m : displays[i].modes) {
            if (m.bitsPerPixel != 16) continue;
            if (m.width == 640 && m.height == 480) has640 = true;
            if (deviceInfo->count == DeviceInfo::kMaxModes) break;
            auto modeInfo = std::make_unique<ModeInfo>();
            modeInfo->width = m.width;
            modeInfo->height = m.height;
            modeInfo->bitsPerPixel = m.bitsPerPixel;
            deviceInfo->modes[deviceInfo->count++] = std::move(modeInfo);
        }
        // The demo is made for 640x480: it is offered on every display even
        // when the display does not list it (the back buffer is scaled).
        if (!has640) {
            auto modeInfo = std::make_unique<ModeInfo>();
            modeInfo->width = 640;
            modeInfo->height = 480;
            modeInfo->bitsPerPixel = 16;
            // A full table gives up its last mode: 100 becomes 99, the shift fills slots 1 to 99,
            // and the count returns to 100.
            if (deviceInfo->count == DeviceInfo::kMaxModes) --deviceInfo->count;
            // Runs from the end down so that each pointer moves into a slot already vacated; the
            // other direction would overwrite modes not yet moved.
            for (int k = deviceInfo->count; k > 0; --k)
                deviceInfo->modes[k] = std::move(deviceInfo->modes[k - 1]);
            deviceInfo->modes[0] = std::move(modeInfo);
            ++deviceInfo->count;
        }
        driverInfo->devices[driverInfo->count++] = std::move(deviceInfo);
        drivers->drivers[drivers->count++] = std::move(driverInfo);
    }
}

// With 640x480, 800x600 and 1024x768 listed, a request for 700x500 picks 800x600, and one for
// 1280x960 finds nothing that holds it and falls back to 1024x768. Areas are compared in 64 bits,
// and on equal areas the earlier mode stays.
bool Display::selectDefaults(uint32_t w, uint32_t h) {
    if (!drivers || drivers->count == 0) return false;
    DriverInfo* d = drivers->drivers[0].get();
    if (d->count == 0) return false;
    DeviceInfo* dev = d->devices[0].get();
    if (dev->count == 0) return false;
    auto area = [](const ModeInfo* m) { return uint64_t(m->width) * m->height; };
    ModeInfo* holding = nullptr;
    ModeInfo* largest = dev->modes[0].get();
    for (int i = 0; i < dev->count; ++i) {
        ModeInfo* m = dev->modes[i].get();
        if (m->width == w && m->height == h) {
            holding = m;
            // An exact match ends the search; `largest` may then be incomplete, but it is not used
            // once `holding` is set.
            break;
        }
        if (m->width >= w && m->height >= h && (!holding || area(m) < area(holding))) holding = m;
        if (area(m) > area(largest)) largest = m;
    }
    selectDriver(d);
    selectDevice(dev);
    selectMode(holding ? holding : largest);
    return true;
}

bool Display::modeIs(uint32_t w, uint32_t h) const {
    return mode && mode->width == w && mode->height == h;
}

Display::~Display() {
    // Left to themselves, members are destroyed in reverse order of declaration, which would take
    // ownedContext before the light. The explicit order keeps the context until last.
    light.reset();
    drivers.reset();
    d3dDevice = nullptr;
    context = nullptr;
    ownedContext.reset();
}

void Display::open(int w, int h, int bits, bool vsync) {
    // A zero width alone selects the chosen mode's size and depth; the other two arguments are
    // then ignored.
    if (w == 0) {
        if (!mode) fatal("Could not find any suitable D3D driver.");
        w = int(mode->width);
        h = int(mode->height);
        bits = int(mode->bitsPerPixel);
    }
    width = w;
    height = h;
    srcRect = {0, 0, w, h};

    // The back buffer is always 5-6-5; the window shows it scaled.
    if (windowed && bits != 16)
        fatal("Please set your desktop Color depth to %d bits per pixel.", 16);

    // The window goes to the chosen driver's display, in a window and in
    // full screen alike.
    if (driver) window->moveToDisplay(driver->displayIndex);
    if (!windowed) {
        enterFullscreen();
        // setFullscreen returns nothing, so the window is asked whether the switch took place. A
        // refusal stops here, before a context is created.
        if (!window->fullscreen())
            fatal("DirectDraw Init Failed -> SetDisplayMode\nDescription : %s",
                  ddErrorText(DDERR_UNSUPPORTEDMODE));
    }
    try {
        ownedContext = platform.openWindow(*window, w, h, vsync, fit);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quillmara: %s\n", e.what());
        fatal("DirectDraw Init Failed -> CreateSurface (BackBuffer)\nDescription : %s",
              ddErrorText(DDERR_GENERIC));
    }
    context = ownedContext.get();
    d3dDevice = &context->device();
    // The 5-6-5 layout: red in bits 11 to 15, green in 5 to 10, blue in 0 to 4, so full red is 31
    // << 11 = 0xF800.
    redMask = 0xF800;
    greenMask = 0x07E0;
    blueMask = 0x001F;
}

void Display::enterFullscreen() {
    if (mode)
        window->setClientSize(int(mode->width), int(mode->height));
    else
        window->setClientSize(width, height);
    window->setFullscreen(true);
}

// Goes by the window's own state, not `windowed`. The back buffer's width and height stay as
// open() set them.
void Display::toggleFullscreen() {
    if (!window) return;
    if (!window->fullscreen()) {
        // Whatever size the window was dragged to.
        enterFullscreen();
    } else {
        window->setFullscreen(false);
        window->show();
    }
    // Read back from the window, so a refused switch leaves the flag true.
    windowed = !window->fullscreen();
}

void Display::setWindowRects(const Rect& source, const Rect& destination) {
    srcRect = source;
    dstRect = destination;
}

HRESULT Display::present() {
    // Without a context there is nothing to show, and that counts as success.
    lastResult = context ? context->present() : DD_OK;
    // A lost surface is got back on its own by the context; the frame that
    // met the loss is not shown and nothing else is retried.
    if (lastResult == DDERR_SURFACELOST) ++lostFrames;
    return lastResult;
}

}  // namespace qm
