// The capture's writers: frames reach the pipe whole and in order, a pipe
// that stops taking them is reported, and a PNG that cannot be written
// throws its message on the drawing thread.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/fatal.h"
#include "shell/pipe_feeder.h"
#include "shell/png_frame_writer.h"

namespace qm {
namespace {

// Sends frames of known bytes through PipeFeeder and PngFrameWriter and checks what comes out. For
// each frame a test takes a buffer from the writer, has frameOf size and fill it, and hands it
// back through push or write; finish then gives the outcome. A closed pipe shows as false from
// finish, a PNG that cannot be made as a FatalError thrown there.
std::vector<uint8_t> frameOf(std::vector<uint8_t> buffer, uint8_t value, size_t size) {
    buffer.assign(size, value);
    return buffer;
}

TEST(PipeFeeder, FramesArriveWholeAndInOrder) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    {
        PipeFeeder feeder(file, 2);
        // Frame k is 1000 + k bytes of value k, so frame 3 is 1003 threes: a lost, swapped or cut
        // frame shows when they are read back.
        for (uint8_t k = 0; k < 20; ++k)
            ASSERT_TRUE(feeder.push(frameOf(feeder.buffer(), k, 1000 + k)));
        EXPECT_TRUE(feeder.finish());
    }
    std::rewind(file);
    for (uint8_t k = 0; k < 20; ++k) {
        std::vector<uint8_t> got(1000 + k);
        ASSERT_EQ(std::fread(got.data(), 1, got.size(), file), got.size()) << int(k);
        EXPECT_EQ(got, std::vector<uint8_t>(1000 + k, k)) << int(k);
    }
    EXPECT_EQ(std::fgetc(file), EOF);
    std::fclose(file);
}

TEST(PipeFeeder, AClosedPipeIsReported) {
    // Writing to a pipe without a reader raises SIGPIPE, which by default ends the process;
    // ignored, it leaves the write to fail with an error.
    std::signal(SIGPIPE, SIG_IGN);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ::close(fds[0]);  // nobody reads
    std::FILE* pipe = ::fdopen(fds[1], "w");
    PipeFeeder feeder(pipe, 2);
    bool refused = false;
    // The first write fails; a later push or the end says so.
    for (int k = 0; k < 50 && !refused; ++k)
        refused = !feeder.push(frameOf(feeder.buffer(), 7, 1 << 16));
    EXPECT_FALSE(feeder.finish());
    std::fclose(pipe);
}

TEST(PngFrameWriter, WritesEveryFrameAndReportsAFileItCannotMake) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("qm_png_writer_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        PngFrameWriter writer(3);
        for (int k = 0; k < 12; ++k) {
            const std::string path = (dir / ("f" + std::to_string(k) + ".png")).string();
            // Each picture is 8 by 4 pixels of three bytes, and the largest value, 11 * 20 = 220,
            // still fits a byte.
            writer.write(path, frameOf(writer.buffer(), uint8_t(k * 20), 8 * 4 * 3), 8, 4);
        }
        writer.finish();
        for (int k = 0; k < 12; ++k)
            EXPECT_GT(std::filesystem::file_size(dir / ("f" + std::to_string(k) + ".png")), 0u);
    }
    {
        PngFrameWriter writer(2);
        const std::string missing = (dir / "no-such-folder" / "f.png").string();
        writer.write(missing, frameOf(writer.buffer(), 1, 8 * 4 * 3), 8, 4);
        try {
            writer.finish();
            ADD_FAILURE() << "no error for " << missing;
        } catch (const FatalError& e) {
            EXPECT_NE(std::string(e.what()).find("no-such-folder"), std::string::npos) << e.what();
        }
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace qm
