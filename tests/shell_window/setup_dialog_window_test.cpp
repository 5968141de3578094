// The set-up dialog shown on a display (skipped without one, e.g. run under
// Xvfb): keys typed into it end it as Start or Quit with the default
// choices, and it is drawn in the grey dialog colours with its picture. Set
// QM_DIALOG_SCREENSHOT=file.png to keep a picture of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "d3d/window.h"
#include "data/png_writer.h"
#include "os/window_system.h"
#include "render/render_device.h"
#include "shell/program_resources.h"
#include "shell/setup_dialog.h"
#include "shell/system_display.h"

namespace qm {
namespace {

class SetupDialogWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!displayAvailable()) GTEST_SKIP() << "no display";
        window = createWindow("test", 640, 480);
        device = std::make_unique<RenderDevice>(window.get(), systemDisplayPlatform());
    }

    // The mode listed just above 640x480 (640x480 itself when it is the
    // first), which Up picks from the default; null when 640x480 is missing.
    const ModeInfo* modeAbove640x480() const {
        const DeviceInfo& modes = *device->display.drivers->drivers[0]->devices[0];
        for (int i = 0; i < modes.count; ++i)
            if (modes.modes[i]->width == 640 && modes.modes[i]->height == 480)
                return modes.modes[std::max(0, i - 1)].get();
        return nullptr;
    }

    // Runs the dialog and types `key` once it has drawn a few frames.
    bool runAndPress(SetupDialog& dialog, Key key) {
        DialogFrameHook hook;
        hook.afterFrame = [&](int frame, DialogRemote& remote) {
            if (frame == 3) {
                remote.readFrame(rgb, width, height);
                remote.pressKey(key);
            }
            ASSERT_LT(frame, 100) << "the key did not end the dialog";
        };
        dialog.renderDevice = device.get();
        return dialog.run("Quillmara test", hook);
    }

    // Runs the dialog and types `keys` (with Shift where asked) once it has
    // drawn a few frames.
    bool runAndType(SetupDialog& dialog, const std::vector<std::pair<Key, bool>>& keys) {
        DialogFrameHook hook;
        hook.afterFrame = [&](int frame, DialogRemote& remote) {
            if (frame == 3)
                for (auto [key, shift] : keys)
                    remote.pressKey(key, shift);
            ASSERT_LT(frame, 100) << "the keys did not end the dialog";
        };
        dialog.renderDevice = device.get();
        return dialog.run("Quillmara test", hook);
    }

    std::unique_ptr<Window> window;
    std::unique_ptr<RenderDevice> device;
    std::vector<uint8_t> rgb;
    int width = 0, height = 0;
};

TEST_F(SetupDialogWindow, EscapeQuits) {
    SetupDialog dialog;
    EXPECT_FALSE(runAndPress(dialog, Key::Escape));
    EXPECT_EQ(dialog.mode, nullptr);
}

TEST_F(SetupDialogWindow, EnterStartsWithTheDefaults) {
    SetupDialog dialog;
    ASSERT_TRUE(runAndPress(dialog, Key::Enter));
    const Display& display = device->display;
    EXPECT_EQ(dialog.driver, display.drivers->drivers[0].get());
    EXPECT_EQ(dialog.device, display.drivers->drivers[0]->devices[0].get());
    ASSERT_NE(dialog.mode, nullptr);
    EXPECT_EQ(dialog.mode->width, 640u);
    EXPECT_EQ(dialog.mode->height, 480u);
    EXPECT_EQ(dialog.mode->bitsPerPixel, 16u);
    EXPECT_EQ(dialog.fullScreen, 1);
    EXPECT_EQ(dialog.loop, 0);
    EXPECT_EQ(dialog.caption, "Quillmara test");
}

TEST_F(SetupDialogWindow, TheKeyboardAloneSetsEveryChoice) {
    // Start has the focus; Tab goes on to Quit, then Full Screen (Space
    // clears it), then the Resolution list (Up picks the mode above 640x480
    // when there is one); Enter, on no push button, presses Start.
    SetupDialog dialog;
    ASSERT_TRUE(runAndType(dialog, {{Key::Tab, false},
                                    {Key::Tab, false},
                                    {Key::Space, false},
                                    {Key::Tab, false},
                                    {Key::Up, false},
                                    {Key::Enter, false}}));
    EXPECT_EQ(dialog.fullScreen, 0);
    const ModeInfo* above = modeAbove640x480();
    ASSERT_NE(above, nullptr);
    EXPECT_EQ(dialog.mode, above);
}

TEST_F(SetupDialogWindow, ADroppedListTakesUpDownAndEnter) {
    // Keys a few frames apart, so that the list is down when Up comes. The
    // first time Escape closes the list (Escape with no list down would quit
    // the dialog) and nothing is picked; the second time Enter picks the lit
    // item, and the last Enter presses Start.
    const std::vector<std::pair<int, Key>> script = {
        {3, Key::Tab},     {3, Key::Tab},    {3, Key::Tab}, {3, Key::Space},  {8, Key::Up},
        {11, Key::Escape}, {16, Key::Space}, {21, Key::Up}, {24, Key::Enter}, {29, Key::Enter}};
    DialogFrameHook hook;
    hook.afterFrame = [&](int frame, DialogRemote& remote) {
        for (auto [at, key] : script)
            if (at == frame) remote.pressKey(key);
        ASSERT_LT(frame, 100) << "the keys did not end the dialog";
    };
    SetupDialog dialog;
    dialog.renderDevice = device.get();
    ASSERT_TRUE(dialog.run("Quillmara test", hook));
    const ModeInfo* above = modeAbove640x480();
    ASSERT_NE(above, nullptr);
    EXPECT_EQ(dialog.mode, above);
    EXPECT_EQ(dialog.fullScreen, 1);
}

TEST_F(SetupDialogWindow, TabOrderGoesRoundBothWays) {
    // Backwards from Start: the Driver list, the Resolution list (the Device
    // list and Loop are disabled, so no tab stops), Full Screen, Quit; Enter
    // there presses Quit.
    SetupDialog dialog;
    EXPECT_FALSE(runAndType(dialog, {{Key::Tab, true},
                                     {Key::Tab, true},
                                     {Key::Tab, true},
                                     {Key::Tab, true},
                                     {Key::Enter, false}}));
    // Forwards once round and on to Quit.
    SetupDialog again;
    std::vector<std::pair<Key, bool>> keys(5, {Key::Tab, false});
    keys.push_back({Key::Tab, false});
    keys.push_back({Key::Enter, false});
    EXPECT_FALSE(runAndType(again, keys));
}

TEST_F(SetupDialogWindow, TheFocusWearsADottedMark) {
    // The Quit button's top row of dots, three pixels inside its edge.
    std::vector<uint8_t> before, after;
    DialogFrameHook hook;
    hook.afterFrame = [&](int frame, DialogRemote& remote) {
        if (frame == 3) {
            remote.readFrame(before, width, height);
            remote.pressKey(Key::Tab);
        }
        if (frame == 8) {
            remote.readFrame(after, width, height);
            remote.pressKey(Key::Escape);
        }
        ASSERT_LT(frame, 100);
    };
    SetupDialog dialog;
    dialog.renderDevice = device.get();
    dialog.run("Quillmara test", hook);
    ASSERT_FALSE(after.empty());
    auto blackInRow = [&](const std::vector<uint8_t>& rgb, int y) {
        int black = 0;
        const int x0 = width * 294 / 414 + 5, x1 = width * 400 / 414 - 5;
        for (int x = x0; x < x1; ++x) {
            const uint8_t* p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
            black += p[0] == 0 && p[1] == 0 && p[2] == 0;
        }
        return black;
    };
    int gained = 0;
    const int top = height * 194 / 218;
    for (int y = top + 1; y <= top + 5; ++y)
        gained = std::max(gained, blackInRow(after, y) - blackInRow(before, y));
    EXPECT_GT(gained, 20);
}

TEST_F(SetupDialogWindow, UntouchedItDrawsNothing) {
    // Once the window system's first events are answered, the dialog waits
    // pass after pass without drawing a frame.
    int frames = 0, framesAtLastIdle = -1, quietPasses = 0;
    bool quiet = false;
    DialogFrameHook hook;
    hook.afterFrame = [&](int, DialogRemote&) { ++frames; };
    hook.whileIdle = [&](int pass, DialogRemote& remote) {
        quietPasses = frames == framesAtLastIdle ? quietPasses + 1 : 0;
        framesAtLastIdle = frames;
        if (quietPasses == 30 && !quiet) {
            quiet = true;
            remote.pressKey(Key::Escape);
        }
        ASSERT_LT(pass, 1000) << "the dialog kept drawing, or the key did not end it";
    };
    SetupDialog dialog;
    dialog.renderDevice = device.get();
    EXPECT_FALSE(dialog.run("Quillmara test", hook));
    EXPECT_TRUE(quiet);
    EXPECT_LT(frames, 30);
}

TEST_F(SetupDialogWindow, IsDrawnInDialogGreyWithItsPicture) {
    SetupDialog dialog;
    runAndPress(dialog, Key::Escape);
    ASSERT_GT(width, 0);
    if (const char* path = std::getenv("QM_DIALOG_SCREENSHOT")) {
        std::string error;
        EXPECT_TRUE(writePng(path, rgb.data(), width, height, error)) << error;
    }
    // 414 x 218 dialog units of a 6 x 13 pixel font.
    EXPECT_NEAR(width, 621, 40);
    EXPECT_NEAR(height, 354, 30);
    auto pixel = [&](int x, int y) {
        const uint8_t* p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    // The face between the picture and the lists, below the buttons' column
    // top and left of them.
    EXPECT_EQ(pixel(width * 283 / 414, height * 120 / 218), (std::vector<int>{192, 192, 192}));
    // The picture, when the program has one, is not the dialog's grey.
    if (!findProgramResource(kDialogBitmap).empty()) {
        int grey = 0, samples = 0;
        for (int y = height / 4; y < height * 3 / 4; y += 7)
            for (int x = width / 8; x < width / 2; x += 7, ++samples)
                if (pixel(x, y) == std::vector<int>{192, 192, 192}) ++grey;
        EXPECT_LT(grey, samples / 2);
    }
}

}  // namespace
}  // namespace qm
