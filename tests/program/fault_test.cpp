// Captures and videos made under faults: a disk that fills, stop signals
// while the video is joined, a renderer killed, a second run on the same
// output, planted links, a FIFO as the soundtrack, long and odd names. Each
// line of the table is one run; whatever the fault, the run ends either
// failed, with no output and the earlier file of that name as it was, or
// with a whole output whose frames and music are what it reported, and no
// temporary file is left beside it.
#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/scratch_folder.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string commandOutput(const std::string& command) {
    std::string out;
    if (std::FILE* p = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, p))
            out += buffer;
        ::pclose(p);
    }
    return out;
}

bool haveFfmpeg() {
    return std::system("ffmpeg -version > /dev/null 2>&1") == 0;
}

// The number after `label` in the program's output, or -1.
long reported(const std::string& out, const std::string& label) {
    long value = -1;
    for (size_t at = out.find(label); at != std::string::npos; at = out.find(label, at + 1))
        if (std::isdigit(static_cast<unsigned char>(out[at + label.size()])))
            value = std::atol(out.c_str() + at + label.size());
    return value;
}

bool waitFor(const std::function<bool()>& ready, double seconds = 60) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (!ready()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// A file of the run's own, not yet in place, in `folder`.
bool hasTemporary(const fs::path& folder, const std::string& part = "") {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().filename().string().rfind(".qm-", 0) == 0 &&
            entry.path().filename().string().find(part) != std::string::npos)
            return true;
    return false;
}

// The quillmara processes the process `parent` started.
std::vector<pid_t> rendererChildren(pid_t parent) {
    std::vector<pid_t> pids;
    std::istringstream children(contents("/proc/" + std::to_string(parent) + "/task/" +
                                         std::to_string(parent) + "/children"));
    for (pid_t pid; children >> pid;)
        if (contents("/proc/" + std::to_string(pid) + "/comm").rfind("quillmara", 0) == 0)
            pids.push_back(pid);
    return pids;
}

// One case's folder: on a small tmpfs of its own when the case needs a
// disk that fills.
struct Place {
    fs::path folder;
    bool mounted = false;
    ~Place() {
        if (mounted) ::umount2(folder.c_str(), MNT_DETACH);
    }
};

struct Fault {
    const char* name;
    std::vector<std::string> args;  // the output is "v.mkv" or "cap" in the case's folder
    long tmpfsKiB = 0;              // a disk of this size, when not 0
    long freeKiB = 0;               // of which this much is left free
    // Before the run (plants files); during it (signals); the run's PATH.
    std::function<void(const fs::path& folder)> before = nullptr;
    std::function<void(const test::Running& run, const fs::path& folder)> during = nullptr;
    bool slowFfmpeg = false;  // run with an ffmpeg slow to join or add the music
    bool fails = false;       // the run must end with a status other than 0
    int status = -1;          // the status it must end with, when not -1
    std::string said = {};    // a text its output must hold
};

const char* const kOldVideo = "the earlier video of that name";

void checkVideo(const fs::path& video, int fps, int status, const std::string& out) {
    const bool stopped = status > 128;
    if (status != 0 && !stopped) {
        // Failed: the earlier file is as it was.
        EXPECT_EQ(contents(video), kOldVideo) << out;
        return;
    }
    if (stopped && contents(video) == kOldVideo) {
        EXPECT_NE(out.find("no frames made"), std::string::npos) << out;
        return;
    }
    const long frames = reported(out, "video: ");
    ASSERT_GT(frames, 0) << out;
    const std::string probe =
        "ffprobe -v error -count_frames -show_entries stream=nb_read_frames "
        "-select_streams v:0 -of csv=p=0 '" +
        video.string() + "'";
    EXPECT_EQ(std::atol(commandOutput(probe).c_str()), frames) << out;
    const bool music = out.find("with the music") != std::string::npos;
    // The music decoded: 16-bit stereo at 44.1 kHz.
    const double audio = std::atof(commandOutput("ffmpeg -v error -i '" + video.string() +
                                                 "' -map 0:a? -f s16le -ac 2 -ar 44100 - | wc -c")
                                       .c_str()) /
                         (4 * 44100.0);
    if (music) {
        EXPECT_NEAR(audio, double(frames) / fps, 0.1) << out;
    } else {
        EXPECT_EQ(audio, 0.0) << out;
    }
}

void checkCapture(const fs::path& dir, int fps, int status, const std::string& out) {
    // The frames kept run from the first one without a hole, as many as
    // were reported, with their music.
    std::vector<long> frames;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("frame_", 0) != 0) continue;
        frames.push_back(std::atol(name.c_str() + 6));
        EXPECT_GT(entry.file_size(), 60u) << name;
    }
    std::sort(frames.begin(), frames.end());
    for (size_t i = 1; i < frames.size(); ++i)
        EXPECT_EQ(frames[i], frames[i - 1] + 1) << out;
    const long said = reported(out, "capture: ");
    if (status == 0 || said >= 0) {
        EXPECT_EQ(long(frames.size()), said) << out;
    }
    if (fs::exists(dir / "soundtrack.wav") && !fs::is_symlink(dir / "soundtrack.wav")) {
        EXPECT_EQ(long(fs::file_size(dir / "soundtrack.wav") - 44),
                  long(frames.size()) * 44100 / fps * 4)
            << out;
    }
}

std::string fakeFfmpegPath(const fs::path& bin) {
    // An ffmpeg that takes its time over the last step (the join or the
    // music), after leaving a mark, so a signal can come while it works.
    fs::create_directories(bin);
    const std::string real = commandOutput("command -v ffmpeg");
    std::ofstream(bin / "ffmpeg") << "#!/bin/sh\n"
                                     "case \"$*\" in *concat*|*-shortest*|*\" -c copy \"*)\n"
                                     "  touch \"$PWD/joining\"; sleep 1.5;;\n"
                                     "esac\n"
                                     "exec "
                                  << real.substr(0, real.find('\n')) << " \"$@\"\n";
    fs::permissions(bin / "ffmpeg", fs::perms::owner_all);
    return bin.string() + ":" + std::getenv("PATH");
}

TEST(Faults, EveryRunEndsWholeOrFailedWithNothingBrokenLeft) {
    if (!haveFfmpeg()) GTEST_SKIP() << "no ffmpeg on PATH";
    const fs::path root = test::scratchFolder("qm_faults_");
    const fs::path victim = root / "victim";
    const std::string slowPath = fakeFfmpegPath(root / "bin");
    // Frames 1400 to 1400 + 4 x (to - 350) of the city.
    auto video = [](const char* processes, const char* to = "356") {
        return std::vector<std::string>{"--video", "v.mkv", "--fps", "4", "--mode",      "64x48",
                                        "--from",  "350",   "--to",  to,  "--processes", processes};
    };
    auto capture = [](const char* processes, const char* to = "360") {
        return std::vector<std::string>{"--capture", "cap", "--fps", "4", "--mode",      "64x48",
                                        "--from",    "350", "--to",  to,  "--processes", processes};
    };
    auto withOverwrite = [](std::vector<std::string> args) {
        args.push_back("--overwrite");
        return args;
    };
    auto interrupt = [](int count) {
        return [count](const test::Running& run, const fs::path& folder) {
            ASSERT_TRUE(waitFor([&] { return fs::exists(folder / "joining"); }));
            for (int i = 0; i < count; ++i) {
                ::kill(run.pid, SIGINT);
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            }
        };
    };
    const std::vector<Fault> faults = {
        {.name = "the disk fills while the music is written, one process",
         .args = video("1"),
         .tmpfsKiB = 1024,
         .freeKiB = 300},
        {.name = "the disk fills while the music is written, two processes",
         .args = video("2"),
         .tmpfsKiB = 1024,
         .freeKiB = 300},
        {.name = "the disk is full before the video",
         .args = video("1"),
         .tmpfsKiB = 1024,
         .freeKiB = 8,
         .fails = true},
        {.name = "the disk is full before the segments",
         .args = video("2"),
         .tmpfsKiB = 1024,
         .freeKiB = 8,
         .fails = true},
        {.name = "the disk fills during a capture, one process",
         .args = capture("1"),
         .tmpfsKiB = 1024,
         .freeKiB = 100,
         .fails = true},
        {.name = "the disk fills during a capture, two processes",
         .args = capture("2"),
         .tmpfsKiB = 1024,
         .freeKiB = 100,
         .fails = true},
        {.name = "Ctrl+C twice while one process adds the music",
         .args = video("1"),
         .during = interrupt(2),
         .slowFfmpeg = true,
         .fails = true,
         .status = 128 + SIGINT},
        {.name = "Ctrl+C while the segments are joined",
         .args = video("3"),
         .during = interrupt(1),
         .slowFfmpeg = true,
         .fails = true,
         .status = 128 + SIGINT},
        {.name = "a renderer killed",
         .args = video("2", "360"),
         .during =
             [](const test::Running& run, const fs::path&) {
                 std::vector<pid_t> children;
                 ASSERT_TRUE(
                     waitFor([&] { return !(children = rendererChildren(run.pid)).empty(); }));
                 std::this_thread::sleep_for(std::chrono::milliseconds(300));
                 ::kill(children.back(), SIGKILL);
             },
         .said = "video: 41 frames"},
        {.name = "SIGTERM before the first frame is drawn",
         .args = {"--video", "v.mkv", "--fps", "60", "--mode", "64x48", "--processes", "2"},
         .during =
             [](const test::Running& run, const fs::path&) {
                 std::this_thread::sleep_for(std::chrono::milliseconds(1500));
                 ::kill(run.pid, SIGTERM);
             },
         .fails = true,
         .status = 128 + SIGTERM},
        {.name = "a second run on the same output",
         .args = video("1", "380"),
         .during =
             [](const test::Running&, const fs::path& folder) {
                 ASSERT_TRUE(waitFor([&] { return hasTemporary(folder); }));
                 const auto [status, out] = test::finishProgram(test::startProgram(
                     QM_PROGRAM, {"--video", "./v.mkv", "--mode", "64x48"}, folder));
                 EXPECT_EQ(status, 1) << out;
                 EXPECT_NE(out.find("Can't write [./v.mkv]: another run is writing it"),
                           std::string::npos)
                     << out;
             }},
        // The planted frame is an old frame to replace: --overwrite removes
        // the link, never what it points to.
        {.name = "links planted where the output goes",
         .args = withOverwrite(capture("1", "351")),
         .before =
             [&](const fs::path& folder) {
                 fs::create_directories(folder / "cap");
                 fs::create_symlink(victim, folder / "cap" / "soundtrack.wav");
                 fs::create_symlink(victim, folder / "cap" / "frame_001400.png");
             }},
        {.name = "a FIFO as the soundtrack",
         .args = capture("1", "351"),
         .before =
             [](const fs::path& folder) {
                 fs::create_directories(folder / "sfx");
                 ::mkfifo((folder / "sfx" / "wb-qmara.mp3").c_str(), 0644);
             },
         .said = "is not a file"},
        {.name = "a name of 250 bytes",
         .args = {"--video", std::string(246, 'n') + ".mkv", "--fps", "4", "--mode", "64x48",
                  "--from", "350", "--to", "356", "--processes", "2"},
         .said = "video: 25 frames"},
        {.name = "a newline in the name",
         .args = {"--video", "a\nb.mkv", "--fps", "4", "--mode", "64x48", "--from", "350", "--to",
                  "356", "--processes", "2"},
         .said = "video: 25 frames"},
    };

    bool toldNoTmpfs = false;
    int index = 0;
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.name);
        std::ofstream(victim) << "the file a link points to";
        Place place{root / ("case" + std::to_string(index++))};
        fs::create_directories(place.folder);
        if (f.tmpfsKiB > 0) {
            const std::string size = "size=" + std::to_string(f.tmpfsKiB) + "k";
            place.mounted = ::mount("tmpfs", place.folder.c_str(), "tmpfs", 0, size.c_str()) == 0;
            if (!place.mounted) {
                if (!toldNoTmpfs)
                    std::printf(
                        "SKIPPED the full-disk cases: no tmpfs can be mounted here "
                        "(they need root)\n");
                toldNoTmpfs = true;
                continue;
            }
        }
        const fs::path folder = place.folder;
        const bool isVideo = f.args[0] == "--video";
        const fs::path output = folder / f.args[1];
        const int fps = std::stoi(*(std::find(f.args.begin(), f.args.end(), "--fps") + 1));
        if (isVideo) std::ofstream(output) << kOldVideo;
        if (f.before) f.before(folder);
        if (f.tmpfsKiB > 0) {
            // All but `freeKiB` of the disk taken.
            const long fill = f.tmpfsKiB - f.freeKiB - 8;
            std::ofstream(folder / "filler") << std::string(size_t(std::max(fill, 0L)) * 1024, 'x');
        }
        test::Running run =
            test::startProgram(QM_PROGRAM, f.args, folder, f.slowFfmpeg ? slowPath : std::string());
        if (f.during) f.during(run, folder);
        const auto [status, out] = test::finishProgram(run);
        if (f.fails) {
            EXPECT_NE(status, 0) << out;
        }
        if (!f.fails) {
            EXPECT_EQ(status, 0) << out;
        }
        if (f.status >= 0) {
            EXPECT_EQ(status, f.status) << out;
        }
        if (!f.said.empty()) {
            EXPECT_NE(out.find(f.said), std::string::npos) << out;
        }
        EXPECT_FALSE(hasTemporary(folder)) << out;
        EXPECT_EQ(contents(victim), "the file a link points to");
        if (isVideo)
            checkVideo(output, fps, status, out);
        else
            checkCapture(output, fps, status, out);
        if (!isVideo) {
            EXPECT_FALSE(hasTemporary(output)) << out;
        }
    }
}

// A run killed with kill -9 leaves what it had made; the next run on that
// output removes it.
TEST(Faults, TheNextRunRemovesWhatAKilledRunLeft) {
    if (!haveFfmpeg()) GTEST_SKIP() << "no ffmpeg on PATH";
    const fs::path folder = test::scratchFolder("qm_faults_") / "killed";
    fs::create_directories(folder);
    const std::vector<std::string> args = {"--video", "v.mkv", "--fps",       "4",
                                           "--mode",  "64x48", "--from",      "350",
                                           "--to",    "356",   "--processes", "1"};
    test::Running killed = test::startProgram(QM_PROGRAM, args, folder);
    ASSERT_TRUE(waitFor([&] { return hasTemporary(folder, ".video"); }));
    ::kill(killed.pid, SIGKILL);
    test::finishProgram(killed);
    EXPECT_TRUE(hasTemporary(folder));
    const auto [status, out] = test::finishProgram(test::startProgram(QM_PROGRAM, args, folder));
    EXPECT_EQ(status, 0) << out;
    EXPECT_FALSE(hasTemporary(folder)) << out;
    EXPECT_TRUE(fs::exists(folder / "v.mkv"));
}

}  // namespace
}  // namespace qm
