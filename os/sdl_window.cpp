// The application window, its events, the message box and the display list
// over SDL2.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "os/sdl_keys.h"
#include "os/window_system.h"

namespace qm {

namespace {

struct KeyPair {
    SDL_Keycode sdl;
    Key key;
};
// The first row of a key is the one sdlKeyOf gives.
constexpr KeyPair kKeys[] = {
    {SDLK_ESCAPE, Key::Escape}, {SDLK_RETURN, Key::Enter},  {SDLK_KP_ENTER, Key::Enter},
    {SDLK_F12, Key::F12},       {SDLK_TAB, Key::Tab},       {SDLK_SPACE, Key::Space},
    {SDLK_UP, Key::Up},         {SDLK_DOWN, Key::Down},     {SDLK_LEFT, Key::Left},
    {SDLK_RIGHT, Key::Right},   {SDLK_PAGEUP, Key::PageUp}, {SDLK_PAGEDOWN, Key::PageDown},
    {SDLK_HOME, Key::Home},
};

// The keys the demo window passes on; the dialog reads Tab and the arrows
// Up and Down itself.
bool demoWindowKey(Key key) {
    return key == Key::Escape || key == Key::Enter || key == Key::F12 || isPlayerKey(key);
}

}  // namespace

bool translateKeyDown(const SDL_KeyboardEvent& key, WindowEvent& out) {
    // A held key repeats its key-down; only the first one counts.
    if (key.repeat) return false;
    out = {WindowEventType::Key};
    out.key = Key::Other;
    for (const KeyPair& k : kKeys)
        if (k.sdl == key.keysym.sym && demoWindowKey(k.key)) {
            out.key = k.key;
            break;
        }
    out.alt = (key.keysym.mod & KMOD_ALT) != 0;
    return true;
}

SDL_Keycode sdlKeyOf(Key key) {
    for (const KeyPair& k : kKeys)
        if (k.key == key) return k.sdl;
    return SDLK_UNKNOWN;
}

namespace {

// SDL falls back to a video driver that shows nothing (offscreen, dummy
// and its evdev variant) when no window system answers, as with a DISPLAY
// naming a server that is gone: such a driver counts as no display unless
// SDL_VIDEODRIVER asked for it by name.
bool invisibleDriver(const char* driver) {
    if (!driver) return true;
    const std::string name = driver;
    if (name != "offscreen" && name != "dummy" && name != "evdev") return false;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return !asked || name != asked;
}

bool videoStarted() {
    static bool tried = false, started = false;
    if (!tried) {
        tried = true;
        const char* x = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        const bool hasX = x && *x, hasWayland = wayland && *wayland;
        // Only the window systems the environment names are tried (a
        // Wayland client with no Wayland session prints its own complaint),
        // or the driver SDL_VIDEODRIVER names.
        if (!std::getenv("SDL_VIDEODRIVER")) {
            if (!hasX && !hasWayland) return false;
            SDL_SetHint(SDL_HINT_VIDEODRIVER, hasX && hasWayland ? "wayland,x11"
                                              : hasX             ? "x11"
                                                                 : "wayland");
        }
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        started = !invisibleDriver(SDL_GetCurrentVideoDriver());
        if (!started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    return started;
}

class SdlWindow : public Window {
  public:
    SdlWindow(const std::string& title, int width, int height, int display) {
        if (!videoStarted()) throw std::runtime_error("no display to open a window on");
        const int count = SDL_GetNumVideoDisplays();
        if (display < 0 || display >= count) display = 0;
        window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                                  SDL_WINDOWPOS_CENTERED_DISPLAY(display), width, height,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
        if (!window)
            throw std::runtime_error(std::string("cannot create the window: ") + SDL_GetError());
        SDL_DisableScreenSaver();
        SDL_ShowCursor(SDL_DISABLE);
    }
    ~SdlWindow() override { SDL_DestroyWindow(window); }

    void setClientSize(int width, int height) override { SDL_SetWindowSize(window, width, height); }
    void moveToDisplay(int display) override {
        if (display < 0 || display >= SDL_GetNumVideoDisplays()) display = 0;
        if (SDL_GetWindowDisplayIndex(window) == display) return;
        SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                              SDL_WINDOWPOS_CENTERED_DISPLAY(display));
    }
    void show() override {
        SDL_ShowWindow(window);
        SDL_RaiseWindow(window);
    }
    void setFullscreen(bool on) override {
        if (on) {
            // Full screen at the chosen mode: the window's client size.
            int w = 0, h = 0;
            SDL_GetWindowSize(window, &w, &h);
            SDL_DisplayMode wanted{}, closest{};
            wanted.w = w;
            wanted.h = h;
            const int display = std::max(0, SDL_GetWindowDisplayIndex(window));
            if (SDL_GetClosestDisplayMode(display, &wanted, &closest))
                SDL_SetWindowDisplayMode(window, &closest);
            // The display takes the window over: a hidden window would stay
            // hidden in full screen.
            SDL_ShowWindow(window);
            SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN);
            SDL_RaiseWindow(window);
        } else {
            SDL_SetWindowFullscreen(window, 0);
        }
        isFullscreen = on;
    }
    bool fullscreen() const override { return isFullscreen; }
    void setIcon(const uint8_t* rgba, int width, int height) override {
        SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<uint8_t*>(rgba), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
        if (!icon) return;
        SDL_SetWindowIcon(window, icon);
        SDL_FreeSurface(icon);
    }
    Rect outerRect() const override {
        int x = 0, y = 0, w = 0, h = 0, top = 0, left = 0, bottom = 0, right = 0;
        SDL_GetWindowPosition(window, &x, &y);
        SDL_GetWindowSize(window, &w, &h);
        SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right);
        return {x - left, y - top, x + w + right, y + h + bottom};
    }
    bool pollEvent(WindowEvent& out) override {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT:
                    out = {WindowEventType::Close};
                    return true;
                case SDL_WINDOWEVENT:
                    if (e.window.windowID != SDL_GetWindowID(window)) break;
                    if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                        out = {WindowEventType::Close};
                        return true;
                    }
                    if (e.window.event == SDL_WINDOWEVENT_MOVED) {
                        out = {WindowEventType::Moved};
                        return true;
                    }
                    if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                        out = {WindowEventType::Resized};
                        return true;
                    }
                    break;
                case SDL_KEYDOWN:
                    if (translateKeyDown(e.key, out)) return true;
                    break;
                default:
                    break;
            }
        }
        return false;
    }
    void* nativeHandle() override { return window; }

  private:
    SDL_Window* window = nullptr;
    bool isFullscreen = false;
};

}  // namespace

bool displayAvailable() {
    return videoStarted();
}

std::vector<VideoDisplay> enumerateDisplays() {
    std::vector<VideoDisplay> out;
    if (!videoStarted()) return out;
    const int displays = SDL_GetNumVideoDisplays();
    for (int d = 0; d < displays; ++d) {
        VideoDisplay display;
        const char* name = SDL_GetDisplayName(d);
        display.name = name ? name : "Display " + std::to_string(d + 1);
        const int modes = SDL_GetNumDisplayModes(d);
        for (int m = 0; m < modes; ++m) {
            SDL_DisplayMode mode{};
            if (SDL_GetDisplayMode(d, m, &mode) != 0) continue;
            // Every mode is offered at 16 bits: the back buffer is 16-bit
            // whatever the desktop's depth.
            const VideoMode v{uint32_t(mode.w), uint32_t(mode.h), 16};
            const bool seen = std::any_of(display.modes.begin(), display.modes.end(), [&](auto& o) {
                return o.width == v.width && o.height == v.height;
            });
            if (!seen) display.modes.push_back(v);
        }
        const bool has640 = std::any_of(display.modes.begin(), display.modes.end(),
                                        [](auto& o) { return o.width == 640 && o.height == 480; });
        if (!has640) display.modes.push_back({640, 480, 16});
        out.push_back(std::move(display));
    }
    return out;
}

void showMessageBox(const std::string& caption, const std::string& text) {
    if (!videoStarted()) return;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr);
}

std::unique_ptr<Window> createWindow(const std::string& title, int width, int height, int display) {
    return std::make_unique<SdlWindow>(title, width, height, display);
}

}  // namespace qm
