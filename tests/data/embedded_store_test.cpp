/*
 * Checks lookup by name, the printed listing and the unregistered state of the embedded store. The
 * first two tests fill the store through TestStore, whose table stays registered while the object
 * lives; the last one clears the store itself and then queries it.
 */
#include "data/embedded_store.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "data/data_store_listing.h"
#include "tests/data/data_fixtures.h"

namespace qm::test {
namespace {

TEST(EmbeddedStore, FindsNamesWhateverTheCase) {
    TestStore store({{"LENS.JPG", Bytes(3)}, {"LENS2.JPG", Bytes(5)}, {"VILLE.MDL", Bytes(7)}});
    struct Case {
        const char* name;
        const char* found;  // null: none
    };
    // The misses sit close to the hits: a prefix, a longer name, a folder in front, and names
    // sorting before the first and after the last entry.
    const Case cases[] = {
        {"lens.jpg", "LENS.JPG"},
        {"Lens2.Jpg", "LENS2.JPG"},
        {"VILLE.MDL", "VILLE.MDL"},
        {"lens", nullptr},
        {"lens.jpgx", nullptr},
        {"gfx\\lens.jpg", nullptr},
        {"", nullptr},
        {"aaa", nullptr},
        {"zzz", nullptr},
    };
    for (const Case& c : cases) {
        const EmbeddedFile* f = findEmbeddedFile(c.name);
        if (!c.found) {
            EXPECT_EQ(f, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(f, nullptr) << c.name;
        EXPECT_STREQ(f->name, c.found);
    }
}

TEST(EmbeddedStore, ListingGivesNameAndSizeInNameOrder) {
    // TestStore's map sorts the names before registering them, so the table is already A, B, C;
    // the file of zero bytes must still be listed.
    TestStore store({{"B.JPG", Bytes(1234)}, {"A.MDL", Bytes(0)}, {"C.JPG", Bytes(7)}});
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    listDataStore(out);
    std::rewind(out);
    std::string listing;
    char buf[256];
    while (size_t n = std::fread(buf, 1, sizeof buf, out))
        listing.append(buf, n);
    std::fclose(out);
    EXPECT_EQ(listing, "A.MDL 0\nB.JPG 1234\nC.JPG 7\n");
}

TEST(EmbeddedStore, EmptyWhenNothingIsRegistered) {
    registerEmbeddedStore(nullptr, 0);
    EXPECT_TRUE(embeddedStore().empty());
    EXPECT_EQ(findEmbeddedFile("VILLE.MDL"), nullptr);
}

}  // namespace
}  // namespace qm::test
