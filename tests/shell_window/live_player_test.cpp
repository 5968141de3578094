// The live player on a display (skipped without one), with SDL's disk audio
// driver as the sound output: the player's keys typed into the demo window
// move the picture, the scene and the music together, and the music stays
// within 20 ms of the picture while it plays, after the start, a pause and
// every seek. The disk driver takes its buffers a whole millisecond apart
// (46 ms for 46.4 ms of sound), so its rate is about 1 % off real time: the
// drift has to be taken out all along.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "audio/music_player.h"
#include "d3d/window.h"
#include "driver/demo.h"
#include "os/sdl_keys.h"
#include "os/window_system.h"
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

    void press(Key key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = sdlKeyOf(key);
        SDL_PushEvent(&e);
        ASSERT_TRUE(app->runPass());
    }

    // Plays for `seconds` of wall time; from `settle` seconds on, the
    // largest distance between the music and the picture, which must have
    // been measured by then (no measure when `settle` is past the end).
    double play(double seconds, double settle) {
        const auto start = Steady::now();
        double worst = 0;
        bool measured = false;
        for (;;) {
            const double t = std::chrono::duration<double>(Steady::now() - start).count();
            if (t >= seconds) break;
            EXPECT_TRUE(app->runPass());
            const MusicSync::Correction& sync = app->livePlayer->lastSync();
            if (std::getenv("QM_SYNC_TRACE"))
                std::fprintf(stderr, "%.3f %.4f %d %.4f\n", t, demoTime(), int(sync.known),
                             sync.error);
            if (t < settle) continue;
            EXPECT_TRUE(sync.known) << "at " << demoTime();
            measured = measured || sync.known;
            if (sync.known) worst = std::max(worst, std::abs(sync.error));
        }
        if (settle < seconds) {
            EXPECT_TRUE(measured);
        }
        return worst;
    }

    std::unique_ptr<BaseApp> app;
};

TEST_F(LivePlay, KeysMoveThePictureTheSceneAndTheMusicTogether) {
    // The music starts after the intro's first frames; once it is found
    // behind, it is moved to the picture.
    EXPECT_LE(play(3.0, 2.0), 0.020);

    press(Key::Space);
    EXPECT_TRUE(app->livePlayer->paused());
    EXPECT_TRUE(app->livePlayer->barShown());
    const double pausedAt = demoTime();
    play(0.5, 1.0);
    EXPECT_DOUBLE_EQ(demoTime(), pausedAt);
    double heard = 0, latency = 0;
    EXPECT_FALSE(app->player->heardSeconds(heard, latency));

    press(Key::Space);
    EXPECT_FALSE(app->livePlayer->paused());
    EXPECT_LE(play(2.0, 1.0), 0.020);
    EXPECT_NEAR(demoTime(), pausedAt + 2.0, 0.15);

    // Where each key lands: between `from` and `to` seconds, or that much
    // from the time before the key when `relative`, and in which scene. A
    // pass draws a frame after the key, so the time is a frame on.
    struct Step {
        Key key;
        bool relative;
        double from, to;
        int32_t scene;
    };
    const Step steps[] = {
        {Key::Right, true, 4.95, 5.3, 10},     {Key::PageDown, false, 34.0, 34.3, 8},
        {Key::PageDown, false, 57.4, 57.8, 6}, {Key::Right, true, 4.95, 5.3, 6},
        {Key::PageUp, false, 34.0, 34.3, 8},   {Key::Left, true, -5.05, -4.7, 10},
        {Key::PageDown, false, 34.0, 34.3, 8}, {Key::Home, false, 0.0, 0.3, 10},
    };
    for (const Step& s : steps) {
        const double before = s.relative ? demoTime() : 0.0;
        press(s.key);
        const double landed = demoTime() - before;
        EXPECT_GE(landed, s.from) << int(s.key);
        EXPECT_LE(landed, s.to) << int(s.key);
        EXPECT_EQ(app->demo->currentKey, s.scene) << int(s.key) << " at " << demoTime();
        EXPECT_TRUE(app->livePlayer->barShown());
        EXPECT_LE(play(1.5, 0.8), 0.020) << int(s.key) << " to " << demoTime();
    }
}

}  // namespace
}  // namespace qm
