#include "shell/segmented_export.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <system_error>
#include <vector>

#include "base/fatal.h"
#include "base/worker_pool.h"
#include "driver/clock.h"
#include "shell/base_app.h"
#include "shell/command_line.h"
#include "shell/demo_seek.h"
#include "shell/ffmpeg_steps.h"
#include "shell/frame_capture.h"
#include "shell/output_files.h"
#include "shell/progress_bar.h"
#include "shell/segment_runner.h"
#include "shell/stop_signal.h"
#include "shell/video_export.h"

namespace qm {

namespace fs = std::filesystem;

namespace {

// A renderer process spends a moment starting and seeking to its first
// frame: a segment is worth one only with at least this much to draw.
constexpr double kMinSegmentSeconds = 3;

int64_t minSegmentFrames(int fps) {
    return std::max<int64_t>(int64_t(kMinSegmentSeconds * fps), 1);
}

std::string number(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// The command line of the renderer of `range`.
std::vector<std::string> rendererArguments(const AppOptions& o, const std::string& exe,
                                           unsigned threads, const FrameRange& range,
                                           const std::string& part) {
    std::vector<std::string> args = {exe,
                                     "--mode",
                                     std::to_string(o.width) + "x" + std::to_string(o.height),
                                     "--fps",
                                     std::to_string(o.fps),
                                     "--threads",
                                     std::to_string(threads),
                                     "--report-fd",
                                     "3",
                                     "--segment",
                                     std::to_string(range.first) + ":" + std::to_string(range.end)};
    if (o.loop) args.push_back("--loop");
    if (o.stretch) args.push_back("--stretch");
    if (o.enhanced) args.push_back("--enhanced");
    if (o.renderScale) args.insert(args.end(), {"--render-scale", number(o.renderScale->share)});
    if (o.to >= 0) args.insert(args.end(), {"--to", number(o.to)});
    if (o.scene) args.insert(args.end(), {"--scene", std::to_string(o.scene)});
    if (!o.videoFile.empty())
        args.insert(args.end(), {"--video", part});
    else
        args.insert(args.end(), {"--capture", o.captureDir});
    return args;
}

}  // namespace

RunShape runShapeFor(const AppOptions& o) {
    if (o.bench || o.inSegment() || (o.captureDir.empty() && o.videoFile.empty())) return {};
    const unsigned cores = WorkerPool::spareCores() + 1;
    if (o.processes > 0) {
        RunShape forced{unsigned(o.processes), unsigned(o.threads)};
        if (forced.threads == 0) forced.threads = std::max(1u, cores / forced.processes);
        return forced.processes > 1 ? forced : RunShape{};
    }
    const int64_t first = firstFrameAt(o.from, o.fps);
    const int64_t end =
        o.to >= 0 ? endFrameFor(o.to, o.fps) : firstFrameAt(kDemoSeconds, o.fps) + 1;
    RunShape shape = chooseRunShape(cores, end - first, minSegmentFrames(o.fps));
    if (o.threads > 0 && shape.processes > 1) shape.threads = unsigned(o.threads);
    return shape;
}

static int64_t keptCaptureEnd(const std::string& dir, int64_t first, int64_t end) {
    std::error_code ec;
    int64_t k = first;
    while (k < end && std::filesystem::exists(captureFramePath(dir, k), ec))
        ++k;
    return k;
}

int exportInSegments(BaseApp& app, const std::string& ffmpeg, const RunShape& shape,
                     TemporaryFiles& temporaries) {
    const AppOptions& o = app.options;
    const int fps = o.fps;
    const bool video = !o.videoFile.empty();
    const std::string& target = video ? o.videoFile : o.captureDir;
    const int64_t first = app.virtualClock->frame();
    // The demo's logic to the end of the run, undrawn: the exact frame
    // count, and the music's commands at the times they come.
    skipFramesTo(app, o.to >= 0 ? endFrameFor(o.to, fps) : std::numeric_limits<int64_t>::max());
    if (const int signal = stopSignal()) {
        std::fprintf(stderr, "%s: no frames made; [%s] not written\n", video ? "video" : "capture",
                     target.c_str());
        return 128 + signal;
    }
    const int64_t end = app.virtualClock->frame();
    // A video's segments are whole blocks of the timeline, so that the
    // same blocks are encoded whatever the number of processes.
    const int64_t blockFrames = videoBlockFrames(fps);
    const std::vector<FrameRange> ranges =
        planSegments(first, end, shape.processes, minSegmentFrames(fps),
                     video ? blockFrames : fpsStepForMicroseconds(fps));

    std::error_code ec;
    const std::string exe = fs::read_symlink("/proc/self/exe", ec).string();
    if (ec) fatal("Can't find the program to draw [%s]: %s", target.c_str(), ec.message().c_str());
    std::vector<std::string> parts;
    std::vector<std::vector<std::string>> jobs;
    for (size_t i = 0; i < ranges.size(); ++i) {
        char tag[32];
        std::snprintf(tag, sizeof tag, ".part%03zu.mp4", i);
        parts.push_back(video ? temporaries.make(tag, target) : std::string());
        if (video)
            for (const FrameRange& block : blocksOf(ranges[i], blockFrames))
                temporaries.makeNamed(videoBlockFile(parts.back(), block.first / blockFrames),
                                      target);
        jobs.push_back(rendererArguments(o, exe, threadsForSegment(shape, i, ranges.size()),
                                         ranges[i], parts.back()));
    }

    ProgressBar progress(stderr, o);
    SegmentRunner runner(std::move(jobs), shape.processes);
    // The bar shows what would be kept if the run stopped now: the frames
    // from the first up to the first one not yet drawn.
    const int failed = runner.run([&](int64_t done) {
        int64_t kept = first;
        for (size_t i = 0; i < ranges.size(); ++i) {
            kept += std::min(runner.results()[i].frames, ranges[i].frames());
            if (runner.results()[i].frames < ranges[i].frames()) break;
        }
        progress.update(double(kept) / fps, long(done));
    });
    const std::vector<SegmentRunner::Result>& results = runner.results();

    // What is kept: the whole segments from the first one on, and of the
    // first one cut short or failed the frames it made.
    int64_t keptEnd = first;
    std::vector<VideoPiece> pieces;
    for (size_t i = 0; i < ranges.size(); ++i) {
        const SegmentRunner::Result& r = results[i];
        const bool finished = r.status == 0 || r.status == 128 + SIGTERM;
        if (!finished || r.frames <= 0) break;
        const int64_t frames = std::min(r.frames, ranges[i].frames());
        if (video)
            for (const FrameRange& block :
                 blocksOf({ranges[i].first, ranges[i].first + frames}, blockFrames))
                pieces.push_back({fs::path(videoBlockFile(parts[i], block.first / blockFrames))
                                      .filename()
                                      .string(),
                                  block.frames(), fps, block.first});
        keptEnd += frames;
        if (frames < ranges[i].frames()) break;
    }
    // A frame is in place only once it is whole.
    if (!video) keptEnd = keptCaptureEnd(o.captureDir, first, keptEnd);
    const long made = long(keptEnd - first);
    progress.finish(double(std::max(keptEnd - 1, first)) / fps, made);

    if (video) {
        if (pieces.empty())
            std::fprintf(stderr, "video: no frames made; [%s] not written\n", target.c_str());
        else
            finishJoinedVideo(app, temporaries, ffmpeg, o.videoFile, first, keptEnd, pieces);
    } else {
        // Frames past a gap left by a stop or a failure go too, so that the
        // frames kept and their soundtrack run from the start without a hole.
        for (int64_t k = keptEnd; k < end; ++k)
            fs::remove(captureFramePath(o.captureDir, k), ec);
        std::fprintf(stderr, "capture: %s in %s\n", framesText(made).c_str(), o.captureDir.c_str());
        writeCaptureSoundtrack(app, temporaries, o.captureDir, first, keptEnd);
    }
    if (failed >= 0) {
        const FrameRange& r = ranges[size_t(failed)];
        fatal(
            "Can't make frames %lld to %lld of [%s]: %s twice; the %ld frames before them are "
            "kept",
            static_cast<long long>(r.first), static_cast<long long>(r.end - 1), target.c_str(),
            results[size_t(failed)].started ? "its renderer failed" : "no renderer started", made);
    }
    return runner.stopped() || stopSignal() ? 128 + stopSignal() : 0;
}

}  // namespace qm
