// The store the program carries holds exactly the files the generators
// wrote, byte for byte, and --list-data's listing names every one of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "data/data_file.h"
#include "data/data_store_listing.h"
#include "data/embedded_store.h"
#include "data/load_gfx.h"
#include "data/pixel_format.h"

namespace qm {
namespace {

// Names keep the manifest's order. An unreadable manifest gives an empty list, not an error, so a
// caller must check for that or its loop tests nothing.
std::vector<std::string> manifestNames() {
    std::ifstream in(std::string(QM_DATA_DIR) + "/manifest.txt");
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) names.push_back(line);
    return names;
}

// Binary mode keeps the bytes unchanged. A file that cannot be opened reads as empty.
std::vector<uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The cast matters because toupper is undefined for negative char values other than EOF.
std::string upper(std::string s) {
    for (char& c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

TEST(ProgramStore, HoldsEveryGeneratedFile) {
    const std::vector<std::string> names = manifestNames();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(embeddedStore().size(), names.size());
    for (const std::string& name : names) {
        const std::vector<uint8_t> onDisk = fileBytes(std::string(QM_DATA_DIR) + "/" + name);
        DataFile f;
        ASSERT_TRUE(f.Open(name.c_str())) << name;
        // One spare byte exposes a stored copy that is too long: for a 100-byte file, reading 101
        // bytes fails the comparison instead of being cut to a match.
        std::vector<uint8_t> stored(onDisk.size() + 1);
        const uint32_t n = f.Read(stored.data(), uint32_t(stored.size()));
        f.Close();
        stored.resize(n);
        EXPECT_TRUE(stored == onDisk)
            << name << ": " << n << " bytes, " << onDisk.size() << " on disk";
    }
}

TEST(ProgramStore, ListingNamesEveryFileInOrder) {
    std::vector<std::string> expected;
    for (const std::string& name : manifestNames()) {
        const size_t size = fileBytes(std::string(QM_DATA_DIR) + "/" + name).size();
        expected.push_back(upper(name) + " " + std::to_string(size));
    }
    // Sorting follows the upper-casing, so the order expected is that of the finished lines,
    // compared byte by byte.
    std::sort(expected.begin(), expected.end());

    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    listDataStore(out);
    // A stream that was just written must be repositioned before it is read.
    std::rewind(out);
    std::vector<std::string> lines;
    char line[512];
    while (std::fgets(line, sizeof line, out)) {
        // strcspn stops at the newline or at the terminator, so a last line without a newline
        // stays whole.
        line[std::strcspn(line, "\n")] = '\0';
        lines.push_back(line);
    }
    std::fclose(out);
    EXPECT_EQ(lines, expected);
}

// Every picture decodes cleanly: no library warning, no abandoned image.
TEST(ProgramStore, EveryPictureDecodes) {
    for (const EmbeddedFile& f : embeddedStore()) {
        const std::string name = f.name;
        // The length test comes first because size() - 4 would wrap round for a shorter name.
        if (name.size() < 4 || name.substr(name.size() - 4) != ".JPG") continue;
        testing::internal::CaptureStderr();
        std::string failure;
        GfxImage image;
        // Catching here lets the loop reach GetCapturedStderr, which must end this capture before
        // the next picture starts another.
        try {
            image = LoadGFX(f.name, kRedMask565);
        } catch (const std::exception& e) {
            failure = e.what();
        }
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(failure, "") << name;
        EXPECT_EQ(err, "") << name;
        EXPECT_GT(image.width, 0) << name;
        EXPECT_GT(image.height, 0) << name;
    }
}

}  // namespace
}  // namespace qm
