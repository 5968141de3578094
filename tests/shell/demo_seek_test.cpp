// Seeking: a frame reached with --from (the frames before it run without
// being drawn) is the frame a run that drew everything draws, pixel for
// pixel, in every scene; one run that draws every frame gives the
// reference frames. Both prepare the scenes' draws as the program does
// (during a seek the preparing reaches the device, the draws do not).
#include "shell/demo_seek.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

#include "d3d/graphics_context.h"
#include "driver/clock.h"
#include "driver/demo.h"
#include "fx/rand15.h"
#include "render/render_device.h"
#include "scenes/scene_signatures.h"
#include "scenes/scene_table.h"
#include "shell/base_app.h"
#include "shell/player_bar.h"

namespace qm {
namespace {

constexpr int kFps = 5;

struct SeekCase {
    const char* scene;
    double seconds;
    int32_t key;  // the scene drawing that frame
};

// One time inside each scene, and the first frame of two of them (their
// enter routine runs in the frame that hands over).
const SeekCase kCases[] = {
    {"intro", 20, 10},    {"title", 45, 8},   {"vault", 80, 6},    {"vault entry", 57.8, 6},
    {"creature", 130, 3}, {"ghost", 180, 12}, {"spheres", 225, 5}, {"water entry", 240.4, 7},
    {"water", 260, 7},    {"matrix", 292, 9}, {"city", 350, 2},    {"credits", 420, 11},
};

AppOptions smallOffline(double from) {
    AppOptions o;
    o.bench = true;
    o.fps = kFps;
    o.width = 160;
    o.height = 120;
    o.from = from;
    return o;
}

std::unique_ptr<BaseApp> makeApp(const AppOptions& o) {
    // The effects draw from the program's one generator, which starts at
    // its first value; every run here starts the same.
    restoreRand15(Rand15{});
    try {
        return std::make_unique<BaseApp>(o, sceneTable(), BaseApp::Start::Whole, sceneSignatures());
    } catch (const std::runtime_error&) {
        return nullptr;  // no headless context on this machine
    }
}

struct Frame {
    std::vector<uint8_t> rgb;
    int32_t key = 0;
};

// Runs `app` until frame `last` and keeps the frames whose index is wanted.
std::map<int64_t, Frame> runKeeping(BaseApp& app, const std::vector<int64_t>& wanted,
                                    int64_t last) {
    std::map<int64_t, Frame> kept;
    app.demo->trace = nullptr;
    app.afterPresent = [&] {
        const int64_t frame = app.virtualClock->frame();
        for (int64_t w : wanted)
            if (w == frame) {
                Frame& f = kept[frame];
                app.device->display.context->readBackBuffer(f.rgb);
                f.key = app.demo->currentKey;
            }
        if (frame >= last) app.messages.postQuit();
    };
    app.runMessageLoop();
    return kept;
}

class DemoSeek : public ::testing::TestWithParam<SeekCase> {
  protected:
    // The reference frames, from one run that draws every frame.
    static std::map<int64_t, Frame>& drawn() {
        static std::map<int64_t, Frame> frames = [] {
            std::map<int64_t, Frame> out;
            auto app = makeApp(smallOffline(0));
            if (!app) return out;
            std::vector<int64_t> wanted;
            for (const SeekCase& c : kCases)
                wanted.push_back(firstFrameAt(c.seconds, kFps));
            out = runKeeping(*app, wanted, firstFrameAt(420, kFps));
            return out;
        }();
        return frames;
    }
};

TEST_P(DemoSeek, FirstDrawnFrameIsTheFullRunsFrame) {
    const SeekCase& c = GetParam();
    auto app = makeApp(smallOffline(c.seconds));
    if (!app) GTEST_SKIP() << "no headless context";
    const int64_t index = firstFrameAt(c.seconds, kFps);
    // The seek ran in the construction: the clock is at the frame asked for.
    ASSERT_EQ(app->virtualClock->frame(), index);
    const std::map<int64_t, Frame> sought = runKeeping(*app, {index}, index);
    ASSERT_EQ(sought.count(index), 1u);
    const Frame& expected = drawn().at(index);
    const Frame& got = sought.at(index);
    EXPECT_EQ(got.key, c.key);
    EXPECT_EQ(expected.key, c.key);
    ASSERT_EQ(got.rgb.size(), expected.rgb.size());
    size_t differing = 0;
    for (size_t i = 0; i < got.rgb.size(); ++i)
        differing += got.rgb[i] != expected.rgb[i];
    EXPECT_EQ(differing, 0u) << "bytes differ at " << c.seconds << " s";
    // Not a black frame that would match anything.
    size_t lit = 0;
    for (uint8_t v : got.rgb)
        lit += v > 16;
    EXPECT_GT(lit, got.rgb.size() / 100) << "nearly black at " << c.seconds << " s";
}

INSTANTIATE_TEST_SUITE_P(OneTimeEachScene, DemoSeek, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SeekCase>& info) {
                             std::string name = info.param.scene;
                             for (char& ch : name)
                                 if (ch == ' ') ch = '_';
                             return name;
                         });

// Live seeking back: once the run has been through every scene, a seek to
// a time in any of them starts the sequence again from the intro's kept
// entry and runs the frames undrawn; at 5 frames a second its steps are the
// run's frames, so the frame drawn next is the full run's, pixel for pixel.
// The cases go from the last back to the first, each from the one before.
// The player's bar is drawn before each, to show that it changes nothing
// the scene draws with. Left out: the two entries (the run's frame there is the hand-over drawn by
// the scene before, while a seek lands in the next scene, whose first frame
// follows) and the spheres, whose second pass, looping or sought, is not
// its first.
TEST_F(DemoSeek, LiveSeekBackDrawsTheFullRunsFrame) {
    // The reference run first: one application at a time has the context
    // and the program's random generator.
    if (drawn().empty()) GTEST_SKIP() << "no headless context";
    auto app = makeApp(smallOffline(0));
    if (!app) GTEST_SKIP() << "no headless context";
    app->demo->trace = nullptr;
    std::vector<SeekCase> cases(std::begin(kCases), std::end(kCases));
    seekDemo(*app, 425);
    ASSERT_EQ(app->demo->currentKey, 11);
    std::vector<uint8_t> rgb;
    app->afterPresent = [&] { app->device->display.context->readBackBuffer(rgb); };
    std::erase_if(cases, [](const SeekCase& c) {
        return std::string(c.scene).ends_with("entry") || c.key == 5;
    });
    std::sort(cases.begin(), cases.end(),
              [](const SeekCase& a, const SeekCase& b) { return a.seconds > b.seconds; });
    for (const SeekCase& c : cases) {
        const int64_t index = firstFrameAt(c.seconds, kFps);
        const double landed = seekDemo(*app, c.seconds);
        EXPECT_NEAR(landed, double(index) / kFps, 1e-6) << c.scene;
        EXPECT_EQ(app->demo->currentKey, c.key) << c.scene;
        // The player's bar drawn over the frame before leaves the device as
        // it found it.
        Direct3DDevice& device = *app->device->device;
        device.BeginScene();
        drawPlayerBar(device, app->width, app->height, {landed, c.scene, true});
        device.EndScene();
        app->device->clear();
        app->renderFrame();
        const Frame& expected = drawn().at(index);
        ASSERT_EQ(rgb.size(), expected.rgb.size());
        size_t differing = 0;
        for (size_t i = 0; i < rgb.size(); ++i)
            differing += rgb[i] != expected.rgb[i];
        EXPECT_EQ(differing, 0u) << "bytes differ at " << c.seconds << " s (" << c.scene << ")";
    }
    // Every scene entered again ran its leave routine first: the matrix
    // stack holds the three transforms of the one switch in progress.
    EXPECT_EQ(app->device->stackDepth(), 3u);
}

TEST(FirstFrameAt, IsTheFirstFrameNotBeforeTheTime) {
    struct Case {
        double seconds;
        int fps;
        int64_t frame;
    } cases[] = {
        {0, 60, 0},    {-1, 60, 0},    {400, 60, 24000}, {0.1, 10, 1},
        {0.15, 10, 2}, {57.8, 5, 289}, {1.0 / 3, 3, 1},  {0.3, 30, 9},
    };
    for (const Case& c : cases)
        EXPECT_EQ(firstFrameAt(c.seconds, c.fps), c.frame) << c.seconds << " at " << c.fps;
}

}  // namespace
}  // namespace qm
