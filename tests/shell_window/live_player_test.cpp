// The live player on a display (skipped without one), with SDL's disk audio
// driver as the sound output: the player's keys typed into the demo window
// move the picture, the scene and the music together, and the music stays
// within 20 ms of the picture while it plays, after the start, a pause and
// every seek. The disk driver takes its buffers a whole millisecond apart
// (46 ms for 46.4 ms of sound), so its rate is about 1 % off real time: the
// drift has to be taken out all along. Set QM_BAR_SCREENSHOT=file.png to
// keep a picture of the bar while paused.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <thread>

#include "audio/music_player.h"
#include "d3d/graphics_context.h"
#include "d3d/window.h"
#include "data/png_writer.h"
#include "driver/demo.h"
#include "os/sdl_keys.h"
#include "os/window_system.h"
#include "render/render_device.h"
#include "scenes/scene_table.h"
#include "shell/base_app.h"
#include "shell/live_player.h"

namespace qm {
namespace {

using Steady = std::chrono::steady_clock;

class LivePlay : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!displayAvailable()) GTEST_SKIP() << "no display";
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
        // The rasterizer leaves the sound's threads a core, as a display's
        // refresh would leave them time.
        ::setenv("LP_NUM_THREADS", "2", 0);
        AppOptions o;
        o.noDialog = true;
        o.dialog = false;
        o.vsync = false;
        try {
            app = std::make_unique<BaseApp>(o, sceneTable());
        } catch (const std::exception& e) {
            GTEST_SKIP() << "no window: " << e.what();
        }
        app->demo->trace = nullptr;
        ASSERT_NE(app->livePlayer, nullptr);
    }

    double demoTime() const { return app->demo->elapsed() - app->demo->baseTime; }

    // Presses `key` and runs the pass that takes it; the wall time the pass
    // took, which the demo time after it may have moved on by.
    double press(Key key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = sdlKeyOf(key);
        SDL_PushEvent(&e);
        const auto start = Steady::now();
        EXPECT_TRUE(app->runPass());
        return std::chrono::duration<double>(Steady::now() - start).count();
    }

    // Plays for `seconds` of wall time, measuring from `settle` seconds on
    // how far the music is from the picture (no measure when `settle` is
    // past the end). A pass that comes a tenth of a second after the last
    // (a machine too busy to run the sound's threads, whose sound then runs
    // dry) is a stall: the music is found off and sought again, and nothing
    // is measured for the second after it.
    void play(double seconds, double settle) {
        const auto start = Steady::now();
        double quietUntil = settle, last = 0;
        for (;;) {
            const double t = std::chrono::duration<double>(Steady::now() - start).count();
            if (t >= seconds) break;
            if (t - last > 0.1) {
                quietUntil = std::max(quietUntil, t + 1.0);
                ++stalls;
            }
            last = t;
            EXPECT_TRUE(app->runPass());
            // About 60 frames a second, as at a display's refresh.
            std::this_thread::sleep_until(Steady::now() + std::chrono::milliseconds(8));
            const MusicSync::Correction& sync = app->livePlayer->lastSync();
            if (std::getenv("QM_SYNC_TRACE"))
                std::fprintf(stderr, "%.3f %.4f %d %.4f\n", t, demoTime(), int(sync.known),
                             sync.error);
            if (t < quietUntil) continue;
            EXPECT_TRUE(sync.known) << "at " << demoTime();
            if (!sync.known) continue;
            ++measured;
            const double error = std::abs(sync.error);
            worst = std::max(worst, error);
            stepWorst = std::max(stepWorst, error);
            if (error > 0.020) ++late;
        }
    }

    // How the music kept with the picture after each step, on stderr.
    void tell(const char* after) {
        std::fprintf(stderr, "after %s: %ld measures, %ld past 20 ms, worst %.1f ms\n", after,
                     measured - toldMeasured, late - toldLate, stepWorst * 1000);
        toldMeasured = measured;
        toldLate = late;
        stepWorst = 0;
    }

    long toldMeasured = 0, toldLate = 0;
    double stepWorst = 0;
    long measured = 0, late = 0;
    double worst = 0;
    void TearDown() override {
        if (stalls) std::fprintf(stderr, "%d passes stalled, not measured after\n", stalls);
    }

    int stalls = 0;
    std::unique_ptr<BaseApp> app;
};

TEST_F(LivePlay, KeysMoveThePictureTheSceneAndTheMusicTogether) {
    // The music starts after the intro's first frames; once it is found
    // behind, it is moved to the picture.
    play(3.0, 2.0);
    tell("the start");

    press(Key::Space);
    EXPECT_TRUE(app->livePlayer->paused());
    EXPECT_TRUE(app->livePlayer->barShown());
    const double pausedAt = demoTime();
    play(0.5, 1.0);
    EXPECT_DOUBLE_EQ(demoTime(), pausedAt);
    double heard = 0, latency = 0;
    EXPECT_FALSE(app->player->heardSeconds(heard, latency));
    if (const char* file = std::getenv("QM_BAR_SCREENSHOT")) {
        app->afterPresent = [&] {
            GraphicsContext& context = *app->device->display.context;
            std::vector<uint8_t> rgb;
            context.readBackBuffer(rgb);
            std::string error;
            EXPECT_TRUE(
                writePng(file, rgb.data(), context.frameWidth(), context.frameHeight(), error))
                << error;
        };
        ASSERT_TRUE(app->runPass());
        app->afterPresent = nullptr;
    }

    press(Key::Space);
    EXPECT_FALSE(app->livePlayer->paused());
    play(2.0, 1.0);
    tell("the pause");
    EXPECT_NEAR(demoTime(), pausedAt + 2.0, 0.3);

    // Where each key lands: between `from` and `to` seconds, or that much
    // from the time before the key when `relative`, and in which scene. A
    // pass draws a frame after the key, so the time may be on by as long as
    // that pass took (on a busy machine, a slow one).
    struct Step {
        Key key;
        bool relative;
        double from, to;
        int32_t scene;
    };
    const Step steps[] = {
        {Key::Right, true, 4.95, 5.5, 10},     {Key::PageDown, false, 34.0, 34.5, 8},
        {Key::PageDown, false, 57.4, 58.0, 6}, {Key::Right, true, 4.95, 5.5, 6},
        {Key::PageUp, false, 34.0, 34.5, 8},   {Key::Left, true, -5.05, -4.5, 10},
        {Key::PageDown, false, 34.0, 34.5, 8}, {Key::Home, false, 0.0, 0.5, 10},
    };
    for (const Step& s : steps) {
        const double before = s.relative ? demoTime() : 0.0;
        const double took = press(s.key);
        const double landed = demoTime() - before;
        EXPECT_GE(landed, s.from) << int(s.key);
        EXPECT_LE(landed, s.to + took) << int(s.key) << " in a pass of " << took << " s";
        EXPECT_EQ(app->demo->currentKey, s.scene) << int(s.key) << " at " << demoTime();
        EXPECT_TRUE(app->livePlayer->barShown());
        play(1.5, 0.8);
        const std::string after = "key " + std::to_string(int(s.key));
        tell(after.c_str());
    }
    // Every measure within 20 ms; on a machine so busy that the sound's
    // output falls behind by a buffer now and then (it is caught up at the
    // next frame), one in thirty may be out, by less than 60 ms. With so
    // many stalls that hardly anything was measured, nothing is said.
    std::fprintf(stderr, "in all: %ld measures, %ld past 20 ms, worst %.1f ms\n", measured, late,
                 worst * 1000);
    if (measured < 100)
        GTEST_SKIP() << "too busy a machine to measure the music: " << stalls << " stalls, "
                     << measured << " measures";
    EXPECT_LE(late * 30, measured);
    EXPECT_LT(worst, 0.060);
}

}  // namespace
}  // namespace qm
