// The whole demo played headless with the program's table of draw
// signatures: every combination of program and GL state a scene draws with
// was prepared while the loading screen showed, before its first draw. A scene that draws with
// states the recording on the recorder did not see (or a device that composes them otherwise) fails
// here. The chains of passes the table lists are prepared too, and folded when drawn.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "driver/demo.h"
#include "fx/rand15.h"
#include "gl/gl_device.h"
#include "render/render_device.h"
#include "scenes/scene_signatures.h"
#include "scenes/scene_table.h"
#include "shell/base_app.h"

namespace qm {
namespace {

TEST(ScenePrepare, EveryCombinationTheDemoDrawsWasPreparedAhead) {
    AppOptions o;
    o.bench = true;
    o.fps = 2;  // its frames are frames of the 30 fps recording
    o.width = 160;
    o.height = 120;
    restoreRand15(Rand15{});
    std::unique_ptr<BaseApp> app;
    try {
        app = std::make_unique<BaseApp>(o, sceneTable(), BaseApp::Start::Whole, sceneSignatures());
    } catch (const std::runtime_error&) {
        GTEST_SKIP() << "no headless context";
    }
    auto* gl = dynamic_cast<GlDevice*>(app->device->device);
    ASSERT_NE(gl, nullptr);
    app->demo->trace = nullptr;
    // The loading screen draws before anything is prepared.
    const uint64_t loading = gl->counters().unpreparedSignatures;
    app->runMessageLoop();
    EXPECT_EQ(gl->counters().unpreparedSignatures, loading)
        << "combinations first met by a draw after the loading screen";
    EXPECT_GT(gl->counters().preparedDraws, 10u);
    // The water's three passes over its grid are drawn as one.
    EXPECT_GT(gl->counters().foldedChains, 0u);
}

}  // namespace
}  // namespace qm
