#include "shell/demo_seek.h"

#include <algorithm>
#include <cmath>

#include "audio/music_player.h"
#include "d3d/draw_skipping_device.h"
#include "driver/catch_up_clock.h"
#include "driver/clock.h"
#include "driver/demo.h"
#include "driver/scene_order.h"
#include "render/render_device.h"
#include "shell/base_app.h"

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

// The place in the play order that `seconds` falls in: the last scene that
// starts at or before it (at its kept entry's time when it has one).
const ScenePlace& placeAt(const Demo& demo, double seconds) {
    const ScenePlace* found = &kPlayOrder.front();
    for (const ScenePlace& p : kPlayOrder) {
        const Demo::EntryState* entry = demo.entryOf(p.key);
        if ((entry ? entry->time : p.start) <= seconds) found = &p;
    }
    return *found;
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
        const ScenePlace& target = placeAt(demo, seconds);
        const bool onward =
            seconds >= now && (demo.currentKey == target.key || !demo.entryOf(target.key));
        if (!onward) {
            const ScenePlace& from = demo.entryOf(target.key) ? target : kPlayOrder.front();
            if (demo.entryOf(from.key)) demo.reenterScene(from.key);
        }
        constexpr double kCoarse = 0.1, kFine = 1.0 / 60;
        double t = demoTimeNow(demo);
        const double limit = untilKey ? seconds + 2.0 : seconds;
        while (t < limit - 1e-9 && demo.currentKey != 1) {
            if (untilKey && t >= seconds - 1e-9 && demo.currentKey == untilKey) break;
            const double left = (untilKey && t >= seconds - 1e-9 ? limit : seconds) - t;
            stepClock(app, left > 1.0 ? kCoarse : std::min(left, kFine));
            demo.frame();
            t = demoTimeNow(demo);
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
        while (!quit && clockFrame(app) < frame) {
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
    // The loading screen still shows: the first scene's draws are made
    // ready now, so its first frame does not wait for them.
    const int32_t first = options.scene == 0 ? 10 : options.scene;
    demo->prepareScene(first);
    if (first == 10) return demo->switchScene(10);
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
    } else if (catchUpClock && options.start > 0) {
        player->startSeconds = options.start;
        skipFramesTo(*this, firstFrameAt(options.start, 60));
        catchUpClock->resume();
        // The music may have opened while the frames ran: it goes to the
        // time the picture has reached.
        player->seekSeconds(demo->elapsed() - demo->baseTime);
    }
}

}  // namespace qm
