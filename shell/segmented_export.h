// A capture or a video drawn by several renderer processes at once. The
// program runs itself (/proc/self/exe) once per segment of the run's
// frames with the hidden options --segment FIRST:END, --report-fd 3 and
// --threads N; each child seeks to its first frame as --from does and
// writes its frames (a video segment, or its PNG frames into the capture
// folder). This process meanwhile runs the demo's logic to the end without
// drawing, which gives the exact frame count and the music's timeline,
// shows one progress line for all the children, and at the end joins the
// video segments without re-encoding and adds the music once, or writes
// the capture's soundtrack.
//
// Stopped by Ctrl+C or SIGTERM, the children end their segments properly;
// what is kept is the run from its first frame up to the first frame not
// made (a shorter video, or the PNG frames before it), with the music cut
// to it, as a single process keeps what it made so far.
#pragma once

#include <string>

#include "shell/segment_plan.h"

namespace qm {

class BaseApp;
class TemporaryFiles;
struct AppOptions;

// The shape of an offline run on the cores this process may use: one
// process for a bench, a segment's own renderer or a short run.
RunShape runShapeFor(const AppOptions& options);

// Runs the capture or video of `app` (started, sought to --from) in
// segments; `ffmpeg` for a video, whose pieces are `temporaries`. Returns
// the exit status as the loop would (128 + the signal when stopped). Throws
// a message text naming the output on failure, after keeping what was made
// before the segment that failed, as a stop does.
int exportInSegments(BaseApp& app, const std::string& ffmpeg, const RunShape& shape,
                     TemporaryFiles& temporaries);

}  // namespace qm
