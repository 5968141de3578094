/*
 * Drives LoadGFX and the JPEG and TGA decoders beneath it with pictures built in memory, and
 * checks the 16-bit pixels, the FatalError texts and the warnings on stderr. A typical test
 * registers a TestStore, loads by name while it lives, and compares against values worked out from
 * the paint function. Small helpers turn a load into something comparable: its error text, its
 * captured stderr or its list of pixels. The truncated JPEG test counts message boxes in a global
 * list and so clears it first.
 */
#include "data/load_gfx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/fatal.h"
#include "data/jpeg_reader.h"
#include "data/pixel_format.h"
#include "data/tga_reader.h"
#include "tests/data/data_fixtures.h"

namespace qm::test {
namespace {

// The image itself is dropped, and only FatalError is turned into text; another exception escapes
// and fails the test.
std::string failureOf(const char* path, uint32_t redMask = kRedMask565) {
    try {
        LoadGFX(path, redMask);
    } catch (const FatalError& e) {
        return e.what();
    }
    return "<loaded>";
}

Rgb white(int, int) {
    return {255, 255, 255};
}
Rgb black(int, int) {
    return {0, 0, 0};
}

// Grey levels in 8-pixel blocks, so the quality-100 JPEG keeps them exactly.
Rgb blocks(int x, int y) {
    // The checkerboard starts black: (0, 0) gives 0, (8, 0) gives 1 and so white, (8, 8) gives 2
    // and so black again.
    const uint8_t v = ((x / 8 + y / 8) % 2) ? 255 : 0;
    return {v, v, v};
}

TEST(PixelFormat, ChannelsAreTruncatedIntoTheDisplayLayout) {
    struct Case {
        uint8_t r, g, b;
        uint32_t redMask;
        uint16_t expected;
    };
    // The row 8, 4, 8 is the smallest step of each channel: 8 >> 3, 4 >> 2 and 8 >> 3 are 1 each,
    // so 0x0800 + 0x0020 + 0x0001 = 0x0821. The row 7, 3, 7 lies one below and must fall to 0,
    // which rounding would not give.
    const std::vector<Case> cases = {
        {255, 255, 255, kRedMask565, 0xFFFF}, {255, 255, 255, kRedMask555, 0x7FFF},
        {8, 4, 8, kRedMask565, 0x0821},       {255, 0, 0, kRedMask565, 0xF800},
        {0, 255, 0, kRedMask565, 0x07E0},     {0, 0, 255, kRedMask565, 0x001F},
        {255, 0, 0, kRedMask555, 0x7C00},     {0, 255, 0, kRedMask555, 0x03E0},
        {7, 3, 7, kRedMask565, 0x0000},
    };
    for (const Case& c : cases) {
        // The conversion is done in place: pixel i is read from byte 3i and written at byte 2i.
        // Two pixels are needed to show that the second lands at byte 2, directly after the first.
        uint8_t buffer[6] = {c.r, c.g, c.b, c.r, c.g, c.b};
        convert24To16(buffer, 2, c.redMask);
        EXPECT_EQ(loadPixel(buffer), c.expected) << int(c.r) << "," << int(c.g) << "," << int(c.b);
        EXPECT_EQ(loadPixel(buffer + 2), c.expected);
        EXPECT_EQ(buffer[0], c.expected & 0xFF) << "low byte first";
    }
}

TEST(LoadGFX, ExtensionChoosesTheDecoder) {
    TestStore store({{"TOUR.JPG", makeJpeg(8, 8, white)}, {"TOUR.TGA", makeTga(2, 2, white)}});
    struct Case {
        const char* path;
        std::string expected;
    };
    // An extension counts when wholly upper or wholly lower case; mixed case is refused even
    // though the store holds the file. The messages carry the bare name without its folder, and a
    // name without a dot reports an empty type.
    const std::vector<Case> cases = {
        {"tour.JPG", "<loaded>"},
        {"tour.jpg", "<loaded>"},
        {"tour.TGA", "<loaded>"},
        {"tour.tga", "<loaded>"},
        {"tour.Jpg", "LoadGFX : Unable to load file [tour.Jpg], unknown type [Jpg]"},
        {"tour.jpeg", "LoadGFX : Unable to load file [tour.jpeg], unknown type [jpeg]"},
        {"tour.Tga", "LoadGFX : Unable to load file [tour.Tga], unknown type [Tga]"},
        {"gfx\\tour.png", "LoadGFX : Unable to load file [tour.png], unknown type [png]"},
        {"tour", "LoadGFX : Unable to load file [tour], unknown type []"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(failureOf(c.path), c.expected) << c.path;
}

TEST(LoadGFX, DirectoriesInThePathAreIgnored) {
    // The two pictures differ in both sides, so the sizes below show which file was found and that
    // width and height are not swapped.
    TestStore store(
        {{"MATRIXCHR1.JPG", makeJpeg(16, 8, white)}, {"TOUR.JPG", makeJpeg(8, 24, white)}});
    ScratchFolder folder;  // no disk files at all
    struct Case {
        const char* path;
        uint16_t width, height;
    };
    for (const Case& c : {Case{"c:\\any\\directory\\tour.jpg", 8, 24},
                          Case{"gfx\\matrixchr1.jpg", 16, 8}, Case{"tour.jpg", 8, 24}}) {
        const GfxImage image = LoadGFX(c.path, kRedMask565);
        EXPECT_EQ(image.width, c.width) << c.path;
        EXPECT_EQ(image.height, c.height) << c.path;
        EXPECT_EQ(image.pixel(0, 0), 0xFFFF) << c.path;
    }
}

TEST(LoadGFX, MissingFilesNameTheFile) {
    TestStore store({});
    ScratchFolder folder;
    // The store and the folder are both empty, so neither can supply the file, and the JPEG and
    // TGA routes word that differently.
    EXPECT_EQ(failureOf("maps\\none.jpg"), "Error opening file : [none.jpg]");
    EXPECT_EQ(failureOf("none.tga"), "Can't open file [none.tga]");
}

TEST(LoadGFX, JpegAlsoLooksInGfx) {
    // With an empty store, the disk is the only place the picture can come from.
    TestStore store({});
    ScratchFolder folder;
    // Only reachable as gfx\ + name from the bare-name folder: under
    // ./gfx/gfx/, the second attempt's GFX/ + gfx\ path.
    writeFile("gfx/gfx/late.jpg", makeJpeg(8, 8, white));
    EXPECT_EQ(failureOf("late.jpg"), "<loaded>");
}

TEST(LoadGFX, SizeLimits) {
    struct Case {
        const char* name;
        Bytes file;
        std::string expected;
    };
    // A side of 2048 is still accepted and 2049 is refused, with width and height tried apart. The
    // two TGA files are a header with no pixels, so the limit must be applied from the header
    // alone.
    const std::vector<Case> cases = {
        {"BIG.JPG", makeJpeg(2048, 2048, black, {.quality = 10}), "<loaded>"},
        {"WIDE.JPG", makeJpeg(2049, 16, black, {.quality = 10}),
         "LoadJPG : Max Size 2048*2048 (is 2049x16) for file [WIDE.JPG]"},
        {"TALL.JPG", makeJpeg(16, 2049, black, {.quality = 10}),
         "LoadJPG : Max Size 2048*2048 (is 16x2049) for file [TALL.JPG]"},
        {"WIDE.TGA", tgaHeader(2049, 1),
         "LoadTGA : Max Size 2048*2048 (is 2049x1) for file [WIDE.TGA]"},
        {"TALL.TGA", tgaHeader(3, 4000),
         "LoadTGA : Max Size 2048*2048 (is 3x4000) for file [TALL.TGA]"},
    };
    for (const Case& c : cases) {
        TestStore store({{c.name, c.file}});
        EXPECT_EQ(failureOf(c.name), c.expected) << c.name;
    }
}

TEST(LoadGFX, BigJpegKeepsItsSize) {
    TestStore store({{"BIG.JPG", makeJpeg(2048, 2048, blocks, {.quality = 100})}});
    const GfxImage image = LoadGFX("big.jpg", kRedMask565);
    EXPECT_EQ(image.width, 2048);
    EXPECT_EQ(image.height, 2048);
    EXPECT_EQ(image.pixel(0, 0), 0x0000);
    EXPECT_EQ(image.pixel(8, 0), 0xFFFF);
    // 2047 / 8 is 255 on both axes, and 255 + 255 is even, so the last block is black.
    EXPECT_EQ(image.pixel(2047, 2047), 0x0000);
}

TEST(LoadGFX, WhiteJpegInBothLayouts) {
    TestStore store({{"WHITE.JPG", makeJpeg(16, 16, white)},
                     {"PROGRESSIVE.JPG", makeJpeg(16, 16, white, {.progressive = true})}});
    struct Case {
        const char* name;
        uint32_t redMask;
        uint16_t expected;
    };
    for (const Case& c :
         {Case{"white.jpg", kRedMask565, 0xFFFF}, Case{"white.jpg", kRedMask555, 0x7FFF},
          Case{"progressive.jpg", kRedMask565, 0xFFFF}}) {
        const GfxImage image = LoadGFX(c.name, c.redMask);
        ASSERT_EQ(image.width, 16);
        for (uint32_t y = 0; y < 16; ++y)
            for (uint32_t x = 0; x < 16; ++x)
                ASSERT_EQ(image.pixel(x, y), c.expected) << c.name;
    }
}

TEST(LoadGFX, ProgressiveJpegDecodesLikeBaseline) {
    TestStore store({{"BASE.JPG", makeJpeg(32, 24, blocks)},
                     {"PROG.JPG", makeJpeg(32, 24, blocks, {.progressive = true})}});
    const GfxImage base = LoadGFX("base.jpg", kRedMask565);
    const GfxImage prog = LoadGFX("prog.jpg", kRedMask565);
    ASSERT_EQ(prog.width, 32);
    ASSERT_EQ(prog.height, 24);
    for (uint32_t y = 0; y < 24; ++y)
        for (uint32_t x = 0; x < 32; ++x) {
            // Both pictures are held against the formula of blocks rather than against each other,
            // so an error common to both decodes still shows.
            const uint16_t expected = ((x / 8 + y / 8) % 2) ? 0xFFFF : 0x0000;
            EXPECT_EQ(base.pixel(x, y), expected) << x << "," << y;
            EXPECT_EQ(prog.pixel(x, y), expected) << x << "," << y;
        }
}

TEST(LoadJPG, GreyscaleGivesEqualChannels) {
    // A ramp across the image: every level survives as R = G = B.
    auto ramp = [](int x, int y) { return Rgb{uint8_t(x * 8 + y), 0, 0}; };
    TestStore store({{"GREY.JPG", makeJpeg(32, 8, ramp, {.quality = 95, .grey = true})}});
    uint16_t w = 0, h = 0;
    ReadJPGSize("GREY.JPG", w, h);
    ASSERT_EQ(w, 32);
    ASSERT_EQ(h, 8);
    // LoadJPG writes three bytes a pixel, so the buffer has to be sized from ReadJPGSize before
    // the call.
    std::vector<uint8_t> rgb(size_t(w) * h * 3);
    LoadJPG("GREY.JPG", rgb.data(), w, h);
    for (size_t i = 0; i < size_t(w) * h; ++i) {
        EXPECT_EQ(rgb[3 * i], rgb[3 * i + 1]) << i;
        EXPECT_EQ(rgb[3 * i], rgb[3 * i + 2]) << i;
    }
    // The ramp itself comes through (lossy, so near its levels).
    EXPECT_NEAR(rgb[0], 0, 4);
    // Byte 3 * 31 belongs to the last pixel of the top row, painted 31 * 8 + 0 = 248. The highest
    // level of the ramp, 248 + 7 = 255, does not wrap.
    EXPECT_NEAR(rgb[3 * 31], 248, 4);
}

// The first warning of an image reaches the box, the rest stay quiet.
std::vector<std::string> boxes;
void recordBox(const std::string& caption, const std::string& text) {
    boxes.push_back(caption + ": " + text);
}

// Loads with stderr captured; the text goes to `err` whatever happens.
GfxImage loadCapturingStderr(const char* name, std::string& err) {
    // Google Test allows one stderr capture at a time, so both ways out must end it by fetching
    // the text; left open, the next capture would abort.
    testing::internal::CaptureStderr();
    try {
        GfxImage image = LoadGFX(name, kRedMask565);
        err = testing::internal::GetCapturedStderr();
        return image;
    } catch (...) {
        err = testing::internal::GetCapturedStderr();
        throw;
    }
}

TEST(LoadJPG, TruncatedFileWarnsOnceAndKeepsItsSize) {
    // Cut half-way through the compressed data, after the scan header.
    const Bytes whole = makeJpeg(64, 64, blocks);
    // 0xFF 0xDA opens a scan. Compressed data has 0x00 or a restart marker after 0xFF, so the pair
    // does not turn up inside it and the last match is the real marker. Zero means none was found,
    // as offset 0 holds the start-of-image marker.
    size_t scan = 0;
    for (size_t i = 0; i + 1 < whole.size(); ++i)
        if (whole[i] == 0xFF && whole[i + 1] == 0xDA) scan = i;
    ASSERT_GT(scan, 0u);
    // Keeps the headers and half of what follows: with scan at 600 in a file of 1000 bytes, 800
    // bytes stay.
    const Bytes cut(whole.begin(), whole.begin() + long(scan + (whole.size() - scan) / 2));
    TestStore store({{"HALF.JPG", cut}});
    boxes.clear();
    setJpegMessageBox(recordBox);
    std::string err;
    const GfxImage image = loadCapturingStderr("half.jpg", err);
    // The recorder is unhooked before the checks, because a failing ASSERT leaves the test at
    // once.
    setJpegMessageBox(nullptr);
    EXPECT_EQ(image.width, 64);
    EXPECT_EQ(image.height, 64);
    EXPECT_EQ(image.pixel(0, 0), 0x0000);  // the top rows were in the file
    EXPECT_EQ(image.pixel(8, 0), 0xFFFF);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "JPEG Error: Premature end of JPEG file");
    EXPECT_NE(err.find("Premature end of JPEG file"), std::string::npos) << err;
    EXPECT_NE(err.find("half.jpg"), std::string::npos) << err;
}

TEST(LoadJPG, EmptyOrForeignFileIsAnErrorNamingIt) {
    TestStore store({{"EMPTY.JPG", {}}, {"TEXT.JPG", text("not a picture at all")}});
    EXPECT_EQ(failureOf("empty.jpg"),
              "LoadJPG : Unable to read file [empty.jpg]\nEmpty input file");
    // Searching backwards from position 0 can match only at the start, so this checks the prefix
    // and leaves the wording after the newline open.
    EXPECT_EQ(failureOf("text.jpg").rfind("LoadJPG : Unable to read file [text.jpg]\n", 0), 0u);
}

// Pictures the library gives up on, or cannot give as RGB, come out black.
TEST(LoadJPG, AbandonedAndCmykImagesAreBlack) {
    // A progressive file whose second scan names a component that does not
    // exist: the header reads, the decoding stops.
    Bytes broken = makeJpeg(16, 16, white, {.progressive = true});
    int scans = 0;
    // Marker, two length bytes and a component count take five bytes, so the selector sits at
    // offset 5. The first scan is left whole because reading the header ends there; the bad
    // selector then surfaces during decoding.
    for (size_t i = 0; i + 5 < broken.size(); ++i) {
        if (broken[i] == 0xFF && broken[i + 1] == 0xDA && ++scans == 2) {
            broken[i + 5] = 99;  // the first component selector of that scan
            break;
        }
    }
    // Proves that the patch was made; otherwise an intact picture would be tested.
    ASSERT_EQ(scans, 2);
    TestStore store(
        {{"BROKEN.JPG", broken}, {"CMYK.JPG", makeJpeg(16, 16, white, {.cmyk = true})}});
    struct Case {
        const char* name;
        const char* why;  // on stderr with the name
    };
    for (const auto& [name, why] :
         {Case{"broken.jpg", "abandoned"}, Case{"cmyk.jpg", "4 colour components"}}) {
        std::string err;
        // A FatalError would be rethrown here and fail the test, so both pictures must come back
        // as images of the header's size, with the reason on stderr.
        const GfxImage image = loadCapturingStderr(name, err);
        EXPECT_EQ(image.width, 16) << name;
        EXPECT_EQ(image.height, 16) << name;
        for (uint32_t y = 0; y < 16; ++y)
            for (uint32_t x = 0; x < 16; ++x)
                ASSERT_EQ(image.pixel(x, y), 0) << name;
        EXPECT_NE(err.find(name), std::string::npos) << err;
        EXPECT_NE(err.find(why), std::string::npos) << err;
    }
}

// ---- TGA

GfxImage loadTga(const Bytes& file, uint32_t redMask = kRedMask565) {
    // The store goes when the function returns, so the image handed back must not depend on it.
    TestStore store({{"T.TGA", file}});
    return LoadGFX("t.tga", redMask);
}

// Lists the pixels top row first, the reverse of the row order in the TGA file, so expected lists
// read as the picture looks.
std::vector<uint16_t> pixelsOf(const GfxImage& image) {
    std::vector<uint16_t> out;
    for (uint32_t y = 0; y < image.height; ++y)
        for (uint32_t x = 0; x < image.width; ++x)
            out.push_back(image.pixel(x, y));
    return out;
}

TEST(LoadTGA, PacketsFillRowsFromTheBottomLeft) {
    const Rgb R{255, 0, 0}, G{0, 255, 0}, B{0, 0, 255}, W{255, 255, 255};
    const uint16_t r = 0xF800, g = 0x07E0, b = 0x001F, w = 0xFFFF;
    struct Case {
        const char* what;
        int width, height;
        std::vector<std::pair<uint8_t, std::vector<Rgb>>> packets;  // header, pixels
        std::vector<uint16_t> expected;                             // top row first
    };
    // A header with its top bit set repeats one pixel, otherwise the pixels follow singly; the low
    // seven bits plus one give the count, so 0x83 is a run of four and 0x03 announces four raw
    // pixels. In the 3 x 2 case, two red and four blue fill the bottom row as r, r, b and then the
    // top row as b, b, b.
    const std::vector<Case> cases = {
        {"run 0x80 writes one pixel", 2, 1, {{0x80, {R}}, {0x80, {G}}}, {r, g}},
        {"run 0xFF writes 128",
         129,
         1,
         {{0xFF, {B}}, {0x80, {W}}},
         [&] {
             std::vector<uint16_t> v(128, b);
             v.push_back(w);
             return v;
         }()},
        {"raw 0x7F carries 128", 128, 1, {{0x7F, std::vector<Rgb>(64, R)}}, {}},
        {"first pixel lands bottom left", 2, 2, {{0x03, {R, G, B, W}}}, {b, w, r, g}},
        {"overflow is dropped", 2, 1, {{0x83, {G}}}, {g, g}},
        {"rows wrap on the width", 3, 2, {{0x81, {R}}, {0x83, {B}}}, {b, b, b, r, r, b}},
    };
    // The case is copied because one of them gets its expected pixels below. That one is picked by
    // its what text, which must stay the same in both places.
    for (Case c : cases) {
        Bytes file = tgaHeader(c.width, c.height);
        if (std::string(c.what) == "raw 0x7F carries 128") {
            // 128 pixels in one raw packet, alternating red and green.
            file.push_back(0x7F);
            for (int i = 0; i < 128; ++i) {
                appendBgr(file, i % 2 ? G : R);
                c.expected.push_back(i % 2 ? g : r);
            }
        } else {
            for (const auto& [header, pixels] : c.packets) {
                file.push_back(header);
                for (Rgb p : pixels)
                    appendBgr(file, p);
            }
        }
        const GfxImage image = loadTga(file);
        EXPECT_EQ(pixelsOf(image), c.expected) << c.what;
    }
}

TEST(LoadTGA, ChannelsComeFromBlueGreenRed) {
    Bytes file = tgaHeader(2, 1);
    file.push_back(0x01);
    appendBgr(file, {8, 4, 8});
    appendBgr(file, {255, 255, 255});
    EXPECT_EQ(pixelsOf(loadTga(file)), (std::vector<uint16_t>{0x0821, 0xFFFF}));
    // In 5-5-5 green has five bits, so 4 >> 3 is 0 and 8, 4, 8 becomes 0x0400 + 0x0001 = 0x0401.
    EXPECT_EQ(pixelsOf(loadTga(file, kRedMask555)), (std::vector<uint16_t>{0x0401, 0x7FFF}));
}

TEST(LoadTGA, DepthAndDescriptorMessages) {
    struct Case {
        int depth, descriptor;
        std::string expected;
    };
    // The type in the message is the depth plus 256 times the descriptor: 24 + 0x20 * 256 = 8216.
    // A depth of 16 with descriptor 0 has its own message.
    const std::vector<Case> cases = {
        {16, 0,
         "Please forget 16Bit TGA depth in file [t.tga]\nThe ONLY allowed format for loading is "
         "TGA "
         "24Bits/**Compressed**"},
        {32, 0, "Unsupported TGA Sub-Type for file [t.tga] (type is 32)"},
        {24, 0x20, "Unsupported TGA Sub-Type for file [t.tga] (type is 8216)"},
        {8, 0, "Unsupported TGA Sub-Type for file [t.tga] (type is 8)"},
        {24, 0, "<loaded>"},
    };
    for (const Case& c : cases) {
        Bytes file = tgaHeader(1, 1, c.depth, c.descriptor);
        file.push_back(0x80);
        appendBgr(file, {1, 2, 3});
        TestStore store({{"T.TGA", file}});
        EXPECT_EQ(failureOf("t.tga"), c.expected) << c.depth << "/" << c.descriptor;
    }
}

TEST(LoadTGA, DecoderChecksTheSizeItself) {
    TestStore store({{"T.TGA", tgaHeader(2049, 1)}});
    // There is room for one 16-bit pixel, so the 2049-wide file must be refused before pixels are
    // written. Calling LoadTGA directly skips LoadGFX, whose size message is worded differently.
    uint8_t pixel[2] = {};
    try {
        LoadTGA("T.TGA", pixel, 1, 1, kRedMask565);
        FAIL() << "loaded";
    } catch (const FatalError& e) {
        EXPECT_STREQ(e.what(), "Can't load TGA (Maximum 2048*2048, is 2049x1) for file [T.TGA]");
    }
}

TEST(LoadTGA, TruncatedFilesLeaveTheRestBlack) {
    const Rgb R{255, 0, 0};
    const uint16_t r = 0xF800;
    struct Case {
        const char* what;
        Bytes tail;  // after a 2 x 2 header
        std::vector<uint16_t> expected;
        const char* warning;  // the line on stderr, "" for none
    };
    // The tails stop at different points: inside a raw packet of four after two pixels, inside the
    // three bytes of a run's pixel, and right after a header that announces six pixels. The last,
    // a run of four, fills the picture.
    Bytes twoOfFour = {0x03};
    appendBgr(twoOfFour, R);
    appendBgr(twoOfFour, R);
    Bytes halfPixel = {0x80, 0x00, 0x00};
    Bytes runThenNothing = {0x81};
    appendBgr(runThenNothing, R);
    runThenNothing.push_back(0x05);
    Bytes whole = {0x83};
    appendBgr(whole, R);
    // The first pixels read belong to the bottom row, so two of four leave the top row black. A
    // pixel with missing bytes counts as not there at all, hence 4 of 4.
    const std::vector<Case> cases = {
        {"no packets", {}, {0, 0, 0, 0}, "LoadTGA : [t.tga] ends 4 of its 4 pixels early"},
        {"raw packet cut short",
         twoOfFour,
         {0, 0, r, r},
         "LoadTGA : [t.tga] ends 2 of its 4 pixels early"},
        {"pixel cut short",
         halfPixel,
         {0, 0, 0, 0},
         "LoadTGA : [t.tga] ends 4 of its 4 pixels early"},
        {"header byte without pixels",
         runThenNothing,
         {0, 0, r, r},
         "LoadTGA : [t.tga] ends 2 of its 4 pixels early"},
        {"all pixels there", whole, {r, r, r, r}, ""},
    };
    for (const Case& c : cases) {
        Bytes file = tgaHeader(2, 2);
        file.insert(file.end(), c.tail.begin(), c.tail.end());
        TestStore store({{"T.TGA", file}});
        std::string err;
        EXPECT_EQ(pixelsOf(loadCapturingStderr("t.tga", err)), c.expected) << c.what;
        if (*c.warning)
            EXPECT_EQ(err.rfind(c.warning, 0), 0u) << c.what << ": " << err;
        else
            EXPECT_EQ(err, "") << c.what;
        EXPECT_LE(std::count(err.begin(), err.end(), '\n'), 1) << c.what;
    }
    // Too short to hold the depth: it reads as type 0.
    TestStore store({{"T.TGA", Bytes(10, 0)}});
    EXPECT_EQ(failureOf("t.tga"), "Unsupported TGA Sub-Type for file [t.tga] (type is 0)");
}

// The decoder never looks at the image type, so an uncompressed image
// decodes as packets; the type is only named in a warning.
TEST(LoadTGA, OtherImageTypesDecodeAsPacketsWithAWarning) {
    const Rgb R{255, 0, 0};
    Bytes file = tgaHeader(1, 1);
    file.push_back(0x00);
    appendBgr(file, R);
    for (const auto& [type, warned] : {std::pair{10, false}, {2, true}, {0, true}}) {
        // Byte 2 of a TGA header is the image type. The store below is built from a copy of file,
        // so patching it between rounds is enough.
        file[2] = uint8_t(type);
        TestStore store({{"T.TGA", file}});
        std::string err;
        EXPECT_EQ(pixelsOf(loadCapturingStderr("t.tga", err)), std::vector<uint16_t>{0xF800})
            << type;
        const std::string line = "LoadTGA : [t.tga] is of image type " + std::to_string(type) +
                                 ", not run-length true colour (10)";
        // Comparing the match with warned covers both directions: type 10 must not begin with the
        // line, types 2 and 0 must.
        EXPECT_EQ(err.rfind(line, 0) == 0, warned) << type << ": " << err;
    }
}

}  // namespace
}  // namespace qm::test
