#include "shell/command_line.h"

#include <CLI/CLI.hpp>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <regex>

namespace qm {

namespace {

constexpr const char* kUsage =
    "usage: quillmara [--no-dialog] [--windowed | --fullscreen] [--mode WxH] [--loop]\n"
    "                 [--no-vsync] [--start S] [--scene KEY]\n"
    "                 [--capture DIR [--fps N] [--from S] [--to S]]\n"
    "                 [--video FILE [--fps N] [--from S] [--to S]]\n"
    "                 [--bench [--fps N] [--from S] [--to S]] [--trace] [--list-data]\n"
    "                 [--help] [--version]\n";

bool parseMode(const std::string& text, int& w, int& h) {
    static const std::regex form("([1-9][0-9]{0,4})x([1-9][0-9]{0,4})");
    std::smatch m;
    if (!std::regex_match(text, m, form)) return false;
    w = std::stoi(m[1]);
    h = std::stoi(m[2]);
    return w <= 16384 && h <= 16384;
}

// FIRST:END, two frame numbers with FIRST < END.
bool parseSegment(const std::string& text, int64_t& first, int64_t& end) {
    static const std::regex form("([0-9]{1,12}):([0-9]{1,12})");
    std::smatch m;
    if (!std::regex_match(text, m, form)) return false;
    first = std::stoll(m[1]);
    end = std::stoll(m[2]);
    return first < end;
}

ParseOutcome fail(std::FILE* err, const std::string& line) {
    std::fprintf(err, "quillmara: %s\n%s", line.c_str(), kUsage);
    return ParseOutcome::Error;
}

// What is wrong with a --from or --to time, or an empty string. A looped
// run goes on past the end.
std::string badTime(const char* option, const std::string& text, double seconds, bool looped) {
    if (!std::isfinite(seconds))
        return std::string(option) + ": '" + text + "' is not a time in seconds";
    if (seconds < 0) return std::string(option) + ": a time cannot be negative";
    if (seconds > kDemoSeconds && !looped) {
        char line[128];
        std::snprintf(line, sizeof line, "%s: %g s is past the end of the demo (%g s)", option,
                      seconds, kDemoSeconds);
        return line;
    }
    return {};
}

}  // namespace

const char* videoContainer(const std::string& file) {
    std::string ext = std::filesystem::path(file).extension().string();
    for (char& c : ext)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".mp4" || ext == ".m4v") return "mp4";
    if (ext == ".mov") return "mov";
    if (ext == ".mkv") return "matroska";
    return nullptr;
}

ParseOutcome parseCommandLine(int argc, const char* const* argv, AppOptions& o, std::FILE* out,
                              std::FILE* err) {
    CLI::App app{
        "Quillmara, a real-time demo by Varko: a set-up dialog, a loading screen and ten "
        "scenes played to their own soundtrack. With --capture, --video or --bench it "
        "renders without a window on a clock that moves by exactly 1/fps a frame.",
        "quillmara"};
    app.set_version_flag("--version", "quillmara 1.0.0");
    app.footer(
        "Keys while playing: Escape quits, Alt+Enter switches between window and full screen, "
        "F12 saves the frame; Space pauses and goes on, Left / Right seek 5 s back / ahead, "
        "Page Up / Page Down go to the previous / next scene, Home starts again.");

    std::string mode;
    bool windowed = false;
    app.add_flag("--no-dialog", o.noDialog,
                 "Play at once with the options given, no set-up dialog (the dialog asks "
                 "first unless --no-dialog, --windowed, --fullscreen or --mode is given)");
    auto* win =
        app.add_flag("--windowed", windowed, "Play in a window (the default), no set-up dialog");
    auto* full =
        app.add_flag("--fullscreen", o.fullscreen, "Play in full screen, no set-up dialog");
    win->excludes(full);
    auto* modeOpt = app.add_option(
        "--mode", mode, "Display or capture size, WxH (default 640x480), no set-up dialog");
    bool noVsync = false;
    app.add_flag("--no-vsync", noVsync,
                 "Draw frames as fast as possible instead of once per display refresh");
    app.add_flag("--loop", o.loop, "Start again with the intro instead of quitting at the end");
    auto* capture = app.add_option("--capture", o.captureDir,
                                   "Render headless and write DIR/frame_NNNNNN.png (and "
                                   "DIR/soundtrack.wav when there is a soundtrack)");
    auto* loop = app.get_option("--loop");
    auto* fps = app.add_option("--fps", o.fps, "Frames per second of demo time (default 60)");
    auto* from = app.add_option("--from", o.from,
                                "Capture, video or bench: first demo second written or timed "
                                "(default 0); the frames before it run without being drawn");
    auto* to = app.add_option("--to", o.to,
                              "Capture, video or bench: last demo second (default: the end)");
    auto* video = app.add_option("--video", o.videoFile,
                                 "Render headless into FILE through ffmpeg (H.264, soundtrack "
                                 "as AAC)");
    auto* bench = app.add_flag("--bench", o.bench,
                               "Render headless without writing and print the time per frame "
                               "of every scene");
    auto* start = app.add_option("--start", o.start,
                                 "Play from this demo second, the music with it (the frames "
                                 "before it run without being drawn)");
    auto* scene = app.add_option("--scene", o.scene,
                                 "Enter the scene with this key (1 to 12) straight after the "
                                 "loading screen, on a clock started there");
    capture->excludes(video)->excludes(bench);
    video->excludes(bench);
    app.add_flag("--trace", o.trace,
                 "Print every scene switch on stderr (always on with --capture and --bench)");
    app.add_flag("--list-data", o.listData, "List the embedded data files and their sizes");
    // A renderer process of a run cut into segments; the program starts
    // these itself (shell/segmented_export.cpp), so they are not in the
    // help.
    std::string segment;
    auto* segmentOpt = app.add_option("--segment", segment)->group("");
    app.add_option("--report-fd", o.reportFd)->group("");
    app.add_option("--threads", o.threads)->group("");
    app.add_option("--processes", o.processes)->group("");

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::fputs(app.help().c_str(), out);
        return ParseOutcome::Done;
    } catch (const CLI::CallForVersion& e) {
        std::fprintf(out, "%s\n", e.what());
        return ParseOutcome::Done;
    } catch (const CLI::ParseError& e) {
        return fail(err, e.what());
    }

    o.vsync = !noVsync;
    if (*capture && o.captureDir.empty()) return fail(err, "--capture: the folder name is empty");
    if (*video && o.videoFile.empty()) return fail(err, "--video: the file name is empty");
    o.dialog = !(o.noDialog || windowed || o.fullscreen || *modeOpt || o.offline());
    if (*modeOpt && !parseMode(mode, o.width, o.height))
        return fail(err, "--mode: '" + mode + "' is not a size like 640x480");
    if (*fps && (o.fps < 1 || o.fps > 1000))
        return fail(err, "--fps: " + std::to_string(o.fps) + " is not between 1 and 1000");
    if (*fps && !o.offline()) return fail(err, "--fps needs --capture, --video or --bench");
    if (*from && !o.offline()) return fail(err, "--from needs --capture, --video or --bench");
    if (*segmentOpt && !parseSegment(segment, o.segmentFirst, o.segmentEnd))
        return fail(err, "--segment: '" + segment + "' is not FIRST:END with FIRST < END");
    if (*segmentOpt && o.captureDir.empty() && o.videoFile.empty())
        return fail(err, "--segment needs --capture or --video");
    if (o.threads < 0) return fail(err, "--threads: a count cannot be negative");
    if (o.processes < 0) return fail(err, "--processes: a count cannot be negative");
    if (*to && !o.offline()) return fail(err, "--to needs --capture, --video or --bench");
    if (*from) {
        const std::string fault = badTime("--from", from->as<std::string>(), o.from, o.loop);
        if (!fault.empty()) return fail(err, fault);
    }
    if (*to) {
        const std::string fault = badTime("--to", to->as<std::string>(), o.to, o.loop);
        if (!fault.empty()) return fail(err, fault);
    }
    if (!o.videoFile.empty() && !videoContainer(o.videoFile))
        return fail(err, "--video: ffmpeg cannot put H.264 and AAC into '" + o.videoFile +
                             "'; name it .mp4, .mkv or .mov");
    if (*loop && o.offline() && !*to)
        return fail(err, "--loop with --capture, --video or --bench never ends; give --to too");
    if (*to && o.to < o.from) return fail(err, "--to comes before --from");
    if (*start && o.offline()) return fail(err, "--start plays live; a capture starts with --from");
    if (*start && o.start < 0) return fail(err, "--start: a time cannot be negative");
    if (*scene && (o.scene < 1 || o.scene > 12))
        return fail(err, "--scene: " + std::to_string(o.scene) + " is not a key from 1 to 12");
    if (*scene && (!o.videoFile.empty() || o.bench))
        return fail(err, "--scene plays live or with --capture");
    if (*scene && !o.captureDir.empty() && !*to)
        return fail(err, "--scene with --capture needs --to: a scene entered alone may never end");
    if (o.offline() && o.fullscreen) return fail(err, "--fullscreen needs a window to play in");
    return ParseOutcome::Run;
}

}  // namespace qm
