// Seeking: the demo's frames before a given time run in full (scene
// switches, enter and leave routines, every state change and texture
// upload) through a device that passes everything on except the draws, so
// the first drawn frame is the one a run that drew every frame would have
// drawn, in the time it takes to run the demo's logic alone. One message is
// taken per skipped frame, as the message loop takes one per frame.
#pragma once

#include <cstdint>

namespace qm {

class BaseApp;

// The first frame at `fps` frames per second whose time k / fps is not
// before `seconds`.
int64_t firstFrameAt(double seconds, int fps);

// Runs the app's frames up to (not including) frame `frame` of its clock
// without drawing them; the device is cleared for the next frame as a drawn
// frame would have left it. Returns false when the quit message came first
// (it is posted again for the loop); stops early, too, at a stop signal.
bool skipFramesTo(BaseApp& app, int64_t frame);

// Live seeking: lands the demo at `seconds` of demo time (kept within the
// demo) as play would have reached it, and returns the demo time reached:
// the next frame drawn is the one at that time. Ahead, the frames from
// here on run undrawn; back, the current scene's leave routine runs, the first scene is entered
// again from its kept entry (Demo::reenterScene) and the frames run undrawn from 0, each scene's
// enter and leave routines in turn. The undrawn frames are a tenth of a
// second apart up to the last second, which runs at 60 frames a second (at
// least a frame of the virtual clock apart). With `untilKey`, the frames go
// on past `seconds`, for at most two seconds, until the one that enters that
// scene (a scene that starts on a frame count rather than at a time). The
// clock (the live player's or the virtual one) is left where the frames
// reached; the music is the caller's.
double seekDemo(BaseApp& app, double seconds, int32_t untilKey = 0);

}  // namespace qm
