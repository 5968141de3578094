/*
 * Turns player keys into pauses and seeks, and steers music and picture towards each other during
 * play. A frame goes through beforeFrame, drawOverlay and frameEnded in that order, since the
 * first stamps the start time and scene key that the last measures against. Seeks, pauses and
 * resumes also reset `music`, whose readings hold only for an unbroken stretch of play. A seek
 * uses the latency that beforeFrame last stored.
 */
#include "shell/live_player.h"

#include <cstdio>

#include "audio/music_player.h"
#include "driver/catch_up_clock.h"
#include "driver/demo.h"
#include "driver/scene_order.h"
#include "render/render_device.h"
#include "scenes/scene_table.h"
#include "shell/base_app.h"
#include "shell/demo_seek.h"
#include "shell/frame_stats.h"
#include "shell/player_bar.h"
#include "shell/render_scale.h"

namespace qm {

double LivePlayer::wallSeconds() {
    return std::chrono::duration<double>(Steady::now().time_since_epoch()).count();
}

double LivePlayer::demoTime() const {
    return app.demo->elapsed() - app.demo->baseTime;
}

bool LivePlayer::paused() const {
    return app.catchUpClock && app.catchUpClock->paused();
}

bool LivePlayer::barShown() const {
    return paused() || Steady::now() < barUntil;
}

bool LivePlayer::handleKey(Key key) {
    // The methods below use the demo and its clock unchecked, so a key that comes before they
    // exist is left to the caller.
    if (!isPlayerKey(key) || !app.demo || !app.catchUpClock) return false;
    switch (key) {
        case Key::Space:
            togglePause();
            break;
        case Key::Left:
            seekTo(demoTime() - kSeekStep);
            break;
        case Key::Right:
            seekTo(demoTime() + kSeekStep);
            break;
        case Key::PageUp:
            stepScene(-1);
            break;
        case Key::PageDown:
            stepScene(+1);
            break;
        case Key::Home:
            seekTo(0);
            break;
        default:
            break;
    }
    barUntil = Steady::now() + std::chrono::milliseconds(int(kBarSeconds * 1000));
    return true;
}

void LivePlayer::togglePause() {
    music.reset();
    if (paused()) {
        app.catchUpClock->resume();
        app.player->Play();
    } else {
        app.catchUpClock->pause();
        app.player->Pause();
    }
}

void LivePlayer::seekTo(double seconds, int32_t untilKey) {
    const double landed = seekDemo(app, seconds, untilKey);
    // The music goes where the picture landed, ahead by the output's
    // latency so that what is heard is at the picture's time.
    app.player->seekSeconds(landed + outputLatency);
    music.reset();
}

void LivePlayer::stepScene(int direction) {
    const ScenePlace* current = placeOf(app.demo->currentKey);
    if (!current) return;
    // Stepping back from the first scene gives -1 and on from the last gives the size; both leave
    // the demo where it is.
    const long index = long(current - kPlayOrder.data()) + direction;
    if (index < 0 || index >= long(kPlayOrder.size())) return;
    const ScenePlace& next = kPlayOrder[size_t(index)];
    const Demo::EntryState* entry = app.demo->entryOf(next.key);
    // The demo's own entry time, when it has one, wins over the table's start.
    seekTo(entry ? entry->time : next.start, next.key);
}

void LivePlayer::beforeFrame() {
    if (app.options.trace) {
        // Stamped ahead of the pause check, because frameEnded also times paused frames.
        frameStart = Steady::now();
        frameKey = app.demo->currentKey;
    }
    if (paused()) return;
    double heard = 0, latency = 0;
    if (!app.player->heardSeconds(heard, latency)) {
        // Readings from before the gap must not mix with later ones, and clearing `sync` makes
        // lastSync say unknown.
        music.reset();
        sync = {};
        return;
    }
    outputLatency = latency;
    const double picture = demoTime();
    sync = music.update(wallSeconds(), heard, picture);
    if (!sync.known) return;
    if (sync.seekMusic) {
        app.player->seekSeconds(picture + latency);
        music.reset();
    } else {
        // Once settled, an error of 4 ms moves the clock by a quarter of it, 1 ms; one of 200 ms
        // takes the branch above and moves the music.
        app.catchUpClock->step(sync.pictureStep);
    }
}

void LivePlayer::drawOverlay() {
    if (!barShown()) return;
    const ScenePlace* place = placeOf(app.demo->currentKey);
    const GraphicsContext& context = *app.device->display.context;
    drawPlayerBar(*app.device->device, context.width(), context.height(),
                  {demoTime(), place ? place->name : "", paused()});
}

void LivePlayer::frameEnded() {
    if (!app.options.trace) return;
    // Room for 27000 frames is taken once; clear() keeps the capacity, so later scenes start
    // without allocating.
    if (sceneMs.capacity() == 0) sceneMs.reserve(size_t(450 * 60));
    sceneMs.push_back(
        std::chrono::duration<double, std::milli>(Steady::now() - frameStart).count());
    if (app.demo->currentKey == frameKey) return;
    // The switch frame counts under the scene it left, as in the bench.
    const FrameStats s = frameStats(sceneMs);
    std::fprintf(stderr,
                 "scene %d %s: %zu frames, median %.1f ms, p99 %.1f ms, max %.1f ms, now drawn "
                 "at %dx%d\n",
                 frameKey, sceneName(frameKey), s.frames, s.median, s.p99, s.max,
                 app.device->display.context->width(), app.device->display.context->height());
    sceneMs.clear();
}

}  // namespace qm
