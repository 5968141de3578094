#include "shell/demo_seek.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "audio/music_player.h"
#include "d3d/draw_skipping_device.h"
#include "driver/catch_up_clock.h"
#include "driver/clock.h"
#include "driver/demo.h"
#include "driver/scene_order.h"
#include "render/render_device.h"
#include "shell/base_app.h"
#include "shell/stop_signal.h"

namespace qm {

int64_t firstFrameAt(double seconds, int fps) {
    if (seconds <= 0 || fps <= 0) return 0;
    auto k = int64_t(std::floor(seconds * fps));
    // The product may round either way; the frame's own time decides.
    while (k > 0 && double(k - 1) / fps >= seconds)
        --k;
    while (double(k) / fps < seconds)
        ++k;
    return k;
}

namespace {

int64_t clockFrame(const BaseApp& app) {
    if (app.virtualClock) return app.virtualClock->frame();
    return app.catchUpClock ? app.catchUpClock->frame() : 0;
}

void advanceClock(BaseApp& app) {
    if (app.virtualClock) app.virtualClock->advance();
    if (app.catchUpClock) app.catchUpClock->advance();
}

// The app's device passes everything but the draws on while it lives.
class SkippedDraws {
  public:
    explicit SkippedDraws(BaseApp& app) : rd(*app.device), real(rd.device) {
        if (!app.drawSkipper) app.drawSkipper = std::make_unique<DrawSkippingDevice>(*real);
        skipper = app.drawSkipper.get();
        skipper->skipping = true;
        rd.device = skipper;
    }
    ~SkippedDraws() {
        skipper->skipping = false;
        rd.device = real;
    }
    SkippedDraws(const SkippedDraws&) = delete;
    SkippedDraws& operator=(const SkippedDraws&) = delete;

  private:
    RenderDevice& rd;
    Direct3DDevice* real;
    DrawSkippingDevice* skipper = nullptr;
};

double demoTimeNow(const Demo& demo) {
    return demo.elapsed() - demo.baseTime;
}

void stepClock(BaseApp& app, double seconds) {
    if (app.catchUpClock) app.catchUpClock->step(seconds);
    if (app.virtualClock) {
        const auto ticks = std::max<long long>(1, std::llround(seconds * app.options.fps));
        for (long long i = 0; i < ticks; ++i)
            app.virtualClock->advance();
    }
}

}  // namespace

double seekDemo(BaseApp& app, double seconds, int32_t untilKey) {
    Demo& demo = *app.demo;
    seconds = std::clamp(seconds, 0.0, kDemoSeconds - 0.1);
    const bool wasPaused = app.catchUpClock && app.catchUpClock->paused();
    if (app.catchUpClock) app.catchUpClock->catchUp();
    {
        const SkippedDraws skipped(app);
        const double now = demoTimeNow(demo);
        // Back, the sequence starts again from the first scene's kept entry
        // and its frames run undrawn from there, as a looping sequence's
        // next pass would: the scenes between find the shared scenes as
        // the ones before them left them. The first scene is entered before
        // its first frame, which is still to run.
        const int32_t first = kPlayOrder.front().key;
        if (seconds < now && demo.entryOf(first)) demo.reenterScene(first);
        // The frame at the time landed at is the next one drawn. With
        // `untilKey` the frames run until the one that enters that scene.
        constexpr double kCoarse = 0.1, kFine = 1.0 / 60;
        const double limit = seconds + (untilKey ? 2.0 : 0.0);
        bool pending = true;  // the frame at the clock's time is still to run
        while (demo.currentKey != 1) {
            const double t = demoTimeNow(demo);
            const bool arrived = untilKey ? demo.currentKey == untilKey : t >= seconds - 1e-9;
            if (pending && (arrived || t > limit + 1e-9)) break;
            if (pending) {
                demo.frame();
                pending = false;
                continue;
            }
            const double aim = t < seconds - 1e-9 ? seconds : limit;
            const double left = std::max(aim - t, kFine);
            stepClock(app, left > 1.0 ? kCoarse : std::min(left, kFine));
            pending = true;
        }
    }
    if (app.catchUpClock) {
        if (wasPaused)
            app.catchUpClock->pause();
        else
            app.catchUpClock->resume();
    }
    // A drawn frame leaves the target cleared for the next one.
    app.device->clear();
    return demoTimeNow(demo);
}

bool skipFramesTo(BaseApp& app, int64_t frame) {
    bool quit = false;
    {
        const SkippedDraws skipped(app);
        // A stop signal ends the run here as it ends the loop.
        while (!quit && clockFrame(app) < frame && !stopSignal()) {
            AppMessage message;
            if (app.messages.take(message)) {
                if (message.type == AppMessage::Type::Quit) {
                    quit = true;
                    break;
                }
                if (message.call) message.call();
            }
            app.demo->frame();
            advanceClock(app);
        }
    }
    if (quit) {
        app.messages.postQuit();
        return false;
    }
    // A drawn frame leaves the target cleared for the next one.
    if (clockFrame(app) > 0) app.device->clear();
    return true;
}

}  // namespace qm

namespace qm {

void BaseApp::enterFirstScene() {
    // Every scene's draws were prepared while the loading screen showed.
    if (options.scene == 0) return demo->switchScene(10);
    // The intro starts the demo clock; a scene entered in its place finds
    // it started, at demo time 0.
    demo->startClock();
    demo->baseTime = demo->elapsed();
    demo->switchScene(options.scene);
}

void BaseApp::seekToStart() {
    if (virtualClock) {
        // A segment's renderer starts at its first frame, any other offline
        // run at --from.
        const int64_t first =
            options.inSegment() ? options.segmentFirst : firstFrameAt(options.from, options.fps);
        if (first > 0) skipFramesTo(*this, first);
    } else if (catchUpClock) {
        // The clock stays on the caught-up frame until the first frame is
        // drawn (resumeFromStart): what start-up still does after the seek
        // (the window's first events, the music's seek) must not move the
        // first picture past the start time.
        player->startSeconds = [this] { return demo->elapsed() - demo->baseTime; };
        skipFramesTo(*this, firstFrameAt(options.start, 60));
    }
}

void BaseApp::resumeFromStart() {
    if (!catchUpClock || !catchUpClock->catchingUp()) return;
    // The music may have opened while the frames ran: it goes to the time
    // the picture has reached, and from there both run in real time.
    player->seekSeconds(demo->elapsed() - demo->baseTime);
    catchUpClock->resume();
}

}  // namespace qm
