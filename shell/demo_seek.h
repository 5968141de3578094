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

}  // namespace qm
