// The program in a web page. The page loads the data package, shows the
// set-up form and, on Start, runs main with the form's choices as command
// line options. main builds the application (the loading screen shows, and
// the first passes of the loop load the rest, a step each, so that the
// browser shows the progress bar filling) and hands the loop to the
// browser: one pass per animation frame.
//
// With --capture the page runs the demo on the virtual clock as a native
// capture does, drawing as many frames per animation frame as fit in a short
// slice of time (one per animation frame when the page sets Module.qmPaced,
// for timing), and stops once the next frame would pass --to: the canvas
// then holds the frame of that time. Nothing is written to files.
//
// The page hears about every pass before it runs (Module.qmBeforePass),
// every frame (Module.qmFrame: the scene's key, the frame's demo time and
// the demo clock's time at the end of the frame), the held
// capture (Module.qmCaptured) and the end (Module.qmEnded: the exit code).
// main may run again after the end: the page's Start after a run.
#include <emscripten.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "base/fatal.h"
#include "driver/clock.h"
#include "driver/demo.h"
#include "os/window_system.h"
#include "scenes/scene_signatures.h"
#include "scenes/scene_table.h"
#include "shell/base_app.h"
#include "shell/command_line.h"

namespace {

// How long one animation frame may draw capture frames, in milliseconds.
constexpr double kCaptureSliceMs = 40;

struct PageRun {
    std::unique_ptr<qm::BaseApp> app;
    bool capture = false;
    bool paced = false;
    double captureTo = 0;
    // main drew the loading screen: the first animation frame leaves it to
    // the browser to show, and loads nothing.
    bool loadingScreenDrawn = false;
};

PageRun run;

void reportError(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
    qm::showMessageBox("Error", text);
}

void end(int code) {
    emscripten_cancel_main_loop();
    run.app.reset();
    EM_ASM(
        {
            if (Module['qmEnded']) Module['qmEnded']($0);
        },
        code);
}

void announceFrame() {
    const qm::BaseApp& app = *run.app;
    if (!app.demo) return;
    const double seconds =
        app.virtualClock ? app.virtualClock->seconds() - 1.0 / app.options.fps : app.demo->demoTime;
    // Where the demo clock stands now, after the frame, for setting the
    // music beside it.
    const double now = app.virtualClock ? seconds : app.demo->elapsed() - app.demo->baseTime;
    EM_ASM(
        {
            if (Module['qmFrame']) Module['qmFrame']($0, $1, $2);
        },
        app.demo->currentKey, seconds, now);
}

// One pass; false when the loop is over (quit, or the capture is held).
bool pass() {
    qm::BaseApp& app = *run.app;
    if (run.capture && app.virtualClock->seconds() > run.captureTo + 1e-9) {
        emscripten_cancel_main_loop();
        EM_ASM(
            {
                if (Module['qmCaptured']) Module['qmCaptured']($0);
            },
            app.virtualClock->seconds() - 1.0 / app.options.fps);
        return false;
    }
    if (!app.runPass()) {
        end(0);
        return false;
    }
    // A pass that only loaded drew no frame of the demo.
    if (!app.loading()) announceFrame();
    return true;
}

void animationFrame() {
    EM_ASM({
        if (Module['qmBeforePass']) Module['qmBeforePass']();
    });
    if (run.loadingScreenDrawn) {
        run.loadingScreenDrawn = false;
        return;
    }
    try {
        if (!run.capture || run.paced) {
            pass();
            return;
        }
        const double start = emscripten_get_now();
        while (pass() && emscripten_get_now() - start < kCaptureSliceMs) {
        }
    } catch (const qm::FatalError& e) {
        reportError(std::string("Error : ") + e.what() + ".");
        end(1);
    } catch (const std::exception& e) {
        reportError(std::string("Unhandled exception.\n") + e.what());
        end(1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    qm::AppOptions options;
    const int parsed = qm::exitStatusOf(qm::parseCommandLine(argc, argv, options, stdout, stderr));
    if (parsed >= 0) return parsed;
    if (!options.videoFile.empty() || options.bench || options.listData) {
        reportError(
            "The page plays and captures the demo; video, bench and the data list are "
            "the native program's.");
        return 2;
    }
    run.capture = !options.captureDir.empty();
    run.captureTo = options.to;
    run.paced = EM_ASM_INT({ return Module['qmPaced'] ? 1 : 0; }) != 0;
    try {
        run.app = std::make_unique<qm::BaseApp>(
            options, qm::sceneTable(),
            run.capture ? qm::BaseApp::Start::Whole : qm::BaseApp::Start::LoadingScreenFirst,
            qm::sceneSignatures());
    } catch (const qm::FatalError& e) {
        reportError(std::string("Error : ") + e.what() + ".");
        return 1;
    } catch (const std::exception& e) {
        reportError(std::string("Unhandled exception.\n") + e.what());
        return 1;
    }
    run.loadingScreenDrawn = !run.capture;
    emscripten_set_main_loop(animationFrame, 0, false);
    return 0;
}
