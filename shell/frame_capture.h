// Capture: every frame of an offline run is rendered from demo time 0, and
// those with from <= t <= to are written as DIR/frame_NNNNNN.png (the frame
// index from 0, so frame N is at N / fps). The music of the frames written,
// as it would have played, goes beside them as DIR/soundtrack.wav when there
// is a soundtrack. A frame that cannot be written ends the capture: the
// frames kept are the whole ones from the first on, with their music, as a
// stop keeps them, and the run fails naming the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/png_frame_writer.h"
#include "shell/progress_bar.h"

namespace qm {

class BaseApp;
class TemporaryFiles;

// DIR/frame_NNNNNN.png, the file of frame `index`.
std::string captureFramePath(const std::string& dir, int64_t index);

// The music of frames [first, end) as DIR/soundtrack.wav, when there is a
// soundtrack, put in place once whole; says on stderr what was written.
void writeCaptureSoundtrack(BaseApp& app, TemporaryFiles& temporaries, const std::string& dir,
                            int64_t first, int64_t end);

class FrameCapture {
  public:
    // Makes DIR when it is missing; throws a message text when it cannot.
    // The shell calls it before start-up, so a bad folder is told at once.
    static void makeFolder(const std::string& dir);
    // The first frame file in DIR (a frame_NNNNNN.png), empty when it has
    // none, and the removal of all of them and of the soundtrack.wav
    // (--overwrite).
    static std::string firstFrameIn(const std::string& dir);
    static void removeFrames(const std::string& dir);
    // Makes DIR as makeFolder does; the frames go through `temporaries`.
    FrameCapture(BaseApp& app, std::string dir, double from, double to,
                 TemporaryFiles& temporaries);
    // After the loop: ends the progress line and writes the soundtrack (a
    // segment's renderer only waits for its frames). Throws when a frame
    // could not be written.
    void finish();

    long written = 0;

  private:
    void afterPresent();

    BaseApp& app;
    TemporaryFiles& temporaries;
    std::string dir;
    double from, to;
    ProgressBar progress;
    PngFrameWriter writer;  // encodes on the spare cores
    double lastTime = 0;
    long frames = 0;
    int64_t firstWritten = -1, lastWritten = -1;
    bool quitting = false;
};

}  // namespace qm
