// Writes fuzz seeds for the TGA reader: the smaller shipped pictures (the
// data has no TGA of its own) as 24-bit run-length TGA files, with run
// packets where pixels repeat and raw packets elsewhere.
//
// Usage: fuzz_tga_seeds DATA_DIR OUT_DIR
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/fatal.h"
#include "data/jpeg_reader.h"
#include "tests/support/tga_header.h"

namespace {

constexpr int kMaxSeeds = 12;
constexpr int kMaxSide = 128;  // small seeds keep every run of the reader quick

using Bytes = std::vector<uint8_t>;

// Pixels as the file stores them: bottom row first, blue, green, red.
Bytes fileOrder(const Bytes& rgb, int width, int height) {
    Bytes out;
    for (int y = height - 1; y >= 0; --y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
            out.insert(out.end(), {p[2], p[1], p[0]});
        }
    return out;
}

Bytes runLengthTga(const Bytes& rgb, int width, int height) {
    Bytes out = qm::test::tgaHeader(width, height);
    const Bytes pixels = fileOrder(rgb, width, height);
    const size_t count = pixels.size() / 3;
    const auto same = [&](size_t a, size_t b) {
        return std::equal(&pixels[3 * a], &pixels[3 * a + 3], &pixels[3 * b]);
    };
    for (size_t i = 0; i < count;) {
        size_t run = 1;
        while (i + run < count && run < 128 && same(i, i + run))
            ++run;
        if (run > 1) {
            out.push_back(uint8_t(127 + run));
            out.insert(out.end(), &pixels[3 * i], &pixels[3 * i + 3]);
            i += run;
            continue;
        }
        size_t raw = 1;
        while (i + raw < count && raw < 128 && !(i + raw + 1 < count && same(i + raw, i + raw + 1)))
            ++raw;
        out.push_back(uint8_t(raw - 1));
        out.insert(out.end(), &pixels[3 * i], &pixels[3 * (i + raw)]);
        i += raw;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DATA_DIR OUT_DIR\n", argv[0]);
        return 2;
    }
    const std::filesystem::path out = std::filesystem::absolute(argv[2]);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1]))
        if (entry.path().extension() == ".JPG") names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    // The loader finds the pictures by name in the current folder.
    if (chdir(argv[1]) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    int written = 0;
    for (const std::string& name : names) {
        if (written == kMaxSeeds) break;
        try {
            uint16_t width = 0, height = 0;
            qm::ReadJPGSize(name.c_str(), width, height);
            if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) continue;
            Bytes rgb(size_t(width) * height * 3);
            qm::LoadJPG(name.c_str(), rgb.data(), width, height);
            const Bytes tga = runLengthTga(rgb, width, height);
            const std::string seed = name.substr(0, name.size() - 3) + "TGA";
            std::ofstream(out / seed, std::ios::binary)
                .write(reinterpret_cast<const char*>(tga.data()), std::streamsize(tga.size()));
            ++written;
        } catch (const qm::FatalError& e) {
            std::fprintf(stderr, "%s: %s\n", name.c_str(), e.what());
            return 1;
        }
    }
    std::printf("%d TGA seeds in %s\n", written, out.c_str());
    return 0;
}
