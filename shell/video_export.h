// Video export: the frames of an offline run piped as raw RGB straight into
// ffmpeg, which encodes them as H.264; the music as it would have played is
// then added as AAC. No frame ever goes to a file of its own.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "shell/progress_bar.h"

namespace qm {

class BaseApp;

// The ffmpeg program on PATH, or an empty string.
std::string findFfmpeg();

class VideoExport {
  public:
    // Whether FILE can be written at all (its folder is there and is a
    // folder); throws a message text when not. The shell calls it before
    // start-up, so a bad name is told at once.
    static void checkTarget(const std::string& file);
    // Starts the encoder; throws a message text when it cannot.
    VideoExport(BaseApp& app, std::string file, std::string ffmpeg);
    ~VideoExport();
    // After the loop: ends the video and adds the music. Throws on failure.
    void finish();

  private:
    void afterPresent();
    std::string container() const;

    BaseApp& app;
    std::string file, ffmpeg, videoOnly;
    std::FILE* pipe = nullptr;  // the encoder's standard input
    int encoder = -1;           // its process id
    ProgressBar progress;
    std::vector<uint8_t> rgb;
    double lastTime = 0;
    long frames = 0;
};

}  // namespace qm
