// The application window and its events, the message box and the display
// facts the set-up dialog lists. Events are read one at a time and never
// block, so the main loop can draw a frame on every pass.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qm {

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

struct VideoMode {
    uint32_t width = 0, height = 0, bitsPerPixel = 0;
};

struct VideoDisplay {
    std::string name;
    std::vector<VideoMode> modes;  // 640x480x16 always among them
};

enum class WindowEventType {
    Close,    // the close box, or the window going away
    Moved,    // position changed
    Resized,  // client size changed
    Key,      // a key went down
};

enum class Key { Other, Escape, Enter, F12 };

struct WindowEvent {
    WindowEventType type = WindowEventType::Close;
    Key key = Key::Other;
    bool alt = false;
};

// True when a display can be opened (DISPLAY or WAYLAND_DISPLAY is set and
// the video system starts).
bool displayAvailable();

// The displays and their modes, with every mode offered at 16 bits per pixel.
std::vector<VideoDisplay> enumerateDisplays();

// A modal box with one OK button; does nothing without a display.
void showMessageBox(const std::string& caption, const std::string& text);

class Window {
  public:
    // A hidden window whose client area is width x height, on display
    // `display`. Throws std::runtime_error when it cannot be made.
    static std::unique_ptr<Window> create(const std::string& title, int width, int height,
                                          int display = 0);
    virtual ~Window() = default;

    virtual void setClientSize(int width, int height) = 0;
    virtual void show() = 0;
    virtual void setFullscreen(bool fullscreen) = 0;
    virtual bool fullscreen() const = 0;
    virtual void setIcon(const uint8_t* rgba, int width, int height) = 0;
    // The outer rectangle in screen coordinates.
    virtual Rect outerRect() const = 0;
    // Takes at most one waiting event; false when none is waiting.
    virtual bool pollEvent(WindowEvent& event) = 0;
    // The platform's own window (an SDL_Window*), for platform code only.
    virtual void* nativeHandle() = 0;
};

}  // namespace qm
