/*
 * Turns the argument list into an AppOptions, or into printed text and an outcome that ends the
 * run. parseCommandLine declares the options to CLI11, looks for misspelt words with unknownWord,
 * lets the parser write values straight into the caller's struct, and then checks the ranges and
 * combinations the parser knows nothing of. Values with a form of their own, such as a size or a
 * segment, arrive as strings and go through the small parse functions. Every fault leaves through
 * fail, so just the first one found is reported, and the struct may be half filled by then.
 */
#include "shell/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <regex>
#include <vector>

#include "scenes/scene_table.h"
#include "shell/man_page.h"

namespace qm {

namespace {

// Shared by --version and the manual page, so the two agree.
constexpr const char* kVersion = "1.0.0";

// Splits a size such as 640x480 into w = 640 and h = 480. The pattern allows at most five digits
// and no leading zero, so stoi cannot overflow and a size of 0 is refused. 99999x1 fits the
// pattern but fails the limit below, with w and h already overwritten: after false the caller must
// not use them.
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
    // Twelve digits fit in 64 bits, so stoll cannot throw. 0:60 is accepted and 60:60 is refused
    // as an empty range.
    static const std::regex form("([0-9]{1,12}):([0-9]{1,12})");
    std::smatch m;
    if (!std::regex_match(text, m, form)) return false;
    first = std::stoll(m[1]);
    end = std::stoll(m[2]);
    return first < end;
}

// A share from kMinRenderScale to 1, or auto.
bool parseRenderScale(const std::string& text, AppOptions::RenderScale& scale) {
    // The share of 1 beside auto does not make it full size: full() also asks that automatic be
    // false.
    if (text == "auto") {
        scale = {true, 1};
        return true;
    }
    // The pattern is narrower than stod, which would also take signs, exponents, nan or trailing
    // text. It lets through .5, 0.75 and 1.0; 0 and 1.5 pass here too and fall to the range check
    // below. With at most 20 decimals the value cannot underflow, so stod does not throw.
    static const std::regex form("(0|1)?\\.[0-9]{1,20}|0|1");
    if (!std::regex_match(text, form)) return false;
    const double share = std::stod(text);
    if (share < AppOptions::kMinRenderScale || share > 1) return false;
    scale = {false, share};
    return true;
}

// Prints the one-line fault with a pointer to --help and returns Error, so that a check can report
// and leave in a single return statement.
ParseOutcome fail(std::FILE* err, const std::string& line) {
    std::fprintf(err, "quillmara: %s (quillmara --help lists the options)\n", line.c_str());
    return ParseOutcome::Error;
}

// The number of single letters to insert, delete or replace to turn a into b, computed with one
// row of the usual table. For "ab" and "b" the row starts as 0 1, becomes 1 1 after the letter a
// and 2 1 after the letter b, so the distance is 1.
size_t editDistance(const std::string& a, const std::string& b) {
    std::vector<size_t> row(b.size() + 1);
    // From an empty prefix of a, reaching the first j letters of b takes j insertions.
    for (size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            // The old value is kept before it is overwritten, because the next column needs it as
            // its diagonal.
            const size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// The first word of the command line that names no option, with the shown
// option it most likely meant; empty when every word is an option or the
// value of one.
std::string unknownWord(const CLI::App& app, int argc, const char* const* argv) {
    // Word 0 is the program's own name.
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        // Cuts --fps=30 down to --fps for the lookup; a word without an equals sign stays whole.
        const std::string name = word.substr(0, word.find('='));
        // Only a word with a leading dash is looked up. A bare "loop" therefore counts as unknown
        // and gets --loop as its suggestion.
        const CLI::Option* option =
            name.rfind("-", 0) == 0 ? app.get_option_no_throw(name) : nullptr;
        if (option) {
            // In "--fps 30" the 30 must be stepped over, or it would be reported as no option;
            // "--fps=30" carries its value within the word. When the option is the last word, the
            // step ends the loop and the missing value is left for the parser to report.
            if (option->get_expected_min() > 0 && name == word) ++i;  // its value follows
            continue;
        }
        std::string line = "'" + word + "' is not an option";
        std::string best;
        size_t bestDistance = 3;  // at most two letters wrong
        // The word with its leading dashes replaced by exactly two, so that missing or extra
        // dashes do not use up the allowed distance. "lop" is 3 away from --loop and would get no
        // suggestion, but as "--lop" it is 1 away. A word of dashes alone becomes "--".
        const std::string bare = "--" + name.substr(name.find_first_not_of('-') == std::string::npos
                                                        ? name.size()
                                                        : name.find_first_not_of('-'));
        for (const CLI::Option* known : app.get_options()) {
            // Hidden options have an empty group. They are accepted by the lookup above but not
            // suggested.
            if (known->get_group().empty()) continue;
            for (const std::string& longName : known->get_lnames()) {
                const std::string candidate = "--" + longName;
                const size_t d =
                    std::min(editDistance(name, candidate), editDistance(bare, candidate));
                // Strictly less, so among equally close names the one declared first is kept.
                if (d < bestDistance) {
                    bestDistance = d;
                    best = candidate;
                }
            }
        }
        if (!best.empty()) line += "; did you mean " + best + "?";
        return line;
    }
    return {};
}

// The parser's own account of a fault, in the program's words.
std::string parserFault(const CLI::ParseError& e) {
    // Held in a named string because the match results point into it. Two message shapes of the
    // parser are reworded: "Could not convert: --fps = abc" becomes "--fps: 'abc' is not a
    // number", and "--fps: 1 required N missing" becomes "--fps needs a value: --fps N". Text of
    // another shape is passed on unchanged, so a different wording in the library costs only the
    // phrasing.
    const std::string what = e.what();
    static const std::regex conversion("Could not convert: (\\S+) = (.*)");
    static const std::regex missing("(\\S+): [0-9]+ required (\\S+) missing");
    std::smatch m;
    if (std::regex_match(what, m, conversion))
        return m[1].str() + ": '" + m[2].str() + "' is not a number";
    if (std::regex_match(what, m, missing))
        return m[1].str() + " needs a value: " + m[1].str() + " " + m[2].str();
    return what;
}

// "2 city, 3 creature, ..., 12 ghost": the keys --scene takes.
std::string sceneKeys() {
    std::string keys;
    for (int32_t key = 2; key <= kSceneCount; ++key) {
        if (key > 2) keys += ", ";
        keys += std::to_string(key);
        keys += ' ';
        keys += sceneName(key);
    }
    return keys;
}

// What is wrong with a --from or --to time, or an empty string. A looped
// run goes on past the end.
std::string badTime(const char* option, const std::string& text, double seconds, bool looped) {
    // This test comes first because a NaN compares false with every bound below and would pass
    // them all.
    if (!std::isfinite(seconds))
        return std::string(option) + ": '" + text + "' is not a time in seconds";
    if (seconds < 0) return std::string(option) + ": a time cannot be negative";
    // Applies with and without --loop, and before the demo's length is tested. A time of 500 s
    // passes both limits when looped and is refused by the next one when not; 440 s exactly is
    // accepted either way.
    if (seconds > kMaxRunSeconds) {
        char line[128];
        std::snprintf(line, sizeof line, "%s: %g s is longer than a run can go (%g s)", option,
                      seconds, kMaxRunSeconds);
        return line;
    }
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
    // tolower is undefined for negative values, which a plain char can hold for bytes beyond
    // ASCII, hence the cast.
    for (char& c : ext)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".mp4" || ext == ".m4v") return "mp4";
    if (ext == ".mov") return "mov";
    if (ext == ".mkv") return "matroska";
    return nullptr;
}

// The caller passes an AppOptions holding its defaults: an option that is not given leaves its
// field alone. The fields may be relied on only when the result is Run, since the derived ones and
// the later checks come after the other exits.
ParseOutcome parseCommandLine(int argc, const char* const* argv, AppOptions& o, std::FILE* out,
                              std::FILE* err) {
    CLI::App app{
        "Quillmara, a real-time demo by Varko: a set-up dialog, a loading screen and ten "
        "scenes played to their own soundtrack. With --capture, --video or --bench it "
        "renders without a window on a clock that moves by exactly 1/fps a frame.",
        "quillmara"};
    app.set_version_flag("--version", std::string("quillmara ") + kVersion);
    app.footer(
        "Keys while playing: Escape quits, Alt+Enter switches between window and full screen, "
        "F12 saves the frame; Space pauses and goes on, Left / Right seek 5 s back / ahead, "
        "Page Up / Page Down go to the previous / next scene, Home starts again.");

    // The parser keeps references to this and the other locals bound below, so they must stay
    // alive until parse has run.
    std::string mode;
    bool windowed = false;
    app.add_flag("--no-dialog", o.noDialog,
                 "Play at once with the options given, no set-up dialog (the dialog asks "
                 "first unless --no-dialog, --windowed, --fullscreen or --mode is given)");
    app.add_flag("--windowed", windowed, "Play in a window (the default), no set-up dialog");
    app.add_flag("--fullscreen", o.fullscreen, "Play in full screen, no set-up dialog");
    // The option pointers are kept because a value cannot show whether it was typed. --fps 60
    // equals the default, yet without an offline run it is refused like any other --fps.
    auto* modeOpt =
        app.add_option("--mode", mode,
                       "Display or capture size, WxH (default 640x480), no set-up dialog")
            ->type_name("WxH");
    app.add_flag("--stretch", o.stretch,
                 "Fill a window, screen, capture or video of any shape with the picture "
                 "(without it a size that is not 4:3 shows the 4:3 picture centred between "
                 "black bars)");
    app.add_flag("--enhanced", o.enhanced,
                 "An enhanced look: animation moves evenly at any frame rate, minified textures "
                 "are drawn from smaller copies instead of crawling, and colours keep 8 bits a "
                 "channel (without it every frame is the original's)");
    std::string renderScale;
    auto* renderScaleOpt =
        app.add_option("--render-scale", renderScale,
                       "Draw the picture at SCALE times its width and height (0.25 to 1) "
                       "and scale it up, or with SCALE auto at a size chosen from the frame "
                       "times: "
                       "smaller while frames miss the display's refresh, never below "
                       "640x480's pixels (default: auto when playing, 1 for --capture, "
                       "--video and --bench)")
            ->type_name("SCALE");
    bool noVsync = false;
    app.add_flag("--no-vsync", noVsync,
                 "Draw frames as fast as possible instead of once per display refresh");
    app.add_flag("--loop", o.loop, "Start again with the intro instead of quitting at the end");
    auto* capture = app.add_option("--capture", o.captureDir,
                                   "Render headless and write DIR/frame_NNNNNN.png (and "
                                   "DIR/soundtrack.wav when there is a soundtrack)")
                        ->type_name("DIR");
    auto* loop = app.get_option("--loop");
    auto* fps = app.add_option("--fps", o.fps, "Frames per second of demo time (default 60)")
                    ->type_name("N");
    auto* from = app.add_option("--from", o.from,
                                "Capture, video or bench: first demo second written or timed "
                                "(default 0); the frames before it run without being drawn")
                     ->type_name("SECONDS");
    auto* to =
        app.add_option("--to", o.to, "Capture, video or bench: last demo second (default: the end)")
            ->type_name("SECONDS");
    auto* video = app.add_option("--video", o.videoFile,
                                 "Render headless into FILE through ffmpeg (H.264, soundtrack "
                                 "as AAC)")
                      ->type_name("FILE");
    app.add_flag("--bench", o.bench,
                 "Render headless without writing and print the time per frame "
                 "of every scene");
    auto* start = app.add_option("--start", o.start,
                                 "Play from this demo second, the music with it (the frames "
                                 "before it run without being drawn)")
                      ->type_name("SECONDS");
    auto* scene = app.add_option("--scene", o.scene,
                                 "Enter the scene with this key (2 to 12) straight after the "
                                 "loading screen, on a clock started there")
                      ->type_name("KEY");
    auto* overwrite = app.add_flag("--overwrite", o.overwrite,
                                   "Capture: replace the frames already in DIR (without it a "
                                   "folder that holds frames is refused)");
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
    // The manual page, from this same table (cmake/man_page.cmake).
    bool manPage = false;
    app.add_flag("--man-page", manPage)->group("");
    app.add_flag("--dry-run", o.dryRun)->group("");

    // Runs ahead of the parser so that a misspelling is answered with a suggestion. An unknown
    // word is therefore a fault even beside --help.
    if (const std::string word = unknownWord(app, argc, argv); !word.empty())
        return fail(err, word);

    try {
        // Help and version requests arrive as exceptions derived from ParseError, so their
        // handlers must stand before the general one, or --help would be reported as a fault.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::fputs(app.help().c_str(), out);
        return ParseOutcome::Done;
    } catch (const CLI::CallForVersion& e) {
        std::fprintf(out, "%s\n", e.what());
        return ParseOutcome::Done;
    } catch (const CLI::ParseError& e) {
        return fail(err, parserFault(e));
    }
    // Placed before the checks on combinations, which do not matter when only the page is printed.
    if (manPage) {
        writeManPage(app, kVersion, out);
        return ParseOutcome::Done;
    }

    o.vsync = !noVsync;
    // Checked here rather than by the parser, whose --help would print
    // each exclusion beside the option.
    if (windowed && o.fullscreen)
        return fail(err, "--windowed and --fullscreen cannot go together");
    // The three are added up as 0 or 1 each, so a sum above 1 means at least two were given.
    if (bool(*capture) + bool(*video) + o.bench > 1)
        return fail(err, "--capture, --video and --bench are one at a time");
    // offline() goes by whether these strings are empty, so an empty name let through would turn a
    // capture or video into live play. Both tests must precede the first use of offline() below.
    if (*capture && o.captureDir.empty()) return fail(err, "--capture: the folder name is empty");
    if (*video && o.videoFile.empty()) return fail(err, "--video: the file name is empty");
    // Overwrites whatever the field held. Options that do not say how to play, such as --loop or
    // --start, leave the dialog on.
    o.dialog = !(o.noDialog || windowed || o.fullscreen || *modeOpt || o.offline());
    if (*modeOpt && !parseMode(mode, o.width, o.height))
        return fail(err, "--mode: '" + mode + "' is not a size like 640x480");
    // The range is tested before the need for an offline run, so --fps 0 in live play hears about
    // the range.
    if (*fps && (o.fps < 1 || o.fps > 1000))
        return fail(err, "--fps: " + std::to_string(o.fps) + " is not between 1 and 1000");
    if (*fps && !o.offline()) return fail(err, "--fps needs --capture, --video or --bench");
    if (*from && !o.offline()) return fail(err, "--from needs --capture, --video or --bench");
    if (*segmentOpt && !parseSegment(segment, o.segmentFirst, o.segmentEnd))
        return fail(err, "--segment: '" + segment + "' is not FIRST:END with FIRST < END");
    if (*segmentOpt && o.captureDir.empty() && o.videoFile.empty())
        return fail(err, "--segment needs --capture or --video");
    // Zero, the default, passes: it means no count was fixed.
    if (o.threads < 0) return fail(err, "--threads: a count cannot be negative");
    if (o.processes < 0) return fail(err, "--processes: a count cannot be negative");
    if (o.threads > kMaxWorkers || o.processes > kMaxWorkers)
        return fail(err, std::string(o.threads > kMaxWorkers ? "--threads" : "--processes") +
                             ": more than " + std::to_string(kMaxWorkers));
    // Without the option the field stays unset, and renderScaleInEffect() then chooses by whether
    // the run is offline. Auto is allowed with --bench, which writes no pictures to compare.
    if (*renderScaleOpt) {
        AppOptions::RenderScale scale;
        if (!parseRenderScale(renderScale, scale))
            return fail(err, "--render-scale: '" + renderScale +
                                 "' is neither a scale from 0.25 to 1 nor auto");
        if (scale.automatic && (*capture || *video))
            return fail(err,
                        "--render-scale auto follows the frame times, so no two captures "
                        "would match; give --capture or --video a scale from 0.25 to 1");
        o.renderScale = scale;
    }
    if (*to && !o.offline()) return fail(err, "--to needs --capture, --video or --bench");
    // The message quotes the text as typed, while the checks use the converted number.
    if (*from) {
        const std::string fault = badTime("--from", from->as<std::string>(), o.from, o.loop);
        if (!fault.empty()) return fail(err, fault);
    }
    // A typed negative time is refused here, so a negative o.to can only be the default that
    // stands for the end.
    if (*to) {
        const std::string fault = badTime("--to", to->as<std::string>(), o.to, o.loop);
        if (!fault.empty()) return fail(err, fault);
    }
    if (!o.videoFile.empty() && !videoContainer(o.videoFile))
        return fail(err, "--video: ffmpeg cannot put H.264 and AAC into '" + o.videoFile +
                             "'; name it .mp4, .mkv or .mov");
    if (*loop && o.offline() && !*to)
        return fail(err, "--loop with --capture, --video or --bench never ends; give --to too");
    // Asks for the option itself because the default of -1 would lie before any --from. Equal
    // times pass.
    if (*to && o.to < o.from) return fail(err, "--to comes before --from");
    if (*start && o.offline()) return fail(err, "--start plays live; a capture starts with --from");
    if (*start) {
        const std::string fault = badTime("--start", start->as<std::string>(), o.start, o.loop);
        if (!fault.empty()) return fail(err, fault);
    }
    // Key 1 is the quit row: entered, it ends the demo before a frame.
    if (*scene && o.scene == 1)
        return fail(err, "--scene: key 1 ends the demo at once; a scene's key is 2 to 12");
    // Key 1 has already been answered above. A typed 0 is refused too, although 0 is the field's
    // default for starting with the intro. The 12 is written out here and in the messages, while
    // sceneKeys counts up to kSceneCount.
    if (*scene && (o.scene < 1 || o.scene > 12))
        return fail(err, "--scene: " + std::to_string(o.scene) + " is not a key from 2 to 12 (" +
                             sceneKeys() + ")");
    if (*scene && (!o.videoFile.empty() || o.bench))
        return fail(err, "--scene plays live or with --capture");
    if (*scene && !o.captureDir.empty() && !*to)
        return fail(err, "--scene with --capture needs --to: a scene entered alone may never end");
    if (o.offline() && o.fullscreen) return fail(err, "--fullscreen needs a window to play in");
    if (*overwrite && o.captureDir.empty()) return fail(err, "--overwrite needs --capture");
    // Two fields can still hold "not given" here: a negative o.to and an unset o.renderScale,
    // which their users must resolve.
    return ParseOutcome::Run;
}

}  // namespace qm
