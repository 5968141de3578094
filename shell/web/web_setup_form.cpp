// The page's set-up form over the native dialog's model: the page asks what
// to show (the resolutions of the display, which one is selected, whether
// full screen is ticked, the loop box and whether it may change) and, at
// Start, hands back the picks and gets the command line that plays them.
// The model's rules hold as natively: the first device of the first driver,
// Start refused without a resolution (the hint says why), the loop box off.
#include <emscripten.h>

#include <cstdio>
#include <iterator>
#include <memory>
#include <string>

#include "d3d/window.h"
#include "data/load_gfx.h"
#include "os/window_system.h"
#include "render/display.h"
#include "shell/command_line.h"
#include "shell/setup_dialog_model.h"
#include "shell/system_display.h"

namespace {

struct Form {
    std::unique_ptr<qm::Window> window;
    std::unique_ptr<qm::Display> display;
    std::unique_ptr<qm::SetupDialogModel> model;
    std::string answer;
};

Form form;

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + "\"";
}

}  // namespace

// What the form shows, as JSON: {"resolutions": [...], "resolution": i,
// "fullScreen": b, "loop": b, "loopEnabled": b, "canStart": b, "hint": s},
// or {"error": s} when the display cannot be had.
extern "C" EMSCRIPTEN_KEEPALIVE const char* qm_form_open() {
    try {
        form.window = qm::createWindow("Quillmara", 640, 480);
        form.display =
            std::make_unique<qm::Display>(form.window.get(), qm::systemDisplayPlatform());
        form.model = std::make_unique<qm::SetupDialogModel>(form.display->drivers.get());
    } catch (const std::exception& e) {
        form = Form{};
        form.answer = "{\"error\": " + quoted(e.what()) + "}";
        return form.answer.c_str();
    }
    const qm::SetupDialogModel& m = *form.model;
    std::string list;
    for (const auto& item : m.resolutions)
        list += (list.empty() ? "" : ", ") + quoted(item.text);
    const char* hint = m.startHint();
    form.answer = "{\"resolutions\": [" + list +
                  "], \"resolution\": " + std::to_string(m.resolutionSelection) +
                  ", \"fullScreen\": " + (m.fullScreen ? "true" : "false") +
                  ", \"loop\": " + (m.loop ? "true" : "false") +
                  ", \"loopEnabled\": " + (qm::SetupDialogModel::kLoopEnabled ? "true" : "false") +
                  ", \"canStart\": " + (m.canStart() ? "true" : "false") +
                  ", \"hint\": " + quoted(hint ? hint : "") + "}";
    return form.answer.c_str();
}

// Runs, while the form waits, the code that Start runs first and that draws
// nothing: parsing a command line like the form's and decoding the loading
// screen's picture. The browser compiles the program's functions when they
// are first called, so that Start then shows the loading screen sooner.
extern "C" EMSCRIPTEN_KEEPALIVE void qm_form_warm_up() {
    const char* const args[] = {"quillmara", "--no-dialog", "--windowed", "--mode", "640x480"};
    qm::AppOptions options;
    qm::parseCommandLine(int(std::size(args)), args, options, stdout, stderr);
    try {
        qm::LoadGFX("isloadingscreen256.jpg", 0xF800);
    } catch (...) {
        // Start says what is wrong with the picture, if anything is.
    }
}

// Start with the picks: the program's arguments, one a line, or "" when the
// model refuses Start. The form is closed either way.
extern "C" EMSCRIPTEN_KEEPALIVE const char* qm_form_start(int resolution, int fullScreen) {
    form.answer.clear();
    if (!form.model) return "";
    form.model->selectResolution(resolution);
    form.model->setFullScreen(fullScreen != 0);
    qm::SetupDialogModel::Choices choices;
    if (form.model->start(choices) && choices.mode) {
        form.answer = std::string("--no-dialog\n") +
                      (choices.fullScreen ? "--fullscreen" : "--windowed") + "\n--mode\n" +
                      std::to_string(choices.mode->width) + "x" +
                      std::to_string(choices.mode->height);
        if (choices.loop) form.answer += "\n--loop";
    }
    form.model.reset();
    form.display.reset();
    form.window.reset();
    return form.answer.c_str();
}
