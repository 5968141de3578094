// Which command lines show the set-up dialog, and vsync's default.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "shell/command_line.h"

namespace qm {
namespace {

// Parses command lines with parseCommandLine and checks the dialog and vsync fields left in
// AppOptions. The first test walks a table of cases, each parsed into fresh options so that
// nothing carries over from the one before. The second reads the help text back from a temporary
// file and looks in the entry of each option that skips the dialog for the words that say so.
struct OptionsCase {
    std::vector<const char*> args;
    bool dialog;
    bool vsync;
};

TEST(DialogOptions, TheDialogAsksUnlessTheCommandLineSaysHowToPlay) {
    const std::vector<OptionsCase> cases = {
        {{}, true, true},
        {{"--loop"}, true, true},
        {{"--trace"}, true, true},
        {{"--no-vsync"}, true, false},
        {{"--no-dialog"}, false, true},
        {{"--windowed"}, false, true},
        {{"--fullscreen"}, false, true},
        {{"--mode", "800x600"}, false, true},
        {{"--fullscreen", "--no-vsync"}, false, false},
        // Rendering without a window never asks.
        {{"--bench"}, false, true},
    };
    for (const OptionsCase& c : cases) {
        // The parser gets an argv laid out as for main, with the program name first, so the case
        // {"--mode", "800x600"} is passed as three arguments.
        std::vector<const char*> argv = {"quillmara"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        std::string joined;
        for (const char* a : c.args)
            joined += std::string(a) + " ";
        std::FILE* sink = std::tmpfile();
        AppOptions options;
        ASSERT_EQ(parseCommandLine(int(argv.size()), argv.data(), options, sink, sink),
                  ParseOutcome::Run)
            << joined;
        std::fclose(sink);
        EXPECT_EQ(options.dialog, c.dialog) << joined;
        EXPECT_EQ(options.vsync, c.vsync) << joined;
    }
}

TEST(DialogOptions, HelpNamesTheOptionsThatSkipTheDialog) {
    std::FILE* out = std::tmpfile();
    AppOptions options;
    const char* argv[] = {"quillmara", "--help"};
    ASSERT_EQ(parseCommandLine(2, argv, options, out, out), ParseOutcome::Done);
    std::rewind(out);
    std::string help;
    char buffer[512];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, out))
        help.append(buffer, n);
    std::fclose(out);
    for (const char* option : {"--no-dialog", "--windowed", "--fullscreen", "--mode"}) {
        const size_t at = help.find(std::string("  ") + option);
        ASSERT_NE(at, std::string::npos) << option;
        // An entry runs up to the next line that starts with two spaces and a dash. After the last
        // entry find gives npos, and substr then takes the rest of the text.
        const size_t end = help.find("\n  -", at + 1);
        EXPECT_NE(help.substr(at, end - at).find("no set-up dialog"), std::string::npos) << option;
    }
    EXPECT_NE(help.find("--no-vsync"), std::string::npos);
}

}  // namespace
}  // namespace qm
