// The painted content as the demo shows it: a few frames captured by the
// program at the moments where a picture's tonality or shape decides what the
// viewer sees, each measured against what it must show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"
#include "tools/assetgen/image_writers.h"

namespace {

namespace fs = std::filesystem;
using assetgen::Bytes;

// Captures demo seconds from..to at fps (640 x 480) and returns the frames.
std::vector<Bytes> capture(const std::string& name, double from, double to, int fps) {
    const fs::path dir = qm::test::scratchFolder("qm_assetgen_frames_") / name;
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY '" + std::string(QM_PROGRAM) +
                                "' --capture '" + dir.string() + "' --fps " + std::to_string(fps) +
                                " --from " + std::to_string(from) + " --to " + std::to_string(to) +
                                " > '" + dir.string() + ".log' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<fs::path> files;
    for (const auto& f : fs::directory_iterator(dir))
        if (f.path().extension() == ".png") files.push_back(f.path());
    std::sort(files.begin(), files.end());
    std::vector<Bytes> frames;
    for (const fs::path& f : files)
        frames.push_back(assetgen::decodePng(assetgen::readFile(f)));
    return frames;
}

// The largest 4-connected region of pure white (every channel at 250 or more).
int largestWhiteRegion(const Bytes& f) {
    const int w = f.width, n = f.width * f.height;
    auto white = [&](int k) {
        const std::uint8_t* p = &f.data[std::size_t(k) * 3];
        return p[0] >= 250 && p[1] >= 250 && p[2] >= 250;
    };
    std::vector<bool> seen(std::size_t(n), false);
    std::vector<int> stack;
    int largest = 0;
    for (int k = 0; k < n; ++k) {
        if (seen[std::size_t(k)] || !white(k)) continue;
        int size = 0;
        seen[std::size_t(k)] = true;
        stack.push_back(k);
        while (!stack.empty()) {
            const int q = stack.back();
            stack.pop_back();
            ++size;
            const int x = q % w;
            for (const int m : {x > 0 ? q - 1 : -1, x < w - 1 ? q + 1 : -1, q - w, q + w})
                if (m >= 0 && m < n && !seen[std::size_t(m)] && white(m)) {
                    seen[std::size_t(m)] = true;
                    stack.push_back(m);
                }
        }
        largest = std::max(largest, size);
    }
    return largest;
}

// The spread of luma (95th less 5th percentile) over a rectangle: how much
// contrast the picture shows there.
double lumaSpread(const Bytes& f, int x0, int y0, int x1, int y1) {
    std::vector<int> luma;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const std::uint8_t* p =
                &f.data[(std::size_t(y) * std::size_t(f.width) + std::size_t(x)) * 3];
            luma.push_back((299 * p[0] + 587 * p[1] + 114 * p[2]) / 1000);
        }
    std::sort(luma.begin(), luma.end());
    return double(luma[luma.size() * 19 / 20] - luma[luma.size() / 20]);
}

struct FrameCase {
    const char* what;
    double from, to;
    int fps;
    // A measure of each frame, and the range it must keep in all of them.
    std::function<double(const Bytes&)> measure;
    double least, most;
};

TEST(Frames, WhatThePicturesMustShowOnScreen) {
    const std::vector<FrameCase> cases = {
        // The sprite knot collapsing through its centre: 400 sprites added
        // at one point stay a small bright point, not a white blob.
        {"knot", 245.0, 245.2, 60, [](const Bytes& f) { return double(largestWhiteRegion(f)); },
         0.0, 300.0},
        // The title's iris half open: its blades and opening on screen, above
        // the caption, not a flat veil.
        {"iris", 35.0, 35.0, 10, [](const Bytes& f) { return lumaSpread(f, 80, 40, 560, 380); },
         20.0, 255.0},
    };
    for (const FrameCase& c : cases) {
        const std::vector<Bytes> frames = capture(c.what, c.from, c.to, c.fps);
        ASSERT_FALSE(frames.empty()) << c.what;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const double m = c.measure(frames[i]);
            EXPECT_GE(m, c.least) << c.what << ", frame " << i;
            EXPECT_LE(m, c.most) << c.what << ", frame " << i;
        }
    }
}

}  // namespace
