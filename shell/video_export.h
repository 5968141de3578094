// Video export: the frames of an offline run piped as raw RGB straight into
// ffmpeg, which encodes them as H.264 block by block (the blocks of the
// timeline that videoBlockFrames gives, each a file and an encode of its
// own); the blocks are then joined and the music as it would have played
// is added as AAC. No frame ever goes to a file of its own.
#pragma once

#include <sys/types.h>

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
struct VideoPiece;

// The file of block `block` (its first frame over videoBlockFrames) of the
// video whose blocks are named from `base`.
std::string videoBlockFile(const std::string& base, int64_t block);

// finishVideoFile with the blocks `pieces` (named from the folder of
// `file`) joined end to end as the video.
void finishJoinedVideo(BaseApp& app, TemporaryFiles& temporaries, const std::string& ffmpeg,
                       const std::string& file, int64_t first, int64_t end,
                       const std::vector<VideoPiece>& pieces);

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
    // Starts the export; throws a message text when it cannot. The blocks
    // go into `temporaries` until the end; the renderer of a segment writes
    // its blocks into the files named from `file` (temporaries of the
    // process that started it), and `temporaries` may be null.
    VideoExport(BaseApp& app, std::string file, std::string ffmpeg, TemporaryFiles* temporaries);
    ~VideoExport();
    // After the loop: ends the video and adds the music (a segment's
    // renderer only ends its blocks). Throws on failure.
    void finish();

  private:
    struct Block {
        std::string file;
        int64_t first = 0, frames = 0;
        pid_t encoder = -1;
        bool fed = true;
    };
    void afterPresent();
    // Ends the frames of the current block and starts the encoder of the
    // block that holds frame `k`.
    void startBlock(int64_t k);
    // Closes the current block's pipe; its encoder finishes meanwhile.
    void endFeeding();
    // Waits for the encoder of `block`; throws when it failed.
    void endEncoder(Block& block);

    BaseApp& app;
    TemporaryFiles* temporaries;
    std::string file, ffmpeg, base;
    int width = 0, height = 0;
    int64_t blockFrames = 1;
    std::vector<Block> blocks;
    std::FILE* pipe = nullptr;  // the current encoder's standard input
    ProgressBar progress;
    // Writes the frames into the pipe while the next ones are drawn.
    std::unique_ptr<PipeFeeder> feeder;
    double lastTime = 0;
    long frames = 0;
};

}  // namespace qm
