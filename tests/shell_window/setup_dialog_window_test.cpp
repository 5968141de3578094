// The set-up dialog shown on a display (skipped without one, e.g. run under
// Xvfb): keys typed into it end it as Start or Quit with the default
// choices, and it is drawn in the grey dialog colours with its picture. Set
// QM_DIALOG_SCREENSHOT=file.png to keep a picture of it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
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
