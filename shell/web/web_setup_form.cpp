// The page's set-up form over the native dialog's model: the page asks what
// to show (the resolutions of the display, which one is selected, whether
// full screen is ticked, the loop box and whether it may change) and, at
// Start, hands back the picks and gets the command line that plays them.
// The model's rules hold as natively: the first device of the first driver,
// Start refused without a resolution (the hint says why), the loop box off.
#include <emscripten.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "d3d/window.h"
#include "os/window_system.h"
#include "render/display.h"
#include "scenes/scene_signatures.h"
#include "scenes/scene_table.h"
#include "shell/base_app.h"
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

// Runs, while the form waits, what Start runs first, with `lines` (the
// program's arguments, one a line, as Start would pass them but windowed):
// the program starts, draws its loading screen on the hidden canvas and is
// let go. The canvas keeps that frame, so that Start can show it at once and
// start the program for good after the browser has shown it; and the
// browser has compiled the program's functions and its graphics process the
// loading screen's shaders, so that the program's own start is quicker too.
// 1 when the loading screen was drawn.
extern "C" EMSCRIPTEN_KEEPALIVE int qm_form_warm_up(const char* lines) {
    std::vector<std::string> words{"quillmara"};
    for (const char* at = lines; *at;) {
        const char* end = std::strchr(at, '\n');
        if (!end) end = at + std::strlen(at);
        words.emplace_back(at, end);
        at = *end ? end + 1 : end;
    }
    std::vector<const char*> args;
    for (const std::string& word : words)
        args.push_back(word.c_str());
    qm::AppOptions options;
    if (qm::exitStatusOf(
            qm::parseCommandLine(int(args.size()), args.data(), options, stdout, stderr)) >= 0)
        return 0;
    try {
        const qm::BaseApp app(options, qm::sceneTable(), qm::BaseApp::Start::LoadingScreenFirst,
                              qm::sceneSignatures());
        return app.demo ? 1 : 0;
    } catch (...) {
        // Start says what is wrong, if anything is.
        return 0;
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
