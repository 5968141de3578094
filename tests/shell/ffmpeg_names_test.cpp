// The ffmpeg steps of a video export (encode, add the music, join segments)
// with file names ffmpeg would otherwise read as a protocol, an option or a
// list: each step writes exactly the file it is given and nothing else.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "shell/command_line.h"
#include "shell/ffmpeg_steps.h"
#include "shell/video_export.h"
#include "tests/support/scratch_folder.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

// Half a second of silent 16-bit stereo at 44.1 kHz.
void writeSilentWav(const fs::path& path) {
    const uint32_t rate = 44100, bytes = rate / 2 * 4;
    std::ofstream out(path, std::ios::binary);
    const auto put = [&](uint32_t v, int size) {
        for (int i = 0; i < size; ++i)
            out.put(char((v >> (8 * i)) & 0xFF));
    };
    out << "RIFF";
    put(36 + bytes, 4);
    out << "WAVEfmt ";
    put(16, 4);
    put(1, 2);
    put(2, 2);
    put(rate, 4);
    put(rate * 4, 4);
    put(4, 2);
    put(16, 2);
    out << "data";
    put(bytes, 4);
    out << std::string(bytes, '\0');
}

std::set<std::string> filesUnder(const fs::path& root) {
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file()) files.insert(fs::relative(entry.path(), root).string());
    return files;
}

TEST(FfmpegSteps, WriteExactlyTheFileTheyAreGiven) {
    const std::string ffmpeg = findFfmpeg();
    if (ffmpeg.empty()) GTEST_SKIP() << "no ffmpeg on PATH";
    const fs::path root = test::scratchFolder("qm_ffmpeg_names_") / "names";
    const std::vector<std::string> names = {"take:1.mp4",         "a b.mp4",     "-x.mp4",
                                            "dir/with:colon.mp4", "pipe:/x.mkv", "it's.mp4"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        fs::remove_all(root);
        fs::create_directories(root / fs::path(name).parent_path());
        fs::current_path(root);
        writeSilentWav("music.wav");
        const std::string container = videoContainer(name);

        std::FILE* frames = nullptr;
        const pid_t encoder =
            spawnProcess(encodeArguments(ffmpeg, 16, 16, 2, container, name), &frames);
        ASSERT_GE(encoder, 0);
        ASSERT_NE(frames, nullptr);
        const std::vector<uint8_t> rgb(16 * 16 * 3 * 2, 0x80);  // two grey frames
        EXPECT_EQ(std::fwrite(rgb.data(), 1, rgb.size(), frames), rgb.size());
        std::fclose(frames);
        EXPECT_TRUE(waitForSuccess(encoder));

        // The same video twice over, joined through a list that names it.
        fs::create_directories(root / "joined" / fs::path(name).parent_path());
        const std::string joined = "joined/" + name;
        std::ofstream("pieces.txt") << concatList({{name, 2, 2}, {name, 2, 2}});
        EXPECT_TRUE(waitForSuccess(spawnProcess(
            joinArguments(ffmpeg, "pieces.txt", "music.wav", container, joined), nullptr)));

        EXPECT_EQ(filesUnder(root),
                  (std::set<std::string>{name, joined, "music.wav", "pieces.txt"}));
        EXPECT_GT(fs::file_size(name), 0u);
        EXPECT_GT(fs::file_size(joined), fs::file_size(name));
    }
    fs::current_path(root.parent_path());
}

// Reads what is waiting in a pipe without blocking.
std::string waiting(int fd) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, size_t(n));
    return text;
}

TEST(FfmpegSteps, LeaveTheCallersInputUnread) {
    // In a loop over commands read from standard input, the lines after the
    // one that made a video are still there for the loop.
    const std::string ffmpeg = findFfmpeg();
    if (ffmpeg.empty()) GTEST_SKIP() << "no ffmpeg on PATH";
    const fs::path root = test::scratchFolder("qm_ffmpeg_stdin_");
    fs::current_path(root);
    writeSilentWav("music.wav");
    std::FILE* frames = nullptr;
    const pid_t encoder = spawnProcess(encodeArguments(ffmpeg, 16, 16, 2, "mp4", "v.mp4"), &frames);
    ASSERT_GE(encoder, 0);
    const std::vector<uint8_t> rgb(16 * 16 * 3 * 2, 0x80);
    std::fwrite(rgb.data(), 1, rgb.size(), frames);
    std::fclose(frames);
    ASSERT_TRUE(waitForSuccess(encoder));
    std::ofstream("pieces.txt") << concatList({{"v.mp4", 2, 2}, {"v.mp4", 2, 2}});

    const std::string lines = "next command\nand the one after\n";
    const std::vector<std::vector<std::string>> steps = {
        joinArguments(ffmpeg, "pieces.txt", "music.wav", "mp4", "joined.mp4"),
        joinArguments(ffmpeg, "pieces.txt", "", "matroska", "joined.mkv"),
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.back());
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        ASSERT_EQ(::write(fds[1], lines.data(), lines.size()), ssize_t(lines.size()));
        const int saved = ::dup(0);
        ::dup2(fds[0], 0);
        const bool done = waitForSuccess(spawnProcess(step, nullptr));
        ::dup2(saved, 0);
        ::close(saved);
        ::close(fds[1]);
        EXPECT_TRUE(done);
        EXPECT_EQ(waiting(fds[0]), lines);
        ::close(fds[0]);
    }
    fs::current_path(root.parent_path());
}

}  // namespace
}  // namespace qm
