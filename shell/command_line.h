// The program's options: how to play (dialog, window or full screen, mode,
// loop) or, instead of playing, how to capture, export or time the demo.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace qm {

// The demo's length: the end credits hand over to the quit row at 440 s.
constexpr double kDemoSeconds = 440.0;
// The longest a looped run may go: its frame numbers at 1000 frames a
// second stay within 31 bits, and its times exact to far below a frame.
constexpr double kMaxRunSeconds = 2e6;
// The most threads or processes the hidden --threads and --processes give.
constexpr int kMaxWorkers = 256;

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
    // --stretch: the picture fills a frame of any shape instead of keeping
    // its 4:3 shape with black bars.
    bool stretch = false;
    // --enhanced: baked animation drawn between its half-frames, minified
    // textures from mip levels, 8 bits a channel in the back buffer.
    bool enhanced = false;
    bool loop = false;
    // --render-scale: frames are drawn at `share` of the picture's width and
    // height and scaled up to it, or (`auto`) at a share chosen from the
    // frame times. Without it live play takes auto, and captures, videos
    // and the bench draw at full size.
    struct RenderScale {
        bool automatic = false;
        double share = 1;
        bool full() const { return !automatic && share == 1; }
    };
    static constexpr double kMinRenderScale = 0.25;
    std::optional<RenderScale> renderScale;
    RenderScale renderScaleInEffect() const {
        return renderScale ? *renderScale : RenderScale{!offline(), 1};
    }
    std::string captureDir;
    std::string videoFile;
    bool bench = false;
    int fps = 60;
    double from = 0;
    double to = -1;    // negative: to the end of the sequence
    double start = 0;  // --start: playing begins at this demo second
    int scene = 0;     // --scene: the row entered after the loading screen (0: the intro)
    bool trace = false;
    bool listData = false;
    bool overwrite = false;  // --overwrite: a capture replaces the frames in its folder
    // Hidden --dry-run: the command line is checked and, for live play,
    // whether a display opens; nothing else is done (exit 0, or 1 without
    // a display). scripts/run asks it before choosing to play or render.
    bool dryRun = false;

    // A renderer process of a run cut into segments, started by the program
    // itself (hidden options --segment FIRST:END, --report-fd FD and
    // --threads N): it draws frames [segmentFirst, segmentEnd) of the run's
    // clock, seeking to the first, into the video blocks named from its
    // --video file (video only) or its --capture folder (no soundtrack),
    // writes one byte to descriptor reportFd for every frame handed on, and
    // gives the rasterizer and the PNG writers `threads` threads each (the
    // encoder's are fixed, see encodeArguments). In the process
    // that starts them, the hidden --processes N (and --threads N) fix how
    // many run at once (and their threads) instead of the cores deciding;
    // --processes 1 draws in one process.
    int64_t segmentFirst = -1, segmentEnd = -1;
    int reportFd = -1;
    int threads = 0;
    int processes = 0;
    bool inSegment() const { return segmentFirst >= 0; }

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

// The exit status of an outcome that ends the program (0 after --help or
// --version, 2 after a fault); -1 for Run.
inline int exitStatusOf(ParseOutcome outcome) {
    return outcome == ParseOutcome::Run ? -1 : outcome == ParseOutcome::Done ? 0 : 2;
}

}  // namespace qm
