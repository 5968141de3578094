// Small fixtures for the data tests: a registered data store, a scratch
// folder that is the current folder while it lives, and image files made
// on the spot (JPEG through libjpeg's compressor, TGA byte by byte).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "data/embedded_store.h"
#include "tests/support/tga_header.h"

namespace qm::test {

using Bytes = std::vector<uint8_t>;

// Registers the files (names upper case) as the embedded store; empties the
// store again when it goes.
class TestStore {
  public:
    explicit TestStore(std::map<std::string, Bytes> files);
    ~TestStore();
    TestStore(const TestStore&) = delete;
    TestStore& operator=(const TestStore&) = delete;

  private:
    std::map<std::string, Bytes> contents;
    std::vector<EmbeddedFile> table;
};

// A fresh folder made the current folder; the previous one is restored and
// the folder removed on destruction. `work` is a sub-folder, so tests can
// put files just outside it.
class ScratchFolder {
  public:
    explicit ScratchFolder(bool enterWork = false);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& root() const { return rootPath; }

  private:
    std::string rootPath;
    std::string previous;
};

// Writes bytes to a path relative to the current folder, making folders.
void writeFile(const std::string& path, const Bytes& bytes);
Bytes text(const std::string& s);

struct Rgb {
    uint8_t r, g, b;
};
using Painter = std::function<Rgb(int x, int y)>;

struct JpegOptions {
    int quality = 100;
    bool grey = false;
    bool progressive = false;
    bool cmyk = false;
};
Bytes makeJpeg(int width, int height, const Painter& paint, JpegOptions options = {});

// Appends one pixel as the file stores it: blue, green, red.
void appendBgr(Bytes& out, Rgb c);
// A whole 24-bit image in raw packets of up to 128 pixels, rows bottom-up.
Bytes makeTga(int width, int height, const Painter& paint);

}  // namespace qm::test
