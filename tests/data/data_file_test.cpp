/*
 * Opens files by name through DataFile and checks where the bytes come from and how reading moves
 * through them. A name is looked up in the store first, then on disk in GFX, DATA, the current
 * folder and MAPS, in that order and whatever its case. The fixtures set up the two sources:
 * TestStore supplies the named entries, and ScratchFolder gives the disk files a place of their
 * own, so it must exist before writeFile is called. A DataFile holds one open file at a time and
 * needs Close before the next Open.
 */
#include "data/data_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/data/data_fixtures.h"

namespace qm::test {
namespace {

// Reads until Read returns 0, the sign of the end. Ten bytes would come as 7, 3 and then 0.
std::string readAll(DataFile& f) {
    std::string out;
    char buf[7];  // small on purpose: several reads per file
    while (uint32_t n = f.Read(buf, sizeof buf))
        out.append(buf, n);
    return out;
}

// Returns a marker when Open fails, so a missing file can be told from an empty one, which gives
// "".
std::string openAndRead(const char* name) {
    DataFile f;
    if (!f.Open(name)) return "<not found>";
    std::string s = readAll(f);
    f.Close();
    return s;
}

TEST(DataFile, StoreNamesMatchWhateverTheCase) {
    TestStore store({{"VILLE.MDL", text("city")}, {"TOUR.JPG", text("tower")}});
    ScratchFolder folder;
    for (const char* name : {"Ville.MDL", "ville.mdl", "VILLE.MDL"})
        EXPECT_EQ(openAndRead(name), "city") << name;
}

TEST(DataFile, StoreWinsOverTheGfxFolder) {
    TestStore store({{"TOUR.JPG", text("from the store")}});
    ScratchFolder folder;
    writeFile("GFX/TOUR.JPG", text("from disk"));
    EXPECT_EQ(openAndRead("tour.jpg"), "from the store");
}

// The store holds MATRIXCHR1.JPG, but the folder in front is not stripped, so the longer name
// misses it. This has to be checked before the disk file is written, as that file then answers to
// the same name.
TEST(DataFile, BackslashIsPartOfTheStoreName) {
    TestStore store({{"MATRIXCHR1.JPG", text("glyph")}});
    ScratchFolder folder;
    EXPECT_EQ(openAndRead("gfx\\matrixchr1.jpg"), "<not found>");
    // On disk a backslash separates folders, as in the original layout.
    writeFile("gfx/matrixchr1.jpg", text("disk glyph"));
    EXPECT_EQ(openAndRead("gfx\\matrixchr1.jpg"), "disk glyph");
}

TEST(DataFile, DiskFoldersAreSearchedInOrder) {
    struct Case {
        std::vector<std::string> folders;  // where a file of the name exists
        std::string expected;
    };
    // Each file contains the name of its folder, so the text read tells which one won. For the
    // current folder that text is empty, which still differs from "<not found>".
    const std::vector<Case> cases = {
        {{"GFX/", "DATA/", "", "MAPS/"}, "GFX/"},
        {{"DATA/", "", "MAPS/"}, "DATA/"},
        {{"", "MAPS/"}, ""},
        {{"MAPS/"}, "MAPS/"},
        {{"MAPS/", "GFX/"}, "GFX/"},
        {{}, "<not found>"},
    };
    // An empty store, so that the lookup goes on to the disk.
    TestStore store({});
    for (const Case& c : cases) {
        ScratchFolder folder;
        for (const std::string& f : c.folders)
            writeFile(f + "sky.bin", text(f));
        EXPECT_EQ(openAndRead("sky.bin"), c.expected) << "first folder " << c.expected;
    }
}

TEST(DataFile, DiskNamesMatchWhateverTheCase) {
    struct Case {
        const char* onDisk;
        const char* opened;
    };
    // Folders match without regard to case just as file names do, including a nested folder given
    // with a backslash.
    const std::vector<Case> cases = {
        {"GFX/Sky.Bin", "SKY.BIN"},
        {"gfx/sky.bin", "Sky.bin"},
        {"Data/Nested/Deep.BIN", "nested\\deep.bin"},
        {"maps/STONE.jpg", "stone.JPG"},
        {"Bare.Txt", "bare.txt"},
    };
    TestStore store({});
    for (const Case& c : cases) {
        ScratchFolder folder;
        writeFile(c.onDisk, text("found"));
        EXPECT_EQ(openAndRead(c.opened), "found") << c.onDisk << " as " << c.opened;
    }
}

TEST(DataFile, NamesThatReachOutsideAreRefused) {
    TestStore store({});
    ScratchFolder folder(true);  // the current folder is root/work
    // These files really exist outside the current folder, so "<not found>" below means the name
    // was refused, not that there was nothing to find.
    writeFile("../outside.bin", text("secret"));
    writeFile("../GFX/outside.bin", text("secret"));
    writeFile("GFX/inside.bin", text("fine"));
    const std::string absolute = folder.root() + "/outside.bin";
    // GFX/inside.bin is refused although it exists inside: a forward slash isn't accepted in a
    // name, while a backslash may separate folders. The name with x goes down one folder and up
    // two, so checking just its start would not be enough.
    for (const std::string& name :
         {std::string("../outside.bin"), std::string("..\\outside.bin"), absolute,
          std::string("GFX/inside.bin"), std::string("x\\..\\..\\outside.bin"),
          std::string("\\outside.bin"), std::string("c:\\outside.bin"), std::string("..")})
        EXPECT_EQ(openAndRead(name.c_str()), "<not found>") << name;
    // Shows that the folder is set up properly and the plain name still works.
    EXPECT_EQ(openAndRead("inside.bin"), "fine");
}

TEST(DataFile, FoldersAreNotOpenedAsFiles) {
    TestStore store({});
    ScratchFolder folder;
    // Creates a folder called sky.bin in GFX, the first place searched; the search must pass over
    // it and go on to DATA.
    writeFile("GFX/sky.bin/inner", text("folder"));
    writeFile("DATA/sky.bin", text("file"));
    EXPECT_EQ(openAndRead("sky.bin"), "file");
}

TEST(DataFile, EmptyNameOrSecondOpenIsRefused) {
    TestStore store({{"A.BIN", text("first")}, {"B.BIN", text("second")}});
    DataFile f;
    EXPECT_FALSE(f.Open(""));
    EXPECT_FALSE(f.Open(nullptr));
    EXPECT_EQ(f.GetName(), "");
    ASSERT_TRUE(f.Open("a.bin"));
    // The refused second Open must leave the first file as it was, with its name and its position.
    // The name is kept as the caller wrote it, not as the store spells it.
    EXPECT_FALSE(f.Open("b.bin"));
    EXPECT_EQ(f.GetName(), "a.bin");
    EXPECT_EQ(readAll(f), "first");
    f.Close();
}

TEST(DataFile, EmptyStoreFileIsOpenAndEmpty) {
    TestStore store({{"EMPTY.BIN", {}}, {"A.BIN", text("first")}});
    DataFile f;
    ASSERT_TRUE(f.Open("empty.bin"));
    char c = 0;
    EXPECT_EQ(f.Read(&c, 1), 0u);
    // A file without bytes still counts as open, so "open" can't be judged by whether data is
    // left.
    EXPECT_FALSE(f.Open("a.bin"));
    f.Close();
    EXPECT_TRUE(f.Open("a.bin"));
    f.Close();
}

TEST(DataFile, OpensAgainAfterClose) {
    TestStore store({{"A.BIN", text("first")}, {"B.BIN", text("second")}});
    ScratchFolder folder;
    writeFile("DATA/c.bin", text("third"));
    DataFile f;
    // The order covers the same file twice, one store file after another, and changes from store
    // to disk and back, so anything left from the previous file would show.
    for (const char* name : {"a.bin", "a.bin", "b.bin", "c.bin", "a.bin", "c.bin"}) {
        ASSERT_TRUE(f.Open(name)) << name;
        EXPECT_EQ(f.GetName(), name);
        const std::string expected = name[0] == 'a' ? "first" : name[0] == 'b' ? "second" : "third";
        EXPECT_EQ(readAll(f), expected);
        f.Close();
    }
}

// Both sources behave alike: ten bytes "0123456789".
TEST(DataFile, ReadAndSeekStopAtTheEnd) {
    struct Case {
        int32_t offset;
        int origin;
        uint32_t count;
        std::string first;    // what the first Read copies
        uint32_t secondRead;  // what a second Read of `count` returns
    };
    // From offset 6, a read of 10 gets the four bytes left and the next gets 0. From 0, a read of
    // 4 is followed by another full 4. Starting at the end gives nothing at once.
    const std::vector<Case> cases = {
        {6, SEEK_SET, 10, "6789", 0},
        {0, SEEK_SET, 4, "0123", 4},
        {-3, SEEK_END, 10, "789", 0},
        {10, SEEK_SET, 5, "", 0},
    };
    TestStore store({{"DIGITS.BIN", text("0123456789")}});
    ScratchFolder folder;
    writeFile("DATA/digits.txt", text("0123456789"));
    // The extensions differ, so one name is found in the store and the other on disk, and both go
    // through the same cases.
    for (const char* name : {"digits.bin", "digits.txt"}) {
        for (const Case& c : cases) {
            DataFile f;
            ASSERT_TRUE(f.Open(name));
            f.Seek(c.offset, c.origin);
            char buf[16] = {};
            const uint32_t n = f.Read(buf, c.count);
            EXPECT_EQ(std::string(buf, n), c.first) << name << " at " << c.offset;
            EXPECT_EQ(f.Read(buf, c.count), c.secondRead) << name << " at " << c.offset;
            f.Close();
        }
    }
}

// Seeking before the start lands on 0 and reads '0', leaving the position at 1. Three further is
// 4, which reads '4'. Twenty past the end is held at the end, where nothing is left to read.
TEST(DataFile, StoreSeekIsHeldWithinTheFile) {
    TestStore store({{"DIGITS.BIN", text("0123456789")}});
    DataFile f;
    ASSERT_TRUE(f.Open("digits.bin"));
    char c = 0;
    f.Seek(-5, SEEK_SET);
    ASSERT_EQ(f.Read(&c, 1), 1u);
    EXPECT_EQ(c, '0');
    f.Seek(3, SEEK_CUR);
    ASSERT_EQ(f.Read(&c, 1), 1u);
    EXPECT_EQ(c, '4');
    f.Seek(20, SEEK_END);
    EXPECT_EQ(f.Read(&c, 1), 0u);
    f.Close();
}

}  // namespace
}  // namespace qm::test
