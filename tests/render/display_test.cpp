/*
 * Exercises the Display class on fake windows and platforms, from listing screens, devices and
 * modes to opening and presenting. The constructor fills the driver list from a DisplayPlatform,
 * selectDefaults then picks a mode from it, and setWindowed and open act on that mode, so the
 * opening tests keep this order. Tests of presenting and window rectangles wrap a FakeContext and
 * its recording device instead, which needs no listing. Failures are compared by their exact text
 * through a small helper that turns a FatalError into a string.
 */
#include "render/display.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "base/fatal.h"
#include "d3d/recording_device.h"
#include "render/render_device.h"
#include "tests/support/fake_window.h"

namespace qm {
namespace {

using test::FakeContext;
using test::fakePlatform;
using test::FakeWindow;

VideoDisplay display(const std::string& name, std::vector<VideoMode> modes) {
    return {name, std::move(modes)};
}

// Makes a throw and a normal return comparable with the same string check. It catches FatalError
// alone, so an exception of another type passes through and fails the test rather than being taken
// for an expected text.
std::string thrown(const std::function<void()>& f) {
    try {
        f();
    } catch (const FatalError& e) {
        return e.what();
    }
    return "(nothing thrown)";
}

TEST(Display, ConstructionFailures) {
    FakeWindow window;
    EXPECT_EQ(thrown([] { Display d(nullptr, fakePlatform({})); }),
              "DDraw : Invalid Window handle (0x0)");
    // A real window gets past the handle check, and the empty list of screens is what fails next.
    EXPECT_EQ(thrown([&] { Display d(&window, fakePlatform({})); }),
              "Could not find any suitable D3D driver.");
    DisplayPlatform noGl = fakePlatform({display("one", {{640, 480, 16}})});
    // The probe throws a plain runtime_error, which the helper would not catch. The test therefore
    // also shows that the constructor turns it into a FatalError with its own text.
    noGl.probeRenderer = []() -> std::string { throw std::runtime_error("no OpenGL context"); };
    EXPECT_EQ(thrown([&] { Display d(&window, noGl); }),
              "Found DirectX 0, DirectX 6 or higher required.");
}

TEST(Display, DriversDevicesAndModes) {
    FakeWindow window;
    Display d(
        &window,
        fakePlatform({display("Left screen", {{1920, 1080, 16}, {1920, 1080, 32}, {640, 480, 16}}),
                      display("Right screen", {{1024, 768, 16}})}));
    ASSERT_EQ(d.drivers->count, 2);
    const DriverInfo& left = *d.drivers->drivers[0];
    EXPECT_EQ(left.description, "Left screen");
    EXPECT_EQ(left.guid, (std::array<uint8_t, 16>{}));  // the primary has none
    ASSERT_EQ(left.count, 1);
    const DeviceInfo& gl = *left.devices[0];
    EXPECT_EQ(gl.description, "fake renderer");
    EXPECT_TRUE(gl.hardware);
    ASSERT_EQ(gl.count, 2);  // the 32-bit mode is not offered
    EXPECT_EQ(gl.modes[0]->width, 1920u);
    EXPECT_EQ(gl.modes[1]->width, 640u);
    EXPECT_EQ(gl.modes[1]->bitsPerPixel, 16u);

    // 640x480 is always among the modes.
    const DeviceInfo& right = *d.drivers->drivers[1]->devices[0];
    // The screen offered 1024x768 alone, so the second mode is the added 640x480. The left screen
    // listed that size itself and stays at two modes, so it is not added twice.
    ASSERT_EQ(right.count, 2);
    bool has640 = false;
    for (int i = 0; i < right.count; ++i)
        has640 |= right.modes[i]->width == 640 && right.modes[i]->height == 480;
    EXPECT_TRUE(has640);
    EXPECT_NE(d.drivers->drivers[1]->guid, left.guid);
}

TEST(Display, CapacitiesHold) {
    std::vector<VideoMode> many;
    // The widths run from 640 to 789, so the modes are distinct and 640x480 is already the first.
    // With 150 modes and 12 screens, both lists overflow, and the surplus is dropped without an
    // error.
    for (uint32_t i = 0; i < 150; ++i)
        many.push_back({640 + i, 480, 16});
    std::vector<VideoDisplay> screens;
    for (int i = 0; i < 12; ++i)
        screens.push_back(display("screen " + std::to_string(i), many));
    FakeWindow window;
    Display d(&window, fakePlatform(screens));
    EXPECT_EQ(d.drivers->count, 10);
    for (int i = 0; i < d.drivers->count; ++i) {
        EXPECT_EQ(d.drivers->drivers[i]->count, 1);
        EXPECT_EQ(d.drivers->drivers[i]->devices[0]->count, 100);
    }
}

// One attempt to open the display: the flags choose which step of the fake platform fails, and
// bits replaces the depth of the selected mode.
struct OpenCase {
    bool windowed;
    bool fullscreenRefused;
    bool contextFails;
    uint32_t bits;
    std::string text;  // empty: opens
};

TEST(Display, OpenFailures) {
    const std::vector<OpenCase> cases = {
        {true, false, false, 16, ""},
        {false, false, false, 16, ""},
        {true, false, false, 32, "Please set your desktop Color depth to 16 bits per pixel."},
        {false, true, false, 16,
         std::string("DirectDraw Init Failed -> SetDisplayMode\nDescription : ") +
             ddErrorText(DDERR_UNSUPPORTEDMODE)},
        {true, false, true, 16,
         std::string("DirectDraw Init Failed -> CreateSurface (BackBuffer)\nDescription : ") +
             ddErrorText(DDERR_GENERIC)},
    };
    for (const OpenCase& c : cases) {
        FakeWindow window;
        window.allowFullscreen = !c.fullscreenRefused;
        DisplayPlatform p = fakePlatform({display("one", {{800, 600, 16}})});
        if (c.contextFails)
            p.openWindow = [](Window&, int, int, bool,
                              PictureFit) -> std::unique_ptr<GraphicsContext> {
                throw std::runtime_error("no context");
            };
        Display d(&window, p);
        ASSERT_TRUE(d.selectDefaults(800, 600));
        // The mode list offers no 32-bit modes, so the depth is changed on the mode already
        // selected to reach the desktop depth message.
        d.mode->bitsPerPixel = c.bits;
        d.setWindowed(c.windowed);
        const std::string text = thrown([&] { d.open(0, 0, 0, false); });
        if (c.text.empty()) {
            EXPECT_EQ(text, "(nothing thrown)");
            // No argument of open carries this size, so 800 by 600 can come only from the selected
            // mode.
            EXPECT_EQ(d.width, 800);
            EXPECT_EQ(d.height, 600);
            EXPECT_NE(d.d3dDevice, nullptr);
        } else {
            EXPECT_EQ(text, c.text);
        }
    }
}

TEST(Display, SelectDefaultsPrefersTheAskedSize) {
    FakeWindow window;
    // With the added 640x480 there are three modes to choose from. That one is too small for
    // 777x555 but is the smallest that holds 630x470.
    Display d(&window, fakePlatform({display("one", {{1024, 768, 16}, {320, 240, 16}})}));
    ASSERT_TRUE(d.selectDefaults(320, 240));
    EXPECT_EQ(d.mode->width, 320u);
    // None matches: the smallest that holds the size, else the largest.
    ASSERT_TRUE(d.selectDefaults(777, 555));
    EXPECT_EQ(d.mode->width, 1024u);
    ASSERT_TRUE(d.selectDefaults(630, 470));
    EXPECT_EQ(d.mode->width, 640u);
    ASSERT_TRUE(d.selectDefaults(1600, 1200));
    EXPECT_EQ(d.mode->width, 1024u);
    EXPECT_FALSE(d.modeIs(1600, 1200));
    EXPECT_TRUE(d.modeIs(1024, 768));
}

TEST(Display, PresentKeepsItsResultAndCountsLostFrames) {
    FakeContext context(64, 48);
    Display d(&context, &context.rec, 64, 48);
    EXPECT_EQ(d.present(), DD_OK);
    context.presentResult = DDERR_SURFACELOST;
    // The successful present before this one must not count, as lostFrames ends at 1.
    EXPECT_EQ(d.present(), DDERR_SURFACELOST);
    EXPECT_EQ(d.lastResult, DDERR_SURFACELOST);
    EXPECT_EQ(d.lostFrames, 1);
}

TEST(Display, OwnedHeadlessContext) {
    auto context = std::make_unique<FakeContext>(96, 64);
    // Taken before the move, which leaves context null; the recorder then lives as long as rd owns
    // the context.
    RecordingDevice* rec = &context->rec;
    RenderDevice rd(std::move(context));
    rd.create(0, 0, 0);
    EXPECT_EQ(rd.device, rec);
    EXPECT_EQ(rd.clearRect.x2, 96);
    EXPECT_EQ(rd.clearRect.y2, 64);
}

TEST(Display, WindowRects) {
    FakeContext context(64, 48);
    Display d(&context, &context.rec, 64, 48);
    d.setWindowRects({0, 0, 64, 48}, {10, 20, 74, 68});
    EXPECT_EQ(d.srcRect.right, 64);
    EXPECT_EQ(d.dstRect.left, 10);
    EXPECT_EQ(d.dstRect.bottom, 68);
}

}  // namespace
}  // namespace qm
