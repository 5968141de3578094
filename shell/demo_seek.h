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
// (it is posted again for the loop).
bool skipFramesTo(BaseApp& app, int64_t frame);

// Live seeking: lands the demo at `seconds` of demo time (kept within the
// demo) as play would have reached it, and returns the demo time reached.
// Later in the current scene, or in a scene never entered, the frames from
// here on run undrawn; anywhere else the scene there is entered again from
// its kept entry (Demo::reenterScene), after the current one's leave
// routine, and its frames run undrawn from its start. The undrawn frames
// are a tenth of a second apart up to the last second, which runs at 60
// frames a second. With `untilKey`, the frames go on past `seconds`, for at
// most two seconds, until that scene is entered (a scene that starts on a
// frame count rather than at a time). The clock (the live player's or the
// virtual one) is left where the frames reached; the music is the caller's.
double seekDemo(BaseApp& app, double seconds, int32_t untilKey = 0);

}  // namespace qm
