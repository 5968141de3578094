// Playing from a start time on a display: the first drawn frame is at the
// start time and shows the scene the timeline has there, around every
// scene's start (one second before, at it, one second after). Skipped
// without a display.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "driver/demo.h"
#include "driver/timeline.h"
#include "os/window_system.h"
#include "scenes/scene_signatures.h"
#include "scenes/scene_table.h"
#include "shell/base_app.h"

namespace qm {
namespace {

struct SceneStart {
    const char* name;
    double seconds;  // the hand-over into the scene, at 60 frames a second
    int32_t before;  // the scene playing until then
    int32_t key;     // the scene entered there
};

// The title hands over on its animation's frame count, at 57.5 s.
const SceneStart kStarts[] = {
    {"title", cue::introEnd, 10, 8},   {"vault", 57.5, 8, 6},
    {"creature", cue::vaultEnd, 6, 3}, {"ghost", cue::creatureEnd, 3, 12},
    {"spheres", cue::ghostEnd, 12, 5}, {"water", cue::spheresEnd, 5, 7},
    {"matrix", cue::waterEnd, 7, 9},   {"city", cue::matrixEnd, 9, 2},
    {"credits", cue::cityEnd, 2, 11},
};

struct StartCase {
    SceneStart scene;
    double offset;  // -1, 0 or +1 s from the hand-over
};

void PrintTo(const StartCase& c, std::ostream* out) {
    *out << "--start " << c.scene.seconds + c.offset << " (" << c.scene.name << ")";
}

std::vector<StartCase> startCases() {
    std::vector<StartCase> cases;
    for (const SceneStart& s : kStarts)
        for (double offset : {-1.0, 0.0, 1.0})
            cases.push_back({s, offset});
    return cases;
}

struct DrawnFrame {
    double time = 0;  // the demo time its frame routine started at
    int32_t key = 0;  // the current scene once it was drawn
};

// The scene table with every frame routine noting the demo time it starts
// at (the time the scene draws its frame for) before it runs.
SceneTable gPlayed;
std::vector<double>* gFrameTimes = nullptr;

template <size_t Row>
void notingFrame(Demo& demo) {
    if (gFrameTimes) gFrameTimes->push_back(demo.elapsed() - demo.baseTime);
    gPlayed[Row].frame(demo);
}

template <size_t... Rows>
SceneTable notingTable(std::index_sequence<Rows...>) {
    gPlayed = sceneTable();
    SceneTable table = gPlayed;
    ((table[Rows].frame = &notingFrame<Rows>), ...);
    return table;
}

class StartTime : public ::testing::TestWithParam<StartCase> {
  protected:
    void TearDown() override { gFrameTimes = nullptr; }
};

TEST_P(StartTime, FirstFrameIsAtTheStartInTheTimelinesScene) {
    if (!displayAvailable()) GTEST_SKIP() << "no display";
    const StartCase& c = GetParam();
    AppOptions options;
    options.dialog = false;
    options.noDialog = true;
    options.start = c.scene.seconds + c.offset;
    std::unique_ptr<BaseApp> app;
    try {
        app =
            std::make_unique<BaseApp>(options, notingTable(std::make_index_sequence<kSceneCount>()),
                                      BaseApp::Start::Whole, sceneSignatures());
    } catch (const std::runtime_error& e) {
        GTEST_SKIP() << e.what();
    }
    std::vector<double> times;
    gFrameTimes = &times;
    std::vector<DrawnFrame> frames;
    app->afterPresent = [&] {
        frames.push_back({times.empty() ? -1 : times.back(), app->demo->currentKey});
        if (frames.size() == 2) app->messages.postQuit();
    };
    app->runMessageLoop();
    ASSERT_EQ(frames.size(), 2u);
    // The first frame is within a frame (at 60 a second) of the start.
    const double start = options.start;
    EXPECT_GE(frames[0].time, start);
    EXPECT_LT(frames[0].time, start + 1.0 / 60) << "the first frame came late";
    // One second either side of a hand-over the first frame shows the scene
    // on that side. At the hand-over itself the scene is entered in the
    // first frame or, when that is just before the hand-over, the next (a
    // frame later than that may come past the next hand-over on a busy
    // machine: the clock runs in real time from the first frame on).
    const int32_t there = c.offset < 0 ? c.scene.before : c.scene.key;
    if (c.offset != 0) {
        EXPECT_EQ(frames[0].key, there);
    } else {
        EXPECT_EQ(frames[1].key, there);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryScene, StartTime, ::testing::ValuesIn(startCases()),
                         [](const ::testing::TestParamInfo<StartCase>& info) {
                             const double o = info.param.offset;
                             return std::string(info.param.scene.name) + (o < 0   ? "Before"
                                                                          : o > 0 ? "After"
                                                                                  : "At");
                         });

}  // namespace
}  // namespace qm
