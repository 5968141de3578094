// Capture: every frame of an offline run is rendered from demo time 0, and
// those with from <= t <= to are written as DIR/frame_NNNNNN.png (the frame
// index from 0, so frame N is at N / fps). The music as it would have played
// goes beside them as DIR/soundtrack.wav, from time 0, when there is one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/png_frame_writer.h"
#include "shell/progress_bar.h"

namespace qm {

class BaseApp;

// DIR/frame_NNNNNN.png, the file of frame `index`.
std::string captureFramePath(const std::string& dir, int64_t index);

// The music of frames [0, end) as DIR/soundtrack.wav, when there is a
// soundtrack; says on stderr what was written.
void writeCaptureSoundtrack(BaseApp& app, const std::string& dir, int64_t end);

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
    // Makes DIR as makeFolder does.
    FrameCapture(BaseApp& app, std::string dir, double from, double to);
    // After the loop: ends the progress line and writes the soundtrack (a
    // segment's renderer only waits for its frames).
    void finish();

    long written = 0;

  private:
    void afterPresent();

    BaseApp& app;
    std::string dir;
    double from, to;
    ProgressBar progress;
    PngFrameWriter writer;  // encodes on the spare cores
    double lastTime = 0;
    long frames = 0;
};

}  // namespace qm
