// Full screen at the mode the user chose, on the display the user chose,
// whichever way it was asked for: the set-up dialog, --fullscreen --mode, or
// Alt+Enter from a window.
#include "shell/play_choice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/setup_dialog.h"
#include "tests/support/fake_window.h"

namespace qm {
namespace {

using test::FakeWindow;

enum class Path { Dialog, CommandLine, AltEnter };

const char* name(Path p) {
    return p == Path::Dialog        ? "dialog"
           : p == Path::CommandLine ? "--fullscreen --mode"
                                    : "Alt+Enter";
}

struct Rig {
    // Made at the creation size the shell uses before anything is chosen.
    FakeWindow window;
    Display display{
        &window, test::fakePlatform(
                     {{"left", {{1920, 1080, 16}, {1024, 768, 16}, {800, 600, 16}, {640, 480, 16}}},
                      {"right", {{1280, 1024, 16}, {640, 480, 16}}}})};

    // What the shell does with a choice: the window takes a windowed size,
    // then the display opens at the back buffer's size.
    void play(const PlayChoice& c) {
        display.setWindowed(c.windowed);
        if (c.windowed) window.setClientSize(c.width, c.height);
        display.open(c.width, c.height, 16, false);
    }

    void playFromOptions(bool fullscreen, int w, int h, std::string& note) {
        AppOptions o;
        o.fullscreen = fullscreen;
        o.width = w;
        o.height = h;
        play(choiceFromOptions(display, o, note));
    }
};

TEST(PlayChoice, FullScreenAtTheChosenModeWhicheverWayItIsAsked) {
    for (Path path : {Path::Dialog, Path::CommandLine, Path::AltEnter}) {
        for (int driver = 0; driver < 2; ++driver) {
            // The command line has no driver of its own: the first display.
            if (path != Path::Dialog && driver > 0) continue;
            Rig probe;
            const DeviceInfo& modes = *probe.display.drivers->drivers[driver]->devices[0];
            for (int m = 0; m < modes.count; ++m) {
                Rig rig;
                DriverInfo* d = rig.display.drivers->drivers[driver].get();
                ModeInfo* mode = d->devices[0]->modes[m].get();
                const int w = int(mode->width), h = int(mode->height);
                SCOPED_TRACE(std::string(name(path)) + " " + std::to_string(w) + "x" +
                             std::to_string(h) + " on display " + std::to_string(driver));
                std::string note;
                switch (path) {
                    case Path::Dialog: {
                        SetupDialog dialog;
                        dialog.driver = d;
                        dialog.device = d->devices[0].get();
                        dialog.mode = mode;
                        dialog.fullScreen = 1;
                        rig.play(choiceFromDialog(rig.display, dialog, AppOptions{}));
                        break;
                    }
                    case Path::CommandLine:
                        rig.playFromOptions(true, w, h, note);
                        break;
                    case Path::AltEnter:
                        rig.playFromOptions(false, w, h, note);
                        // The window was dragged to another size first.
                        rig.window.setClientSize(333, 222);
                        rig.display.toggleFullscreen();
                        break;
                }
                EXPECT_EQ(note, "");
                ASSERT_EQ(rig.window.wentFullscreen.size(), 1u);
                EXPECT_EQ(rig.window.wentFullscreen[0], (FakeWindow::FullscreenAt{w, h, driver}));
                EXPECT_FALSE(rig.display.windowed);
                EXPECT_EQ(rig.display.width, w);
                EXPECT_EQ(rig.display.height, h);
            }
        }
    }
}

TEST(PlayChoice, TheDialogsDisplayIsUsedInAWindowToo) {
    Rig rig;
    DriverInfo* right = rig.display.drivers->drivers[1].get();
    SetupDialog dialog;
    dialog.driver = right;
    dialog.device = right->devices[0].get();
    dialog.mode = right->devices[0]->modes[0].get();
    dialog.fullScreen = 0;
    rig.play(choiceFromDialog(rig.display, dialog, AppOptions{}));
    EXPECT_EQ(rig.window.display, 1);
    EXPECT_EQ(rig.window.width, 1280);
    EXPECT_TRUE(rig.window.wentFullscreen.empty());
    // Alt+Enter goes full screen there, and back.
    rig.display.toggleFullscreen();
    EXPECT_EQ(rig.window.wentFullscreen.at(0), (FakeWindow::FullscreenAt{1280, 1024, 1}));
    rig.display.toggleFullscreen();
    EXPECT_TRUE(rig.display.windowed);
}

TEST(PlayChoice, AnUnlistedFullScreenSizeKeepsItsBackBufferAndSaysWhichModeShowsIt) {
    struct Case {
        int w, h;
        FakeWindow::FullscreenAt at;
        std::string note;
    };
    const std::vector<Case> cases = {
        {1000,
         700,
         {1024, 768, 0},
         "the display does not list 1000x700; full screen at 1024x768 with the picture scaled to "
         "fit"},
        {320,
         200,
         {640, 480, 0},
         "the display does not list 320x200; full screen at 640x480 with the picture scaled to "
         "fit"},
        {2560,
         1440,
         {1920, 1080, 0},
         "the display does not list 2560x1440; full screen at 1920x1080 with the picture scaled "
         "to fit"},
    };
    for (const Case& c : cases) {
        Rig rig;
        std::string note;
        rig.playFromOptions(true, c.w, c.h, note);
        EXPECT_EQ(note, c.note);
        ASSERT_EQ(rig.window.wentFullscreen.size(), 1u);
        EXPECT_EQ(rig.window.wentFullscreen[0], c.at);
        EXPECT_EQ(rig.display.width, c.w);
        EXPECT_EQ(rig.display.height, c.h);
    }
    // In a window any size plays as asked, and nothing is said.
    Rig rig;
    std::string note;
    rig.playFromOptions(false, 1000, 700, note);
    EXPECT_EQ(note, "");
    EXPECT_EQ(rig.window.width, 1000);
    EXPECT_EQ(rig.display.width, 1000);
}

}  // namespace
}  // namespace qm
