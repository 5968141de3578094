// The window system in a web page: the page's canvas is the application
// window. It fills the browser's window (the page lays it out); full screen is
// the browser's Fullscreen API through the page (Module.qmFullscreen), which
// the browser grants only inside a key or click handler or shortly after
// one: Alt+Enter switches inside its key handler, and the full screen picked
// on the form is asked for inside Start's click. Keys and size changes
// arrive through emscripten's html5 callbacks and are queued until the main
// loop takes them. Message boxes are shown by the page.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstring>
#include <deque>
#include <stdexcept>
#include <string>

#include "os/window_system.h"

namespace qm {

namespace {

constexpr const char* kCanvas = "#canvas";

class CanvasWindow : public Window {
  public:
    explicit CanvasWindow(const std::string& title) {
        emscripten_set_window_title(title.c_str());
        emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, onKey);
        emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, false, onResize);
        emscripten_set_fullscreenchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, false,
                                                 onFullscreenChange);
    }
    ~CanvasWindow() override {
        emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
        emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, false, nullptr);
        emscripten_set_fullscreenchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, false,
                                                 nullptr);
    }

    // The canvas takes the page's size, whatever the back buffer's.
    void setClientSize(int, int) override {}
    void show() override {
        EM_ASM({
            if (Module['canvas']) Module['canvas'].style.visibility = 'visible';
        });
    }
    // The browser enters full screen a moment after it grants the request,
    // so the window counts as full screen from the request on, until the
    // browser says it has left (the player pressed Escape) or refused.
    void setFullscreen(bool on) override {
        EM_ASM(
            {
                if (Module['qmFullscreen']) Module['qmFullscreen'].request($0 != 0);
            },
            on);
    }
    bool fullscreen() const override {
        return EM_ASM_INT({
                   return Module['qmFullscreen'] && Module['qmFullscreen'].wanted ? 1 : 0;
               }) != 0;
    }
    // A page has one display: its own.
    void moveToDisplay(int) override {}
    // The page's icon is its own.
    void setIcon(const uint8_t*, int, int) override {}
    Rect outerRect() const override {
        double w = 0, h = 0;
        emscripten_get_element_css_size(kCanvas, &w, &h);
        return {0, 0, int(w), int(h)};
    }
    bool pollEvent(WindowEvent& event) override {
        if (events.empty()) return false;
        event = events.front();
        events.pop_front();
        return true;
    }
    void* nativeHandle() override { return const_cast<char*>(kCanvas); }

  private:
    static EM_BOOL onKey(int, const EmscriptenKeyboardEvent* e, void* self) {
        WindowEvent event{WindowEventType::Key};
        event.alt = e->altKey;
        if (std::strcmp(e->key, "Escape") == 0)
            event.key = Key::Escape;
        else if (std::strcmp(e->key, "Enter") == 0)
            event.key = Key::Enter;
        else if (std::strcmp(e->key, "F12") == 0)
            event.key = Key::F12;
        else if (std::strcmp(e->key, " ") == 0)
            event.key = Key::Space;
        else if (std::strcmp(e->key, "ArrowLeft") == 0)
            event.key = Key::Left;
        else if (std::strcmp(e->key, "ArrowRight") == 0)
            event.key = Key::Right;
        else if (std::strcmp(e->key, "PageUp") == 0)
            event.key = Key::PageUp;
        else if (std::strcmp(e->key, "PageDown") == 0)
            event.key = Key::PageDown;
        else if (std::strcmp(e->key, "Home") == 0)
            event.key = Key::Home;
        auto* window = static_cast<CanvasWindow*>(self);
        // Alt+Enter switches here, while the browser still allows it; the
        // key goes on to the application all the same.
        const bool toggle = event.key == Key::Enter && event.alt;
        if (toggle && !e->repeat) window->setFullscreen(!window->fullscreen());
        window->events.push_back(event);
        // The page keeps every key but Alt+Enter and the player's, which
        // would otherwise scroll it.
        return toggle || isPlayerKey(event.key);
    }
    static EM_BOOL onResize(int, const EmscriptenUiEvent*, void* self) {
        static_cast<CanvasWindow*>(self)->resized();
        return false;
    }
    static EM_BOOL onFullscreenChange(int, const EmscriptenFullscreenChangeEvent*, void* self) {
        static_cast<CanvasWindow*>(self)->resized();
        return false;
    }
    // A change of size waiting to be taken says it all: the application
    // reads the size when it takes the event. (The loop takes one event or
    // message a pass, so every event more would hold up the messages behind
    // it, such as the music's start, by a frame.)
    void resized() {
        if (events.empty() || events.back().type != WindowEventType::Resized)
            events.push_back({WindowEventType::Resized});
    }

    std::deque<WindowEvent> events;
};

}  // namespace

bool displayAvailable() {
    return true;
}

std::vector<VideoDisplay> enumerateDisplays() {
    VideoDisplay page;
    page.name = "Browser window";
    for (const VideoMode mode : {VideoMode{640, 480, 16}, VideoMode{800, 600, 16},
                                 VideoMode{1024, 768, 16}, VideoMode{1280, 960, 16}})
        page.modes.push_back(mode);
    return {page};
}

void showMessageBox(const std::string& caption, const std::string& text) {
    EM_ASM(
        {
            if (Module['qmMessage']) Module['qmMessage'](UTF8ToString($0), UTF8ToString($1));
        },
        caption.c_str(), text.c_str());
}

std::unique_ptr<Window> createWindow(const std::string& title, int, int, int) {
    return std::make_unique<CanvasWindow>(title);
}

}  // namespace qm
