#include "data/tga_reader.h"

#include <cstdio>
#include <cstring>

#include "base/fatal.h"
#include "data/data_file.h"
#include "data/pixel_format.h"

namespace qm {

namespace {

// The image type byte of the one kind of TGA the decoder reads.
constexpr uint8_t kRunLengthTrueColour = 10;

// Two bytes, little-endian; bytes the file does not have read as 0.
uint16_t readWord(DataFile& file) {
    uint8_t b[2] = {0, 0};
    file.Read(b, 2);
    return uint16_t(b[0] | (b[1] << 8));
}

void openOrFail(DataFile& file, const char* name) {
    if (!file.Open(name)) fatal("Can't open file [%s]", name);
}

// Where decoded pixels go: rows from the bottom up, each left to right.
class BottomUpWriter {
  public:
    BottomUpWriter(uint8_t* pixels, size_t capacity, uint32_t width, uint32_t height)
        : pixels(pixels),
          capacity(capacity),
          width(width),
          row(height ? height - 1 : 0),
          left(size_t(width) * height) {}

    bool full() const { return left == 0; }
    size_t missing() const { return left; }
    void put(uint16_t pixel) {
        if (full()) return;  // the rest of a packet past the last pixel
        const size_t at = size_t(row) * width + column;
        if (at < capacity) storePixel(pixels + 2 * at, pixel);
        --left;
        if (++column == width) {
            column = 0;
            if (row > 0) --row;
        }
    }

  private:
    uint8_t* pixels;
    size_t capacity;  // pixels
    uint32_t width;
    uint32_t row;
    uint32_t column = 0;
    size_t left;
};

}  // namespace

void ReadTGASize(const char* name, uint16_t& width, uint16_t& height) {
    DataFile file;
    openOrFail(file, name);
    file.Seek(12, SEEK_SET);
    width = readWord(file);
    height = readWord(file);
    file.Close();
}

void LoadTGA(const char* name, uint8_t* destination, uint16_t width, uint16_t height,
             uint32_t redMask) {
    DataFile file;
    openOrFail(file, name);
    // The image type is not needed to decode; it only tells whether the
    // packets that follow are what the decoder takes them for.
    file.Seek(2, SEEK_SET);
    uint8_t imageType = kRunLengthTrueColour;
    file.Read(&imageType, 1);
    file.Seek(12, SEEK_SET);
    const uint16_t fileWidth = readWord(file);
    const uint16_t fileHeight = readWord(file);
    if (fileWidth > kMaxImageSize || fileHeight > kMaxImageSize) {
        file.Close();
        fatal("Can't load TGA (Maximum %d*%d, is %dx%d) for file [%s]", kMaxImageSize,
              kMaxImageSize, fileWidth, fileHeight, name);
    }
    file.Seek(16, SEEK_SET);
    const uint16_t type = readWord(file);
    if (type == 16) {
        file.Close();
        fatal(
            "Please forget 16Bit TGA depth in file [%s]\nThe ONLY allowed format for loading is "
            "TGA 24Bits/**Compressed**",
            name);
    }
    if (type != 24) {
        file.Close();
        fatal("Unsupported TGA Sub-Type for file [%s] (type is %d)", name, type);
    }

    if (imageType != kRunLengthTrueColour)
        std::fprintf(stderr,
                     "LoadTGA : [%s] is of image type %d, not run-length true colour (%d); it is "
                     "read as run-length packets\n",
                     name, imageType, kRunLengthTrueColour);

    // The block was sized from the header read earlier; a file that has
    // changed since cannot write past it.
    const size_t capacity = size_t(width) * height;
    std::memset(destination, 0, capacity * 2);
    BottomUpWriter out(destination, capacity, fileWidth, fileHeight);
    uint8_t bgr[3];
    while (!out.full()) {
        uint8_t header;
        if (file.Read(&header, 1) != 1) break;
        if (header < 128) {
            for (int i = 0; i <= header; ++i) {
                if (file.Read(bgr, 3) != 3) break;
                out.put(packPixel(bgr[2], bgr[1], bgr[0], redMask));
            }
        } else {
            if (file.Read(bgr, 3) != 3) break;
            const uint16_t pixel = packPixel(bgr[2], bgr[1], bgr[0], redMask);
            for (int i = 0; i < header - 127; ++i)
                out.put(pixel);
        }
    }
    file.Close();
    if (!out.full())
        std::fprintf(stderr, "LoadTGA : [%s] ends %zu of its %zu pixels early; they are black\n",
                     name, out.missing(), size_t(fileWidth) * fileHeight);
}

}  // namespace qm
