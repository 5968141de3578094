// The program run as a user runs it: each line of the table is a command
// line, the exit status it must end with and the start of the first line it
// prints. These faults are all told before the long start-up.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/scratch_folder.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

struct Running {
    pid_t pid = -1;
    int output = -1;  // stdout and stderr together
};

// Starts the program in `folder` with those arguments, without a display.
Running start(const std::vector<std::string>& args, const fs::path& folder) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 1);
        ::dup2(fds[1], 2);
        ::close(fds[0]);
        ::close(fds[1]);
        if (::chdir(folder.c_str()) != 0) ::_exit(127);
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        std::vector<char*> argv{const_cast<char*>(QM_PROGRAM)};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(QM_PROGRAM, argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    return {pid, fds[0]};
}

// Waits for the end: the exit status (128 + the signal when killed) and
// everything printed.
std::pair<int, std::string> finish(const Running& r) {
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = ::read(r.output, buffer, sizeof buffer)) > 0;)
        out.append(buffer, size_t(n));
    ::close(r.output);
    int status = 0;
    ::waitpid(r.pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), out};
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
        {{"--windowed"}, 1, "quillmara: no display to play on"},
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

}  // namespace
}  // namespace qm
