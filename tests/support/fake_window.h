// A window and a graphics context that draw nothing, for the display and
// shell tests: the window keeps its client size and display, and records
// the size and display it went full screen at.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "d3d/recording_device.h"
#include "d3d/window.h"
#include "render/display.h"

namespace qm::test {

class FakeWindow : public Window {
  public:
    struct FullscreenAt {
        int width, height, display;
        bool operator==(const FullscreenAt&) const = default;
    };

    void setClientSize(int w, int h) override {
        width = w;
        height = h;
    }
    void moveToDisplay(int d) override { display = d; }
    void show() override {}
    // A request is granted only while allowFullscreen holds; a refused one leaves `full` false and
    // records nothing. Each granted call adds an entry, even when the window is already full
    // screen. The entry takes the size and display held at that moment, so setClientSize and
    // moveToDisplay must come before this call to show up in it.
    void setFullscreen(bool f) override {
        full = f && allowFullscreen;
        if (full) wentFullscreen.push_back({width, height, display});
    }
    bool fullscreen() const override { return full; }
    void setIcon(const uint8_t*, int, int) override {}
    Rect outerRect() const override { return {0, 0, width, height}; }
    bool pollEvent(WindowEvent&) override { return false; }
    void* nativeHandle() override { return nullptr; }

    // Clear it before setFullscreen(true) to play a window that refuses to go full screen.
    bool allowFullscreen = true;
    bool full = false;
    int width = 640, height = 480, display = 0;
    std::vector<FullscreenAt> wentFullscreen;
};

class FakeContext : public GraphicsContext {
  public:
    FakeContext(int w, int h) : w(w), h(h) {}
    Direct3DDevice& device() override { return rec; }
    int width() const override { return w; }
    int height() const override { return h; }
    HRESULT present() override { return presentResult; }
    // Gives an all-black picture of three bytes a pixel; the cast comes first so that the product
    // is worked out in size_t.
    void readBackBuffer(std::vector<uint8_t>& rgb) override { rgb.assign(size_t(w) * h * 3, 0); }
    std::string rendererName() const override { return "fake renderer"; }
    RecordingDevice rec;
    int w, h;
    // Set it to a failure code to make present() report one.
    HRESULT presentResult = DD_OK;
};

// The list is captured by value, so the platform can outlive the caller's vector.
inline DisplayPlatform fakePlatform(std::vector<VideoDisplay> displays) {
    DisplayPlatform p;
    p.displays = [displays] { return displays; };
    p.probeRenderer = [] { return std::string("fake renderer"); };
    p.openWindow = [](Window&, int w, int h, bool, PictureFit) {
        return std::make_unique<FakeContext>(w, h);
    };
    return p;
}

}  // namespace qm::test
