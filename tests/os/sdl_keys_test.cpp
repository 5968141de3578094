#include "os/sdl_keys.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

SDL_KeyboardEvent keyDown(SDL_Keycode sym, uint16_t mod = KMOD_NONE, uint8_t repeat = 0) {
    SDL_KeyboardEvent e{};
    e.type = SDL_KEYDOWN;
    e.state = SDL_PRESSED;
    e.repeat = repeat;
    e.keysym.sym = sym;
    e.keysym.mod = mod;
    return e;
}

TEST(SdlKeys, KeysDownAndTheirRepeats) {
    struct Case {
        SDL_KeyboardEvent event;
        bool passed;
        Key key;
        bool alt;
    };
    const Case cases[] = {
        {keyDown(SDLK_ESCAPE), true, Key::Escape, false},
        {keyDown(SDLK_RETURN, KMOD_LALT), true, Key::Enter, true},
        {keyDown(SDLK_KP_ENTER, KMOD_RALT), true, Key::Enter, true},
        {keyDown(SDLK_F12), true, Key::F12, false},
        {keyDown(SDLK_a), true, Key::Other, false},
        // The player's keys.
        {keyDown(SDLK_SPACE), true, Key::Space, false},
        {keyDown(SDLK_LEFT), true, Key::Left, false},
        {keyDown(SDLK_RIGHT), true, Key::Right, false},
        {keyDown(SDLK_PAGEUP), true, Key::PageUp, false},
        {keyDown(SDLK_PAGEDOWN), true, Key::PageDown, false},
        {keyDown(SDLK_HOME), true, Key::Home, false},
        // The dialog's own keys mean nothing in the demo window.
        {keyDown(SDLK_TAB), true, Key::Other, false},
        {keyDown(SDLK_UP), true, Key::Other, false},
        // Holding F12 or Alt+Enter repeats the key-down: not passed on, so
        // a held key saves one frame and flips full screen once.
        {keyDown(SDLK_F12, KMOD_NONE, 1), false, Key::Other, false},
        {keyDown(SDLK_RETURN, KMOD_LALT, 1), false, Key::Other, false},
    };
    for (const Case& c : cases) {
        WindowEvent out;
        out.key = Key::Other;
        ASSERT_EQ(translateKeyDown(c.event, out), c.passed) << c.event.keysym.sym;
        if (!c.passed) continue;
        EXPECT_EQ(out.type, WindowEventType::Key);
        EXPECT_EQ(out.key, c.key);
        EXPECT_EQ(out.alt, c.alt);
    }
}

// What a test presses for each key is read back as that key.
TEST(SdlKeys, EveryKeyPressedReadsBack) {
    for (Key key : {Key::Escape, Key::Enter, Key::F12, Key::Space, Key::Left, Key::Right,
                    Key::PageUp, Key::PageDown, Key::Home}) {
        WindowEvent out;
        ASSERT_TRUE(translateKeyDown(keyDown(sdlKeyOf(key)), out));
        EXPECT_EQ(out.key, key);
    }
    EXPECT_EQ(sdlKeyOf(Key::Other), SDLK_UNKNOWN);
}

}  // namespace
}  // namespace qm
