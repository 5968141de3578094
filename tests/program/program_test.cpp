// The program run as a user runs it: each line of the table is a command
// line, the exit status it must end with and the start of the first line it
// prints. These faults are all told before the long start-up.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/scratch_folder.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

using test::Running;

// Starts the program in `folder` with those arguments, without a display
// (or with DISPLAY set to `display`).
Running start(const std::vector<std::string>& args, const fs::path& folder,
              const std::string& display = {}) {
    return test::startProgram(QM_PROGRAM, args, folder, "", display);
}

std::pair<int, std::string> finish(const Running& r) {
    return test::finishProgram(r);
}

std::string firstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

std::string joined(const std::vector<std::string>& args) {
    std::string s;
    for (const std::string& a : args)
        s += "'" + a + "' ";
    return s;
}

TEST(Program, CommandLineEdgesEndWithOneLineAndAStatus) {
    const fs::path& dir = test::scratchFolder("qm_program_");
    std::ofstream(dir / "a-file") << "not a folder";
    fs::create_directories(dir / "held");
    std::ofstream(dir / "held" / "frame_000007.png") << "a frame of an earlier capture";
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string first;  // the first line starts with this
    };
    const std::vector<Case> cases = {
        {{"--capture", "out", "--loop"},
         2,
         "quillmara: --loop with --capture, --video or --bench never ends; give --to too"},
        {{"--video", "out.mp4", "--loop"}, 2, "quillmara: --loop with"},
        {{"--bench", "--loop"}, 2, "quillmara: --loop with"},
        {{"--capture", "out", "--from", "nan"},
         2,
         "quillmara: --from: 'nan' is not a time in seconds"},
        {{"--capture", "out", "--to", "nan"}, 2, "quillmara: --to: 'nan' is not a time in seconds"},
        {{"--capture", "out", "--from", "441"},
         2,
         "quillmara: --from: 441 s is past the end of the demo (440 s)"},
        {{"--video", "out.mp4", "--to", "500"},
         2,
         "quillmara: --to: 500 s is past the end of the demo (440 s)"},
        {{"--capture", ""}, 2, "quillmara: --capture: the folder name is empty"},
        {{"--video", "out.xyz"},
         2,
         "quillmara: --video: ffmpeg cannot put H.264 and AAC into 'out.xyz'; name it .mp4, "
         ".mkv or .mov"},
        {{"--video", "a-file/out.mp4"},
         1,
         "Error : Can't write [a-file/out.mp4]: a-file is not a folder"},
        {{"--video", "missing/out.mp4"},
         1,
         "Error : Can't write [missing/out.mp4]: the folder missing does not exist"},
        {{"--capture", "a-file/frames"},
         1,
         "Error : Can't make the capture folder [a-file/frames]"},
        {{"--capture", "a-file"}, 1, "Error : Can't make the capture folder [a-file]"},
        {{"--video", "out.mp4", "--loop", "--to", "1e300"},
         2,
         "quillmara: --to: 1e+300 s is longer than a run can go (2e+06 s)"},
        {{"--start", "inf"}, 2, "quillmara: --start: 'inf' is not a time in seconds"},
        {{"--start", "nan"}, 2, "quillmara: --start: 'nan' is not a time in seconds"},
        {{"--start", "1e300", "--loop"}, 2, "quillmara: --start: 1e+300 s is longer than"},
        {{"--capture", "out", "--threads", "100000"}, 2, "quillmara: --threads: more than 256"},
        {{"--capture", "held", "--to", "0"},
         1,
         "quillmara: held already holds frames (held/frame_000007.png); give --overwrite to "
         "replace them, or another folder"},
        {{"--video", "out.mp4", "--overwrite"}, 2, "quillmara: --overwrite needs --capture"},
        {{"--start", "9999"}, 2, "quillmara: --start: 9999 s is past the end of the demo (440 s)"},
        {{"--scene", "1"}, 2, "quillmara: --scene: key 1 ends the demo at once"},
        {{"--windowed"}, 1, "quillmara: no display could be opened; render the demo with"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(joined(c.args));
        const auto [status, out] = finish(start(c.args, dir));
        if (status == 1 && out.find("needs ffmpeg") != std::string::npos) continue;
        EXPECT_EQ(status, c.status) << out;
        EXPECT_EQ(firstLine(out).rfind(c.first, 0), 0u) << out;
    }
    // Nothing was left behind by the refused runs.
    EXPECT_FALSE(fs::exists(dir / "out"));
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

TEST(Program, TheManPageTellsEveryOptionOfHelp) {
    const fs::path& dir = test::scratchFolder("qm_program_");
    const auto [status, help] = finish(start({"--help"}, dir));
    ASSERT_EQ(status, 0);
    std::ifstream file(QM_MAN_PAGE);
    ASSERT_TRUE(file) << QM_MAN_PAGE;
    const std::string page((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    // Every option line of --help: its names, then its text, whole.
    const std::regex line("^  (-h,)?(--[a-z-]+)( [A-Zx]+)? +(.*)$");
    const auto roff = [](std::string text) {
        for (size_t at = 0; (at = text.find('-', at)) != std::string::npos; at += 2)
            text.insert(at, "\\");
        return text;
    };
    int options = 0;
    std::istringstream lines(help);
    for (std::string text; std::getline(lines, text);) {
        std::smatch m;
        if (!std::regex_match(text, m, line)) continue;
        ++options;
        SCOPED_TRACE(text);
        EXPECT_NE(page.find("\\fB" + roff(m[1].str() + m[2].str()) + "\\fR"), std::string::npos);
        EXPECT_NE(page.find("\n" + roff(m[4].str()) + "\n"), std::string::npos);
    }
    EXPECT_GE(options, 10) << help;
}

// A display number no X server holds: neither its lock file nor its socket
// is there.
std::string unusedDisplay() {
    for (int n = 90; n < 1000; ++n) {
        const std::string number = std::to_string(n);
        if (!fs::exists("/tmp/.X" + number + "-lock") && !fs::exists("/tmp/.X11-unix/X" + number))
            return ":" + number;
    }
    return {};
}

TEST(Program, AStaleDisplayIsNoDisplay) {
    // With no server behind DISPLAY the window system falls back to one that
    // shows nothing: live play is refused instead of running unseen (from
    // near the end, so that a run that does play ends soon).
    const fs::path& dir = test::scratchFolder("qm_program_");
    const std::string display = unusedDisplay();
    ASSERT_FALSE(display.empty());
    const auto [status, out] = finish(start({"--windowed", "--start", "439.5"}, dir, display));
    EXPECT_EQ(status, 1) << out;
    EXPECT_EQ(firstLine(out), "quillmara: no display could be opened (DISPLAY=" + display +
                                  "); render the demo with --video FILE or --capture DIR instead")
        << out;
    // scripts/run asks the same question before it chooses to render.
    EXPECT_EQ(finish(start({"--dry-run"}, dir, display)).first, 1);
}

TEST(Program, OverwriteReplacesTheFramesOfAnEarlierCapture) {
    const fs::path& dir = test::scratchFolder("qm_program_");
    fs::create_directories(dir / "held");
    std::ofstream(dir / "held" / "frame_000099.png") << "a frame of an earlier capture";
    std::ofstream(dir / "held" / "notes.txt") << "not a frame";
    const auto [status, out] =
        finish(start({"--capture", "held", "--to", "0", "--mode", "64x48", "--overwrite"}, dir));
    ASSERT_EQ(status, 0) << out;
    EXPECT_NE(out.find("capture: 1 frame in held"), std::string::npos) << out;
    EXPECT_TRUE(fs::exists(dir / "held" / "frame_000000.png"));
    EXPECT_FALSE(fs::exists(dir / "held" / "frame_000099.png"));
    EXPECT_TRUE(fs::exists(dir / "held" / "notes.txt"));
}

// A WAV file's length in sample frames (16-bit stereo).
long wavFrames(const fs::path& path) {
    return long((fs::file_size(path) - 44) / 4);
}

TEST(Program, StopSignalEndsACaptureWithWhatWasMade) {
    const fs::path& dir = test::scratchFolder("qm_program_");
    const fs::path out = dir / "stopped";
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        fs::remove_all(out);
        Running r = start({"--capture", out.string(), "--fps", "4", "--mode", "64x48"}, dir);
        // Stopped once a few frames are written.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!fs::exists(out / "frame_000003.png") && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ::kill(r.pid, signal);
        const auto [status, text] = finish(r);
        EXPECT_EQ(status, 128 + signal) << text;
        EXPECT_NE(text.find("quillmara: stopped by SIG"), std::string::npos) << text;
        long frames = 0;
        for (const auto& entry : fs::directory_iterator(out))
            frames += entry.path().extension() == ".png";
        EXPECT_GE(frames, 4);
        // The soundtrack covers exactly the frames made: one per 1/4 s.
        if (fs::exists(out / "soundtrack.wav")) {
            EXPECT_EQ(wavFrames(out / "soundtrack.wav"), frames * 44100 / 4) << text;
        }
    }
}

TEST(Program, ACorruptSoundtrackIsToldOnceAndNotWrittenAsMusic) {
    const fs::path& dir = test::scratchFolder("qm_program_");
    const fs::path folder = dir / "corrupt";
    fs::create_directories(folder / "sfx");
    std::ofstream(folder / "sfx" / "wb-qmara.mp3", std::ios::binary) << std::string(20000, '\x5a');
    const auto [status, out] = finish(
        start({"--capture", "frames", "--fps", "2", "--to", "1", "--mode", "64x48"}, folder));
    EXPECT_EQ(status, 0) << out;
    size_t lines = 0;
    for (size_t at = out.find("music:"); at != std::string::npos; at = out.find("music:", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << out;
    EXPECT_EQ(out.find("capture: music in"), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(folder / "frames" / "soundtrack.wav"));
}

bool haveFfmpeg() {
    return std::system("ffmpeg -version > /dev/null 2>&1") == 0;
}

std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every file of a folder by name, with its bytes.
std::map<std::string, std::string> folderContents(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] = contents(entry.path());
    return files;
}

// The video's frames decoded as 64x48 RGB, one string each, and their
// presentation times in the stream's own units.
struct Decoded {
    std::vector<std::string> frames;
    std::vector<std::string> times;
};

Decoded decode(const fs::path& video) {
    const fs::path raw = video.string() + ".rgb", sums = video.string() + ".md5";
    const std::string in = "'" + video.string() + "'";
    EXPECT_EQ(std::system(("ffmpeg -v error -y -i " + in +
                           " -map 0:v -fps_mode passthrough -f rawvideo -pix_fmt rgb24 '" +
                           raw.string() + "'")
                              .c_str()),
              0);
    EXPECT_EQ(std::system(
                  ("ffmpeg -v error -y -i " + in + " -map 0:v -f framemd5 '" + sums.string() + "'")
                      .c_str()),
              0);
    Decoded d;
    const std::string pixels = contents(raw);
    constexpr size_t kFrame = 64 * 48 * 3;
    for (size_t at = 0; at + kFrame <= pixels.size(); at += kFrame)
        d.frames.push_back(pixels.substr(at, kFrame));
    std::ifstream lines(sums);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#') continue;
        const size_t a = line.find(','), b = line.find(',', a + 1);
        d.times.push_back(line.substr(a + 1, b - a - 1));
    }
    fs::remove(raw);
    fs::remove(sums);
    return d;
}

// Several renderer processes make the files one process makes: the same
// PNG files byte for byte, and the same video bytes, for the video is the
// same blocks of the timeline encoded one by one whoever draws them.
TEST(Program, SegmentedRunsMakeTheFilesOfOneProcess) {
    const fs::path& dir = test::scratchFolder("qm_program_");
    // The city, where every frame moves: 61 frames from frame 1750, in
    // blocks of 20 cut at frames 1760, 1780 and 1800 of the timeline.
    const std::vector<std::string> range = {"--fps", "5",   "--from", "350",
                                            "--to",  "362", "--mode", "64x48"};
    auto run = [&](std::vector<std::string> args, const char* processes) {
        args.insert(args.end(), range.begin(), range.end());
        args.insert(args.end(), {"--processes", processes});
        const auto [status, out] = finish(start(args, dir));
        EXPECT_EQ(status, 0) << out;
        return out;
    };
    run({"--capture", "one"}, "1");
    run({"--capture", "three"}, "3");
    const auto one = folderContents(dir / "one"), three = folderContents(dir / "three");
    EXPECT_EQ(one.size(), 61u + (one.count("soundtrack.wav") ? 1 : 0));
    EXPECT_TRUE(one.count("frame_001750.png") && one.count("frame_001810.png"));
    EXPECT_TRUE(one == three) << one.size() << " files from one process, " << three.size()
                              << " from three";

    if (!haveFfmpeg()) GTEST_SKIP() << "no ffmpeg on PATH";
    run({"--video", "one.mp4"}, "1");
    for (const char* processes : {"2", "4"}) {
        SCOPED_TRACE(std::string(processes) + " processes");
        const std::string name = std::string("by") + processes + ".mp4";
        const std::string said = run({"--video", name}, processes);
        EXPECT_NE(said.find("video: 61 frames in " + name), std::string::npos) << said;
        EXPECT_TRUE(contents(dir / name) == contents(dir / "one.mp4"));
    }
    // Nothing of the blocks is left beside the videos.
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
    const Decoded single = decode(dir / "one.mp4");
    ASSERT_EQ(single.frames.size(), 61u);
    // Frames 5 fps apart, the first at 0: no seam moved a frame.
    for (size_t k = 1; k < single.times.size(); ++k)
        EXPECT_EQ(std::atoll(single.times[k].c_str()) - std::atoll(single.times[k - 1].c_str()),
                  std::atoll(single.times[1].c_str()) - std::atoll(single.times[0].c_str()))
            << k;
}

// Stopped, a video drawn by several processes keeps its frames from the
// start up to the first one not made, with no segment file left behind.
TEST(Program, StopSignalEndsASegmentedVideoWithWhatWasMade) {
    if (!haveFfmpeg()) GTEST_SKIP() << "no ffmpeg on PATH";
    const fs::path& dir = test::scratchFolder("qm_program_");
    const fs::path folder = dir / "stopped-video";
    fs::create_directories(folder);
    Running r = start(
        {"--video", "stopped.mp4", "--fps", "4", "--mode", "64x48", "--processes", "3"}, folder);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    auto partStarted = [&] {
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().filename().string().find(".part000.mp4") != std::string::npos &&
                entry.file_size() > 0)
                return true;
        return false;
    };
    while (!partStarted() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ::kill(r.pid, SIGTERM);
    const auto [status, text] = finish(r);
    EXPECT_EQ(status, 128 + SIGTERM) << text;
    EXPECT_NE(text.find("quillmara: stopped by SIGTERM"), std::string::npos) << text;
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files.push_back(entry.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"stopped.mp4"}) << text;
    const size_t said = text.find("video: ");
    ASSERT_NE(said, std::string::npos) << text;
    const long frames = std::atol(text.c_str() + said + 7);
    EXPECT_GT(frames, 0) << text;
    EXPECT_EQ(decode(folder / "stopped.mp4").frames.size(), size_t(frames));
}

}  // namespace
}  // namespace qm
