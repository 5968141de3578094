#include "shell/demo_seek.h"

#include <cmath>

#include "audio/music_player.h"
#include "d3d/draw_skipping_device.h"
#include "driver/catch_up_clock.h"
#include "driver/clock.h"
#include "driver/demo.h"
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

}  // namespace

bool skipFramesTo(BaseApp& app, int64_t frame) {
    RenderDevice& rd = *app.device;
    Direct3DDevice* real = rd.device;
    if (!app.drawSkipper) app.drawSkipper = std::make_unique<DrawSkippingDevice>(*real);
    DrawSkippingDevice& skipper = *app.drawSkipper;
    skipper.skipping = true;
    rd.device = &skipper;
    bool quit = false;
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
    skipper.skipping = false;
    rd.device = real;
    if (quit) {
        app.messages.postQuit();
        return false;
    }
    // A drawn frame leaves the target cleared for the next one.
    if (clockFrame(app) > 0) rd.clear();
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
