// The application window and its events, and the display facts the set-up
// dialog lists. Events are read one at a time and never block, so the main
// loop can draw a frame on every pass. The window system that makes windows
// and answers the display questions is os/window_system.h.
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

// The keys the demo window and the set-up dialog act on (the arrows,
// Page Up / Page Down and Home are the player's seeking keys).
enum class Key {
    Other,
    Escape,
    Enter,
    F12,
    Tab,
    Space,
    Up,
    Down,
    Left,
    Right,
    PageUp,
    PageDown,
    Home
};

// Space (pause and resume), the arrows, Page Up / Page Down and Home: the
// keys of live play that move through the demo.
inline bool isPlayerKey(Key key) {
    return key == Key::Space || key == Key::Left || key == Key::Right || key == Key::PageUp ||
           key == Key::PageDown || key == Key::Home;
}

struct WindowEvent {
    WindowEventType type = WindowEventType::Close;
    Key key = Key::Other;
    bool alt = false;
};

class Window {
  public:
    virtual ~Window() = default;

    virtual void setClientSize(int width, int height) = 0;
    // Centres the window on that display of the machine (0 is the first).
    virtual void moveToDisplay(int display) = 0;
    virtual void show() = 0;
    virtual void setFullscreen(bool fullscreen) = 0;
    virtual bool fullscreen() const = 0;
    virtual void setIcon(const uint8_t* rgba, int width, int height) = 0;
    // The outer rectangle in screen coordinates.
    virtual Rect outerRect() const = 0;
    // Takes at most one waiting event; false when none is waiting.
    virtual bool pollEvent(WindowEvent& event) = 0;
    // The platform's own window handle, for the platform layer only.
    virtual void* nativeHandle() = 0;
};

}  // namespace qm
