// The program's entry point: reads the command line, builds the application
// (the whole start-up), runs its loop, and is the one place where a fatal
// error is reported.
#include <fcntl.h>
#include <sys/prctl.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "base/fatal.h"
#include "d3d/window.h"
#include "data/data_store_listing.h"
#include "os/window_system.h"
#include "scenes/scene_signatures.h"
#include "scenes/scene_table.h"
#include "shell/base_app.h"
#include "shell/command_line.h"
#include "shell/frame_bench.h"
#include "shell/frame_capture.h"
#include "shell/output_files.h"
#include "shell/seek_bench.h"
#include "shell/segmented_export.h"
#include "shell/stop_signal.h"
#include "shell/video_export.h"

namespace {

const auto kProcessStart = std::chrono::steady_clock::now();

// Shows a fatal text: always on stderr, and in a box when the demo was
// playing on a display.
void report(bool boxes, const char* caption, const std::string& text) {
    std::fputs(text.c_str(), stderr);
    if (text.empty() || text.back() != '\n') std::fputc('\n', stderr);
    if (boxes) qm::showMessageBox(caption, text);
}

std::string format(const char* pattern, const char* a, const char* b = "") {
    const int n = std::snprintf(nullptr, 0, pattern, a, b);
    std::string out(size_t(n) + 1, '\0');
    std::snprintf(out.data(), out.size(), pattern, a, b);
    out.resize(size_t(n));
    return out;
}

// A renderer started by a segmented run: it ends with the process that
// started it, keeps drawing if that one stops reading, hands its report pipe
// to no child of its own, and gives llvmpipe the threads it was given.
void becomeSegmentRenderer(const qm::AppOptions& options) {
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    std::signal(SIGPIPE, SIG_IGN);
    if (options.reportFd >= 0) ::fcntl(options.reportFd, F_SETFD, FD_CLOEXEC);
    if (options.threads > 0) ::setenv("LP_NUM_THREADS", std::to_string(options.threads).c_str(), 1);
}

int play(const qm::AppOptions& options) {
    std::string ffmpeg;
    if (!options.videoFile.empty()) {
        ffmpeg = qm::findFfmpeg();
        if (ffmpeg.empty()) {
            std::fprintf(stderr,
                         "quillmara: --video needs ffmpeg, which is not installed "
                         "(apt-get install ffmpeg)\n");
            return 1;
        }
    }
    // The output's place is checked, and claimed, before the long start-up.
    if (!options.captureDir.empty()) {
        qm::FrameCapture::makeFolder(options.captureDir);
        // A segment's renderer writes into the folder its parent checked.
        const std::string old = options.inSegment()
                                    ? std::string()
                                    : qm::FrameCapture::firstFrameIn(options.captureDir);
        if (!old.empty() && !options.overwrite) {
            std::fprintf(stderr,
                         "quillmara: %s already holds frames (%s); give --overwrite to replace "
                         "them, or another folder\n",
                         options.captureDir.c_str(), old.c_str());
            return 1;
        }
        if (!old.empty()) qm::FrameCapture::removeFrames(options.captureDir);
    }
    if (!options.videoFile.empty()) qm::VideoExport::checkTarget(options.videoFile);
    if (options.offline()) qm::catchStopSignals();
    if (options.inSegment()) becomeSegmentRenderer(options);
    std::unique_ptr<qm::OutputClaim> claim;
    std::unique_ptr<qm::TemporaryFiles> temporaries;
    const bool owner = !options.inSegment();
    if (!options.captureDir.empty()) {
        if (owner) claim = std::make_unique<qm::OutputClaim>(options.captureDir);
        temporaries = std::make_unique<qm::TemporaryFiles>(options.captureDir, "capture", owner);
    } else if (!options.videoFile.empty() && owner) {
        const std::filesystem::path file(options.videoFile);
        claim = std::make_unique<qm::OutputClaim>(options.videoFile);
        temporaries = std::make_unique<qm::TemporaryFiles>(file.parent_path().string(),
                                                           file.filename().string(), true);
    }
    qm::BaseApp app(options, qm::sceneTable(), qm::BaseApp::Start::Whole, qm::sceneSignatures());
    const qm::RunShape shape = qm::runShapeFor(options);
    if (shape.processes > 1) {
        const int code = qm::exportInSegments(app, ffmpeg, shape, *temporaries);
        if (const int signal = qm::stopSignal())
            std::fprintf(stderr, "quillmara: stopped by %s; what was made so far is kept\n",
                         qm::stopSignalName(signal));
        return code;
    }
    std::unique_ptr<qm::FrameCapture> capture;
    std::unique_ptr<qm::VideoExport> video;
    std::unique_ptr<qm::FrameBench> bench;
    if (!options.captureDir.empty())
        capture = std::make_unique<qm::FrameCapture>(app, options.captureDir, options.from,
                                                     options.to, *temporaries);
    if (!options.videoFile.empty())
        video =
            std::make_unique<qm::VideoExport>(app, options.videoFile, ffmpeg, temporaries.get());
    if (options.bench) bench = std::make_unique<qm::FrameBench>(app, kProcessStart);
    int code = app.runMessageLoop();
    if (capture) capture->finish();
    if (video) video->finish();
    if (bench) {
        bench->finish(stdout);
        if (!qm::stopSignal()) qm::benchSeeks(app, stdout);
    }
    // A stop while the output was finished lets it finish, and still ends
    // the run with the stop's status; a segment's renderer leaves the
    // telling to the process that runs it.
    if (const int signal = qm::stopSignal()) {
        code = 128 + signal;
        if (!options.inSegment())
            std::fprintf(stderr, "quillmara: stopped by %s; what was made so far is kept\n",
                         qm::stopSignalName(signal));
    }
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    qm::AppOptions options;
    const int parsed = qm::exitStatusOf(qm::parseCommandLine(argc, argv, options, stdout, stderr));
    if (parsed >= 0) return parsed;
    if (options.listData) {
        qm::listDataStore(stdout);
        return 0;
    }
    if (!options.offline() && !qm::displayAvailable()) {
        const char* name = std::getenv("DISPLAY");
        std::fprintf(stderr,
                     "quillmara: no display could be opened%s%s%s; render the demo with --video "
                     "FILE or --capture DIR instead\n",
                     name && *name ? " (DISPLAY=" : "", name && *name ? name : "",
                     name && *name ? ")" : "");
        return 1;
    }
    if (options.dryRun) return 0;
    const bool boxes = !options.offline();
    // A failure ends the program with a non-zero status, so that scripts
    // see it.
    try {
        return play(options);
    } catch (const qm::FatalError& e) {
        report(boxes, "Error", qm::fatalReport(e.what()));
    } catch (const std::exception& e) {
        const int error = errno;
        std::fprintf(stderr, "quillmara: %s\n", e.what());
        report(boxes, "Quillmara",
               format("Unhandled exception.\nGetLastError : %s\n%s\n\n\nUnrecoverable error.",
                      error ? std::strerror(error) : "", "Traceback : \n"));
    } catch (...) {
        const int error = errno;
        report(boxes, "Quillmara",
               format("Unhandled exception.\nGetLastError : %s\n%s\n\n\nUnrecoverable error.",
                      error ? std::strerror(error) : "", "Traceback : \n"));
    }
    return 1;
}
