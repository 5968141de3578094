// The program's options: how to play (dialog, window or full screen, mode,
// loop) or, instead of playing, how to capture, export or time the demo.
#pragma once

#include <cstdio>
#include <string>

namespace qm {

// The demo's length: the end credits hand over to the quit row at 440 s.
constexpr double kDemoSeconds = 440.0;

// The video containers that take H.264 and AAC, by file extension; null for
// any other name.
const char* videoContainer(const std::string& file);

struct AppOptions {
    bool noDialog = false;
    // The set-up dialog is shown unless --no-dialog, --windowed, --fullscreen
    // or --mode says how to play.
    bool dialog = true;
    bool vsync = true;  // --no-vsync: frames are not held to the display's refresh
    bool fullscreen = false;
    int width = 640, height = 480;
    bool loop = false;
    std::string captureDir;
    std::string videoFile;
    bool bench = false;
    int fps = 60;
    double from = 0;
    double to = -1;  // negative: to the end of the sequence
    bool trace = false;
    bool listData = false;

    // Capture, video and bench render headless on the virtual clock.
    bool offline() const { return !captureDir.empty() || !videoFile.empty() || bench; }
};

// What parsing decided.
enum class ParseOutcome {
    Run,    // the options are in `options`
    Done,   // --help or --version was printed: exit 0
    Error,  // one line naming the fault and the usage went to `err`: exit 2
};

ParseOutcome parseCommandLine(int argc, const char* const* argv, AppOptions& options,
                              std::FILE* out, std::FILE* err);

}  // namespace qm
