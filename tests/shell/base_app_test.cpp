#include "shell/base_app.h"
#include "driver/loading_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "d3d/graphics_context.h"
#include "driver/clock.h"
#include "driver/demo.h"
#include "driver/loading_screen.h"
#include "render/render_device.h"
#include "scenes/scene_table.h"

namespace qm {
namespace {

AppOptions offline() {
    AppOptions o;
    o.bench = true;
    o.fps = 10;
    o.width = 32;
    o.height = 24;
    return o;
}

std::unique_ptr<BaseApp> makeApp(const AppOptions& o,
                                 BaseApp::Start start = BaseApp::Start::Whole) {
    try {
        return std::make_unique<BaseApp>(o, sceneTable(), start);
    } catch (const std::runtime_error&) {
        return nullptr;  // no headless context on this machine
    }
}

TEST(BaseApp, OfflineRunEndsAtTheQuitRow) {
    auto app = makeApp(offline());
    if (!app) GTEST_SKIP() << "no headless context";
    app->demo->trace = nullptr;
    long frames = 0;
    app->afterPresent = [&] { ++frames; };
    EXPECT_EQ(app->runMessageLoop(), 0);
    // The end credits hand over at the first frame past 440 s, frame 4401
    // at 10 frames a second; the loop ends at the next pass.
    EXPECT_EQ(frames, 4402);
    EXPECT_EQ(app->demo->currentKey, 1);
    EXPECT_EQ(app->device->stackDepth(), 3u);
}

// The closing crescent's width over its height in the frame at 434 s: the
// box of its bright pixels, which lie above the caption.
// With a render scale, `drawn` gets the size the frame was drawn at.
double crescentShape(int width, int height, bool stretch, double renderScale = 1,
                     PictureRect* drawn = nullptr) {
    AppOptions o = offline();
    o.width = width;
    o.height = height;
    o.stretch = stretch;
    o.from = o.to = 434;
    if (renderScale != 1) o.renderScale = AppOptions::RenderScale{false, renderScale};
    auto app = makeApp(o);
    if (!app) return 0;
    app->demo->trace = nullptr;
    GraphicsContext& context = *app->device->display.context;
    std::vector<uint8_t> rgb;
    app->afterPresent = [&] {
        if (drawn) *drawn = {0, 0, context.width(), context.height()};
        context.readBackBuffer(rgb);
        app->messages.postQuit();
    };
    app->runMessageLoop();
    EXPECT_EQ(context.frameWidth(), width);
    EXPECT_EQ(context.frameHeight(), height);
    EXPECT_EQ(rgb.size(), size_t(width) * height * 3);
    int left = width, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height * 42 / 100; ++y)
        for (int x = 0; x < width; ++x)
            if (rgb[(size_t(y) * width + x) * 3 + 1] >= 160) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0) return 0;
    return double(right - left + 1) / double(bottom - top + 1);
}

// The projection has no aspect term: a wide frame keeps the picture's shape
// by drawing it 4:3 between bars, and --stretch widens it with the frame.
TEST(BaseApp, TheCrescentKeepsItsShapeInAWideFrame) {
    const double square = crescentShape(640, 480, false);
    if (square == 0) GTEST_SKIP() << "no headless context";
    const double kept = crescentShape(1920, 1080, false);
    const double stretched = crescentShape(1920, 1080, true);
    EXPECT_NEAR(kept / square, 1.0, 0.03) << kept << " against " << square;
    EXPECT_NEAR(stretched / square, (16.0 / 9) / (4.0 / 3), 0.05)
        << stretched << " against " << square;
}

// A render scale draws the picture smaller, in either fit, and the frame
// read back is the picture scaled up to its full place: the same shape.
TEST(BaseApp, ARenderScaleDrawsSmallerAndReadsBackScaledUp) {
    const double square = crescentShape(640, 480, false);
    if (square == 0) GTEST_SKIP() << "no headless context";
    struct Case {
        bool stretch;
        double scale;
        int drawnWidth, drawnHeight;
        double shape;  // against the 4:3 frame's
    };
    for (const Case& c : {Case{false, 0.5, 720, 540, 1.0}, Case{true, 0.5, 960, 540, 4.0 / 3}}) {
        SCOPED_TRACE(c.stretch ? "stretched" : "kept 4:3");
        PictureRect drawn;
        const double shape = crescentShape(1920, 1080, c.stretch, c.scale, &drawn);
        EXPECT_EQ(drawn.width, c.drawnWidth);
        EXPECT_EQ(drawn.height, c.drawnHeight);
        EXPECT_NEAR(shape / square, c.shape, 0.05) << shape << " against " << square;
    }
}

TEST(BaseApp, OneMessageAndOneFramePerPass) {
    auto app = makeApp(offline());
    if (!app) GTEST_SKIP() << "no headless context";
    app->demo->trace = nullptr;
    // The player's ready notification is already waiting; these follow it.
    std::vector<int64_t> handledAt;
    for (int i = 0; i < 4; ++i)
        app->messages.postCall([&] { handledAt.push_back(app->virtualClock->frame()); });
    app->afterPresent = [&] {
        if (app->virtualClock->frame() == 10) app->messages.postQuit();
    };
    EXPECT_EQ(app->runMessageLoop(), 0);
    EXPECT_EQ(handledAt, (std::vector<int64_t>{1, 2, 3, 4}));
    // Quit is taken at the pass after frame 10, which draws nothing.
    EXPECT_EQ(app->virtualClock->frame(), 11);
}

// Started whole, the intro is entered before the constructor returns; with
// the loading screen first, the first pass loads and enters it, and that
// pass still draws frame 0 of the intro.
TEST(BaseApp, LoadingScreenFirstLoadsAStepAPassThenEntersTheIntro) {
    for (const auto start : {BaseApp::Start::Whole, BaseApp::Start::LoadingScreenFirst}) {
        auto app = makeApp(offline(), start);
        if (!app) GTEST_SKIP() << "no headless context";
        app->demo->trace = nullptr;
        const bool whole = start == BaseApp::Start::Whole;
        EXPECT_EQ(app->demo->currentKey == 10, whole);
        EXPECT_EQ(app->demo->cityScene != nullptr, whole);
        long frames = 0;
        app->afterPresent = [&] { ++frames; };
        // Each loading pass is one step of the preload and draws no frame of
        // the demo; the pass of the last step goes on to the intro's first.
        for (int step = 0; !whole && step < preloadSteps(); ++step) {
            EXPECT_TRUE(app->loading());
            EXPECT_TRUE(app->runPass());
            EXPECT_NE(app->demo->currentKey, 10) << "step " << step;
            EXPECT_EQ(frames, 0) << "step " << step;
        }
        EXPECT_TRUE(app->runPass());
        EXPECT_FALSE(app->loading());
        EXPECT_EQ(app->demo->currentKey, 10);
        EXPECT_NE(app->demo->cityScene, nullptr);
        EXPECT_EQ(frames, 1);
        EXPECT_EQ(app->virtualClock->frame(), 1);
    }
}

}  // namespace
}  // namespace qm
