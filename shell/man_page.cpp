/*
 * Writes the page to `out` from top to bottom: fixed heading and synopsis, the description and
 * options taken from the CLI11 app, then a fixed tail. Texts from the app pass through roff()
 * first; the fixed strings are already marked up and go out as they are.
 */
#include "shell/man_page.h"

#include <CLI/CLI.hpp>
#include <string>

namespace qm {

namespace {

// roff reads a backslash as an escape, a hyphen may become a dash, and a
// line that starts with a dot or a quote is a request.
std::string roff(const std::string& text) {
    // Two passes, because the \& put in by the second holds a backslash that the first would turn
    // into text.
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    size_t line = 0;
    // `line` is the index where a line starts. An insert there shifts the text, but the search
    // from `line` still finds the same line's end: ".a" becomes "\&.a".
    while (line < out.size()) {
        if (out[line] == '.' || out[line] == '\'') out.insert(line, "\\&");
        line = out.find('\n', line);
        if (line == std::string::npos) break;
        ++line;
    }
    return out;
}

// Already roff, so text added here needs its own escapes, such as \- for a hyphen, and a line may
// start with a dot only as a request.
constexpr const char* kKeys = R"(.SH KEYS
.TP
.B Escape
End the demo (as closing the window does).
.TP
.B Alt+Enter
Switch between the window and full screen at the chosen resolution.
.TP
.B F12
Save the frame on screen as quillmara\-NNNN.png in the folder the program
was started from; the full name of the file is printed.
.TP
.B Tab, Shift+Tab, Space, Up, Down, Enter
In the set\-up dialog: move the focus, press or toggle, pick in a list,
start. Alt+S starts and Alt+Q or Escape quits.
.SH FILES
.TP
.I /usr/share/quillmara/sfx/wb\-qmara.mp3
The soundtrack, looked for in the current folder, beside the program, then
in the installed data folder.
.SH EXIT STATUS
0 when the demo ended or was ended; 1 when it could not play (no display
could be opened, for one); 2 for a fault in the command line; 128 plus the
signal's number when an offline run was stopped by Ctrl+C or SIGTERM (what
was made so far is kept).
.SH EXAMPLES
.TP
.B quillmara \-\-windowed \-\-start 297
Play from the city scene in a window, the music with it.
.TP
.B quillmara \-\-video quillmara.mp4
Render the whole demo into a video, without a window.
.TP
.B quillmara \-\-capture frames \-\-from 60 \-\-to 70
Write the frames from 60 to 70 s as PNG files, with the music of that range.
)";

}  // namespace

void writeManPage(const CLI::App& app, const char* version, std::FILE* out) {
    std::fprintf(out, ".TH QUILLMARA 6 \"\" \"quillmara %s\" \"Games\"\n", version);
    std::fputs(".SH NAME\nquillmara \\- a real\\-time 3D demo with its own soundtrack\n", out);
    std::fputs(".SH SYNOPSIS\n.B quillmara\n[\\fIOPTIONS\\fR]\n", out);
    std::fprintf(out, ".SH DESCRIPTION\n%s\n", roff(app.get_description()).c_str());
    std::fputs(
        ".PP\nWithout options a set\\-up dialog asks for the display, the resolution and\n"
        "full screen or window, then the demo plays once and ends by itself.\n",
        out);
    std::fputs(".SH OPTIONS\n", out);
    // The options --help shows, in its order: those of a group (the hidden
    // ones have none).
    for (const CLI::Option* option : app.get_options()) {
        if (option->get_group().empty()) continue;
        std::string name = roff(option->get_name(false, true));
        // An option that needs a value shows its type in italics after the bold name; a flag shows
        // the name alone. The font escapes go in after roff(), which would make them print as
        // text.
        if (option->get_expected_min() > 0)
            name = "\\fB" + name + "\\fR \\fI" + roff(option->get_type_name()) + "\\fR";
        else
            name = "\\fB" + name + "\\fR";
        std::fprintf(out, ".TP\n%s\n%s\n", name.c_str(), roff(option->get_description()).c_str());
    }
    std::fputs(kKeys, out);
}

}  // namespace qm
