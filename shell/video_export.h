// Video export: the frames of an offline run piped as raw RGB straight into
// ffmpeg, which encodes them as H.264; the music as it would have played is
// then added as AAC. No frame ever goes to a file of its own.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/pipe_feeder.h"
#include "shell/progress_bar.h"

namespace qm {

class BaseApp;

// The ffmpeg program on PATH, or an empty string.
std::string findFfmpeg();

class TemporaryFiles;

// The last step of a video: the music of frames [first, end) is written
// beside `file` as a temporary WAV and `step(wav, out)` makes the temporary
// `out` from the video and it; without music, or when that fails,
// `step("", out)` makes it from the video alone. `out` then replaces `file`,
// which is left as it was until then; a step is done only when `out` holds
// every frame. Throws when that fails too; prints what `file` got.
void finishVideoFile(
    BaseApp& app, TemporaryFiles& temporaries, const std::string& ffmpeg, const std::string& file,
    int64_t first, int64_t end,
    const std::function<bool(const std::string& wav, const std::string& out)>& step);

class VideoExport {
  public:
    // Whether FILE can be written at all (its folder is there and is a
    // folder); throws a message text when not. The shell calls it before
    // start-up, so a bad name is told at once.
    static void checkTarget(const std::string& file);
    // Starts the encoder; throws a message text when it cannot. The
    // encoded picture goes into one of `temporaries` until the end; the
    // renderer of a segment writes its frames into `file` itself (a
    // temporary of the process that started it), and `temporaries` may be
    // null.
    VideoExport(BaseApp& app, std::string file, std::string ffmpeg, TemporaryFiles* temporaries);
    ~VideoExport();
    // After the loop: ends the video and adds the music (a segment's
    // renderer only ends its video). Throws on failure.
    void finish();

  private:
    void afterPresent();
    std::string container() const;

    BaseApp& app;
    TemporaryFiles* temporaries;
    std::string file, ffmpeg, videoOnly;
    std::FILE* pipe = nullptr;  // the encoder's standard input
    int encoder = -1;           // its process id
    ProgressBar progress;
    // Writes the frames into the pipe while the next ones are drawn.
    std::unique_ptr<PipeFeeder> feeder;
    double lastTime = 0;
    long frames = 0;
    int64_t firstFrame = -1;
};

}  // namespace qm
