/*
 * Runs argument lists through parseCommandLine and checks what comes back: the outcome, the filled
 * options and the text written to either stream. The parse() helper stands in for main: it puts
 * the program name in front, lends the parser two in-memory streams and returns everything in one
 * Parsed. One table holds lines that must be refused, the next test holds lines that must run, and
 * the last covers the options that print and stop. The lookup from file name to video container is
 * tested directly, without parse().
 */
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qm {
namespace {

// The result of one parse. The tests read the options only after checking that the outcome is Run;
// a refused line is judged by err, and help or version by out.
struct Parsed {
    ParseOutcome outcome;
    AppOptions options;
    std::string out, err;
};

// Takes the list by value because it inserts the program name at the front, so a table's own row
// stays as written and can be printed afterwards. With {} the parser still gets one argument, the
// name itself.
Parsed parse(std::vector<const char*> args) {
    args.insert(args.begin(), "quillmara");
    // Each call starts from a fresh Parsed, so no option set by an earlier line can leak into the
    // next check.
    Parsed p{};
    char *outText = nullptr, *errText = nullptr;
    size_t outSize = 0, errSize = 0;
    // open_memstream allocates and grows the buffer itself, and updates the pointer and size only
    // on a flush or close. The caller owns the buffer afterwards.
    std::FILE* out = open_memstream(&outText, &outSize);
    std::FILE* err = open_memstream(&errText, &errSize);
    p.outcome = parseCommandLine(int(args.size()), args.data(), p.options, out, err);
    // Both streams must be closed before the buffers are read, as only then are text and size
    // final. The buffers are freed last, once the strings have copied them.
    std::fclose(out);
    std::fclose(err);
    p.out.assign(outText, outSize);
    p.err.assign(errText, errSize);
    std::free(outText);
    std::free(errText);
    return p;
}

struct ErrorCase {
    std::vector<const char*> args;
    // Matched as a substring, so a row may give only the option's name or a longer piece of the
    // wording it wants to pin down.
    const char* named;  // the fault's line names this
};

// Many rows are refused for their combination, not their spelling: --fps 30, --from 10 and --to 10
// fail alone but are accepted in the next test beside an offline option such as --capture.
TEST(CommandLine, FaultsGiveOneLineNamingThem) {
    const std::vector<ErrorCase> cases = {
        {{"--frobnicate"}, "'--frobnicate' is not an option"},
        {{"--statr", "297"}, "'--statr' is not an option; did you mean --start?"},
        {{"-start", "297"}, "did you mean --start?"},
        {{"--windowd"}, "did you mean --windowed?"},
        {{"--capture", "out", "--fps", "ten"}, "--fps: 'ten' is not a number"},
        {{"--windowed", "--fullscreen"}, "--windowed and --fullscreen cannot go together"},
        {{"--mode"}, "--mode needs a value: --mode WxH"},
        {{"--mode", "640"}, "--mode"},
        {{"--mode", "640x"}, "--mode"},
        {{"--mode", "0x480"}, "--mode"},
        {{"--mode", "axb"}, "--mode"},
        {{"--mode"}, "--mode"},
        {{"--capture", "out", "--fps", "0"}, "--fps"},
        {{"--capture", "out", "--fps", "ten"}, "--fps"},
        {{"--bench", "--fps", "-5"}, "--fps"},
        {{"--fps", "30"}, "--fps"},
        {{"--capture", "out", "--from", "soon"}, "--from"},
        {{"--capture", "out", "--from", "-1"}, "--from"},
        {{"--capture", "out", "--from", "20", "--to", "10"}, "--to"},
        {{"--to", "10"}, "--to"},
        {{"--from", "10"}, "--from"},
        {{"--video", "a.mp4", "--segment", "10"}, "--segment"},
        {{"--video", "a.mp4", "--segment", "20:10"}, "--segment"},
        {{"--video", "a.mp4", "--segment", "-1:10"}, "--segment"},
        {{"--bench", "--segment", "0:10"}, "--segment"},
        {{"--video", "a.mp4", "--threads", "-2"}, "--threads"},
        {{"--capture", "out", "--from", "nan"}, "--from"},
        {{"--capture", "out", "--to", "nan"}, "--to"},
        {{"--capture", "out", "--to", "inf"}, "--to"},
        {{"--capture", "out", "--from", "441"}, "--from"},
        {{"--video", "a.mp4", "--to", "500"}, "--to"},
        {{"--capture", ""}, "--capture"},
        {{"--video", ""}, "--video"},
        {{"--video", "demo.xyz"}, "--video"},
        {{"--video", "demo"}, "--video"},
        // A looped offline run would never end.
        {{"--capture", "out", "--loop"}, "--loop"},
        {{"--video", "a.mp4", "--loop"}, "--loop"},
        {{"--bench", "--loop"}, "--loop"},
        {{"--capture", "out", "--bench"}, "--bench"},
        {{"--video", "a.mp4", "--capture", "out"}, "--capture"},
        {{"--windowed", "--fullscreen"}, "--fullscreen"},
        {{"--bench", "--fullscreen"}, "--fullscreen"},
        {{"stray"}, "stray"},
        {{"--start", "-3"}, "--start"},
        {{"--bench", "--start", "30"}, "--start"},
        {{"--start", "9999"}, "--start: 9999 s is past the end of the demo"},
        {{"--start", "nan"}, "--start"},
        {{"--scene", "1"}, "--scene: key 1 ends the demo"},
        {{"--scene", "0"}, "--scene"},
        {{"--scene", "13"}, "--scene"},
        {{"--bench", "--scene", "4"}, "--scene"},
        {{"--capture", "out", "--scene", "4"}, "--scene"},
        {{"--render-scale", "0.2"}, "--render-scale: '0.2' is neither a scale from 0.25 to 1"},
        {{"--render-scale", "1.5"}, "--render-scale"},
        {{"--render-scale", "0"}, "--render-scale"},
        {{"--render-scale", "half"}, "--render-scale"},
        {{"--render-scale", "0.5x"}, "--render-scale"},
        {{"--render-scale", "nan"}, "--render-scale"},
        {{"--render-scale"}, "--render-scale needs a value"},
        // Auto follows the machine's frame times: no capture would repeat.
        {{"--capture", "out", "--render-scale", "auto"}, "--render-scale auto"},
        {{"--video", "a.mp4", "--render-scale", "auto"}, "--render-scale auto"},
    };
    for (const ErrorCase& c : cases) {
        const Parsed p = parse(c.args);
        // The arguments joined by spaces label each failure, since all rows share the same checks.
        std::string joined;
        for (const char* a : c.args)
            joined += std::string(a) + " ";
        EXPECT_EQ(p.outcome, ParseOutcome::Error) << joined;
        // One line, of the program's own words, and where to look.
        EXPECT_EQ(p.err.find('\n'), p.err.size() - 1) << joined << "-> " << p.err;
        // This also catches a silent refusal: with an empty err, find gives npos and size() - 1
        // wraps to the same value, so the newline check above would pass.
        EXPECT_NE(p.err.find(c.named), std::string::npos) << joined << "-> " << p.err;
        EXPECT_NE(p.err.find("(quillmara --help lists the options)"), std::string::npos) << joined;
        EXPECT_TRUE(p.out.empty()) << joined;
    }
}

// Each line is checked with ASSERT before its options are read, so a line that is refused ends the
// test and prints the parser's message instead of a string of misleading mismatches.
TEST(CommandLine, GoodLinesFillTheOptions) {
    Parsed p = parse({});
    ASSERT_EQ(p.outcome, ParseOutcome::Run);
    EXPECT_EQ(p.options.width, 640);
    EXPECT_EQ(p.options.height, 480);
    EXPECT_EQ(p.options.fps, 60);
    EXPECT_FALSE(p.options.fullscreen);
    EXPECT_FALSE(p.options.loop);
    EXPECT_FALSE(p.options.offline());

    p = parse({"--capture", "frames", "--fps", "30", "--from", "60", "--to", "70.5", "--mode",
               "320x240"});
    ASSERT_EQ(p.outcome, ParseOutcome::Run) << p.err;
    EXPECT_EQ(p.options.captureDir, "frames");
    EXPECT_EQ(p.options.fps, 30);
    EXPECT_EQ(p.options.from, 60.0);
    EXPECT_EQ(p.options.to, 70.5);
    EXPECT_EQ(p.options.width, 320);
    EXPECT_EQ(p.options.height, 240);
    EXPECT_TRUE(p.options.offline());

    p = parse({"--no-dialog", "--fullscreen", "--loop", "--mode", "1024x768", "--trace"});
    ASSERT_EQ(p.outcome, ParseOutcome::Run) << p.err;
    EXPECT_TRUE(p.options.noDialog);
    EXPECT_TRUE(p.options.fullscreen);
    EXPECT_TRUE(p.options.loop);
    EXPECT_TRUE(p.options.trace);
    EXPECT_EQ(p.options.width, 1024);

    p = parse({"--start", "297.5", "--windowed"});
    ASSERT_EQ(p.outcome, ParseOutcome::Run) << p.err;
    EXPECT_EQ(p.options.start, 297.5);
    // Scene 0 means that none was asked for, which is why the table above refuses --scene 0.
    EXPECT_EQ(p.options.scene, 0);

    // --scene is accepted in a capture here because --to gives the run an end; the same pair
    // without --to is refused above.
    p = parse({"--capture", "frames", "--scene", "4", "--to", "20"});
    ASSERT_EQ(p.outcome, ParseOutcome::Run) << p.err;
    EXPECT_EQ(p.options.scene, 4);

    p = parse({"--video", "demo.mp4", "--fps", "25"});
    ASSERT_EQ(p.outcome, ParseOutcome::Run) << p.err;
    EXPECT_EQ(p.options.videoFile, "demo.mp4");
    EXPECT_EQ(p.options.fps, 25);
    EXPECT_FALSE(p.options.enhanced);
    p = parse({"--windowed", "--enhanced"});
    ASSERT_EQ(p.outcome, ParseOutcome::Run) << p.err;
    EXPECT_TRUE(p.options.enhanced);

    // --to ends a video or a bench too, and lets an offline run loop.
    p = parse({"--video", "demo.MKV", "--to", "12.5", "--loop"});
    // The upper-case extension is accepted too.
    ASSERT_EQ(p.outcome, ParseOutcome::Run) << p.err;
    EXPECT_EQ(p.options.to, 12.5);
    EXPECT_TRUE(p.options.loop);
    // With --loop the times may pass the end of the demo: 445 to 450 is taken here, while --from
    // 441 without --loop is refused above.
    p = parse({"--capture", "frames", "--loop", "--from", "445", "--to", "450"});
    ASSERT_EQ(p.outcome, ParseOutcome::Run) << p.err;
    EXPECT_EQ(p.options.from, 445.0);
    p = parse({"--bench", "--to", "440"});
    ASSERT_EQ(p.outcome, ParseOutcome::Run) << p.err;
    EXPECT_EQ(p.options.to, 440.0);

    // A video or a bench may start part-way in, as a capture may.
    p = parse({"--video", "demo.mp4", "--from", "300", "--to", "310"});
    ASSERT_EQ(p.outcome, ParseOutcome::Run) << p.err;
    EXPECT_EQ(p.options.from, 300.0);
    p = parse({"--bench", "--from", "240"});
    ASSERT_EQ(p.outcome, ParseOutcome::Run) << p.err;
    EXPECT_EQ(p.options.from, 240.0);
    // A start time alone does not make the run a segment; that takes --segment.
    EXPECT_FALSE(p.options.inSegment());
    // A bench of one scene starts where it does.
    p = parse({"--bench", "--from", "240.5", "--to", "287"});
    ASSERT_EQ(p.outcome, ParseOutcome::Run) << p.err;
    EXPECT_EQ(p.options.from, 240.5);

    // The render scale: auto when playing, full size offline, unless given.
    struct ScaleCase {
        // The arguments, then the scale that must be in effect once the kind of run has been taken
        // into account. Automatic rows expect a share of 1.
        std::vector<const char*> args;
        bool automatic;
        double share;
    };
    const std::vector<ScaleCase> scales = {
        {{}, true, 1},
        {{"--bench"}, false, 1},
        {{"--capture", "frames"}, false, 1},
        {{"--render-scale", "0.5"}, false, 0.5},
        {{"--render-scale", "1"}, false, 1},
        {{"--bench", "--render-scale", "auto"}, true, 1},
        {{"--bench", "--render-scale", ".25"}, false, 0.25},
        {{"--video", "demo.mp4", "--render-scale", "0.75"}, false, 0.75},
        // As a segmented export hands it on (%.17g).
        {{"--capture", "frames", "--render-scale", "0.69999999999999996"}, false, 0.7},
    };
    for (const ScaleCase& c : scales) {
        p = parse(c.args);
        ASSERT_EQ(p.outcome, ParseOutcome::Run) << p.err;
        const AppOptions::RenderScale scale = p.options.renderScaleInEffect();
        // The label guards against the empty first row, where back() would be undefined.
        EXPECT_EQ(scale.automatic, c.automatic) << (c.args.empty() ? "" : c.args.back());
        // 0.69999999999999996 is 0.7 printed with 17 significant digits, enough to read back the
        // same double, so the share survives being passed on as text.
        EXPECT_DOUBLE_EQ(scale.share, c.share) << (c.args.empty() ? "" : c.args.back());
    }

    // The renderer process of a segmented run.
    p = parse(
        {"--video", "part.mp4", "--segment", "120:360", "--report-fd", "3", "--threads", "1"});
    ASSERT_EQ(p.outcome, ParseOutcome::Run) << p.err;
    EXPECT_TRUE(p.options.inSegment());
    // 120:360 splits at the colon into first and end; the table above refuses a reversed pair such
    // as 20:10 and a negative first.
    EXPECT_EQ(p.options.segmentFirst, 120);
    EXPECT_EQ(p.options.segmentEnd, 360);
    EXPECT_EQ(p.options.reportFd, 3);
    EXPECT_EQ(p.options.threads, 1);
}

// Only the extension of the last path component counts, in either case: dir.x/a.M4V gives mp4,
// while dir.mp4/a has no extension of its own and gives null, as an unsupported one does.
TEST(CommandLine, VideoContainersByName) {
    EXPECT_STREQ(videoContainer("a.mp4"), "mp4");
    EXPECT_STREQ(videoContainer("dir.x/a.M4V"), "mp4");
    EXPECT_STREQ(videoContainer("a.mov"), "mov");
    EXPECT_STREQ(videoContainer("a.mkv"), "matroska");
    EXPECT_EQ(videoContainer("a.avi"), nullptr);
    EXPECT_EQ(videoContainer("dir.mp4/a"), nullptr);
}

// Both options end in Done, not Run, and their text goes to out.
TEST(CommandLine, HelpAndVersionPrintAndStop) {
    Parsed p = parse({"--help"});
    EXPECT_EQ(p.outcome, ParseOutcome::Done);
    for (const char* o : {"--no-dialog", "--windowed", "--fullscreen", "--mode", "--loop",
                          "--capture", "--fps", "--from", "--to", "--video", "--bench", "--trace",
                          "--list-data", "--version", "--stretch", "--enhanced"})
        EXPECT_NE(p.out.find(o), std::string::npos) << o;
    p = parse({"--version"});
    EXPECT_EQ(p.outcome, ParseOutcome::Done);
    // rfind with position 0 can match only at the very start, so this is a prefix test that leaves
    // the version itself open.
    EXPECT_EQ(p.out.rfind("quillmara ", 0), 0u) << p.out;
}

}  // namespace
}  // namespace qm
