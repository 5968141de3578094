// The data folder's inventory: what the program loads must be there, in the
// counts and sizes the loaders expect.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/assetgen/glyph_map.h"
#include "tools/assetgen/manifest.h"

namespace {

using assetgen::Entry;
using assetgen::Kind;
using assetgen::manifest;

// Formats one numbered file name. The pattern reaches snprintf as a runtime string, so it must
// hold exactly one int conversion such as %d or %02d. The result is cut to 63 characters plus the
// terminator, which leaves ample room for the names used here.
std::string fmt(const char* f, int n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, f, n);
    return buf;
}

// Both ends are included, so series("IMG%02d.JPG", 1, 9) gives nine names, IMG01.JPG to IMG09.JPG.
// They come out in numeric order, which is not string order once the number reaches two digits
// without padding.
std::vector<std::string> series(const char* f, int from, int to) {
    std::vector<std::string> v;
    for (int n = from; n <= to; ++n)
        v.push_back(fmt(f, n));
    return v;
}

// Sorting makes the comparison independent of the order in which the manifest lists its entries.
// Duplicates are kept, so a name entered twice also upsets the expected list or count.
std::vector<std::string> namesOf(Kind kind) {
    std::vector<std::string> v;
    for (const Entry& e : manifest())
        if (e.kind == kind) v.push_back(e.name);
    std::sort(v.begin(), v.end());
    return v;
}

TEST(Manifest, HoldsSixSceneFilesAnd223Jpegs) {
    int scenes = 0, jpegs = 0;
    for (const Entry& e : manifest()) {
        // The extension is taken as the last four characters, dot included, so a name has to be at
        // least that long: the subtraction is unsigned.
        const std::string ext = e.name.substr(e.name.size() - 4);
        if (e.kind == Kind::Scene) {
            ++scenes;
            EXPECT_EQ(ext, ".MDL") << e.name;
        } else {
            ++jpegs;
            EXPECT_EQ(ext, ".JPG") << e.name;
        }
    }
    // Each entry raises exactly one of the two counters, so 6 + 223 has to equal the 229 entries;
    // change the three numbers together.
    EXPECT_EQ(manifest().size(), 229u);
    EXPECT_EQ(scenes, 6);
    EXPECT_EQ(jpegs, 223);
}

TEST(Manifest, SeriesAreExactlyTheNumberedFiles) {
    struct Case {
        Kind kind;
        std::vector<std::string> names;
    };
    // The glyph family has 65 files: 64 numbered ones with the stem FONTE2, and FONTE1255.JPG,
    // which falls outside that series and is added by hand.
    std::vector<std::string> glyphs = series("FONTE2%d.JPG", 1, 64);
    glyphs.push_back("FONTE1255.JPG");
    const std::vector<Case> cases = {
        {Kind::Scene,
         {"CIMETIERRE.MDL", "GROTTE.MDL", "METABALL.MDL", "PARTICLE.MDL", "TOUR.MDL", "VILLE.MDL"}},
        {Kind::Glyph, glyphs},
        {Kind::Picture, series("PIC%d.JPG", 1, 18)},
        {Kind::Slide, series("IMG%02d.JPG", 1, 9)},
        {Kind::MatrixGlyph, series("MATRIXCHR%d.JPG", 1, 9)},
        {Kind::MatrixPanel, series("MATRIXGFX%d.JPG", 1, 2)},
        {Kind::Lens, {"LENS.JPG", "LENS2.JPG", "LENS3.JPG", "LENS4.JPG", "LENS5.JPG", "LENS6.JPG"}},
        {Kind::Layer, series("LAYER%d.JPG", 1, 4)},
        {Kind::Logo, {"LOGOQUILLMARA.JPG", "LOGOVARKO.JPG", "LOGOVARKODEBUT.JPG"}},
        {Kind::Mask, {"MASK1.JPG", "MASK2.JPG", "MASKSCROLL.JPG"}},
        {Kind::BumpMap, {"BUMP-INVERTED-SHIFTED.JPG", "BUMP-SHIFTED.JPG"}},
        {Kind::EnvironmentMap, {"ENVMAP.JPG", "ENVMAP2.JPG"}},
        {Kind::LoadingScreen, {"ISLOADINGSCREEN256.JPG"}},
    };
    for (const Case& c : cases) {
        // The expected names need the same string sort as namesOf: the series yields FONTE22.JPG
        // before FONTE210.JPG, but as strings FONTE210.JPG comes first, because '1' is less than
        // '2'.
        std::vector<std::string> want = c.names;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(namesOf(c.kind), want) << assetgen::kindName(c.kind);
    }
}

// These families are pinned by count and prefix rather than by full name. Their 99 entries and the
// 130 names listed in the test above add up to the 229 of the whole manifest, so a new picture has
// to be entered in one of the two tables as well as in the totals.
TEST(Manifest, TextureFamiliesHaveTheirCountsAndPrefixes) {
    struct Case {
        Kind kind;
        std::size_t count;
        std::string prefix;
    };
    const std::vector<Case> cases = {
        {Kind::Tombstone, 23, ""},
        {Kind::CityTexture, 25, "VILL_"},
        {Kind::CemeteryTexture, 8, "CIM_"},
        {Kind::CaveTexture, 4, "CAV_"},
        {Kind::TowerTexture, 3, "TOUR"},
        {Kind::CarTexture, 3, "VOIT_"},
        {Kind::Single, 33, ""},
    };
    for (const Case& c : cases) {
        const auto names = namesOf(c.kind);
        EXPECT_EQ(names.size(), c.count) << assetgen::kindName(c.kind);
        // Searching backwards from position 0 can only match at the very start, so a result of 0
        // means "begins with". An empty prefix matches every name, which leaves just the count to
        // check for those kinds.
        for (const std::string& n : names)
            EXPECT_EQ(n.rfind(c.prefix, 0), 0u) << n;
    }
    // The prefixes belong to their families alone.
    const std::map<std::string, Kind> owner = {{"VILL_", Kind::CityTexture},
                                               {"CIM_", Kind::CemeteryTexture},
                                               {"CAV_", Kind::CaveTexture},
                                               {"VOIT_", Kind::CarTexture}};
    // This is the reverse check: no entry of another kind may start with a family's prefix. TOUR
    // is not among the owners because the scene TOUR.MDL starts with it too.
    for (const Entry& e : manifest()) {
        for (const auto& [prefix, kind] : owner) {
            if (e.name.rfind(prefix, 0) == 0) {
                EXPECT_EQ(e.kind, kind) << e.name;
            }
        }
    }
}

TEST(Manifest, SeventySevenPicturesAreMaterialMaps) {
    int materials = 0;
    for (const Entry& e : manifest())
        materials += e.material ? 1 : 0;
    // By the counts above, the six texture families checked below supply 66 of these (23 + 25 + 8
    // + 4 + 3 + 3); the other 11 are marked entry by entry.
    EXPECT_EQ(materials, 77);
    for (Kind k : {Kind::Tombstone, Kind::CityTexture, Kind::CemeteryTexture, Kind::CaveTexture,
                   Kind::TowerTexture, Kind::CarTexture})
        for (const std::string& n : namesOf(k))
            EXPECT_TRUE(assetgen::findEntry(n)->material) << n;
    EXPECT_TRUE(assetgen::findEntry("MetaMaps.jpg")->material);
}

TEST(Manifest, EveryNameTheProgramLoadsIsThere) {
    // As the scenes and the loading screen spell them; the texture loader
    // keeps only the part after the last backslash.
    std::vector<std::string> loaded = {"isloadingscreen256.jpg",
                                       "lens2.jpg",
                                       "lens6.jpg",
                                       "lens3.jpg",
                                       "logovarkodebut.jpg",
                                       "fonddebut.jpg",
                                       "Fonte1255.jpg",
                                       "mask1.jpg",
                                       "blanc.jpg",
                                       "Gargouille.jpg",
                                       "envmap.jpg",
                                       "Creature1medium.jpg",
                                       "Chateau.jpg",
                                       "Creature1mediumNB.jpg",
                                       "ChateauNB.jpg",
                                       "logovarko.jpg",
                                       "mask2.jpg",
                                       "envmap2.jpg",
                                       "fondbouledisto.jpg",
                                       "logoquillmara.jpg",
                                       "light.jpg",
                                       "bump-shifted.jpg",
                                       "eau.jpg",
                                       "bump-inverted-shifted.jpg",
                                       "matrixgfx1.jpg",
                                       "matrixgfx2.jpg",
                                       "FilleCreditsAll.jpg",
                                       "FilleCreditsTxt.jpg",
                                       "MaskScroll.jpg",
                                       "endgfx.jpg",
                                       "C:\\3dsmax2.5\\maps\\MetaMaps.jpg",
                                       "ville.mdl",
                                       "MetaBall.mdl",
                                       "Cimetierre.mdl",
                                       "Particle.mdl",
                                       "Grotte.mdl",
                                       "tour.mdl"};
    for (auto& v :
         {series("Fonte2%d.jpg", 1, 64), series("pic%d.jpg", 1, 18), series("img%02d.jpg", 1, 9),
          series("gfx\\matrixchr%d.jpg", 1, 9), series("Layer%d.jpg", 1, 4)})
        loaded.insert(loaded.end(), v.begin(), v.end());
    // The spellings mix upper and lower case and some carry a folder, while manifest names hold no
    // lower-case letters. The lookup therefore has to ignore case and drop the path:
    // "gfx\matrixchr1.jpg" must reach MATRIXCHR1.JPG.
    for (const std::string& name : loaded)
        EXPECT_NE(assetgen::findEntry(name), nullptr) << name;
    // An unknown name must give null; otherwise the loop above would prove nothing.
    EXPECT_EQ(assetgen::findEntry("nothing.jpg"), nullptr);
}

TEST(Manifest, NamesAreUniqueUpperCaseAndDescribed) {
    std::set<std::string> seen;
    for (const Entry& e : manifest()) {
        EXPECT_TRUE(seen.insert(e.name).second) << "twice: " << e.name;
        // islower is undefined for negative values other than EOF, and plain char may be signed,
        // hence the cast.
        for (char c : e.name)
            EXPECT_FALSE(std::islower(static_cast<unsigned char>(c))) << e.name;
        EXPECT_FALSE(e.depicts.empty()) << e.name;
        // Holds in both directions: a scene has no painter, and every picture has one.
        EXPECT_EQ(e.paint == nullptr, e.kind == Kind::Scene) << e.name;
    }
}

// n & (n - 1) clears the lowest set bit, so only a single-bit number leaves zero: 64 & 63 is 0,
// but 96 & 95 is 64. The n > 0 test is needed because 0 would pass the bit test.
bool powerOfTwo(int n) {
    return n > 0 && (n & (n - 1)) == 0;
}

// The loader takes up to 2048; nothing needs more than 1024.
TEST(Manifest, PictureSizesArePowersOfTwoUpTo1024) {
    for (const Entry& e : manifest()) {
        if (e.kind == Kind::Scene) continue;
        EXPECT_TRUE(powerOfTwo(e.width) && e.width <= 1024) << e.name << " " << e.width;
        EXPECT_TRUE(powerOfTwo(e.height) && e.height <= 1024) << e.name << " " << e.height;
        if (e.kind == Kind::Glyph) {
            EXPECT_EQ(e.width, 64) << e.name;
            EXPECT_EQ(e.height, 64) << e.name;
        }
    }
    const Entry* loading = assetgen::findEntry("ISLOADINGSCREEN256.JPG");
    EXPECT_EQ(loading->width, 256);
    EXPECT_EQ(loading->height, 256);
}

TEST(Manifest, GlyphFilesFollowTheCharacterMap) {
    // File FONTE2<n> holds glyph index n - 1; FONTE1255 is the blank slot 254.
    struct Case {
        const char* file;
        char character;
    };
    const std::vector<Case> cases = {
        {"FONTE21.JPG", 'A'},   {"FONTE226.JPG", 'Z'}, {"FONTE227.JPG", 'a'}, {"FONTE252.JPG", 'z'},
        {"FONTE253.JPG", '\''}, {"FONTE254.JPG", '.'}, {"FONTE255.JPG", ','}, {"FONTE256.JPG", '!'},
        {"FONTE257.JPG", '?'},  {"FONTE258.JPG", '-'}, {"FONTE259.JPG", '('}, {"FONTE260.JPG", ')'},
        {"FONTE261.JPG", ':'},  {"FONTE262.JPG", '"'}, {"FONTE263.JPG", '#'}, {"FONTE264.JPG", '/'},
        {"FONTE1255.JPG", 0},
    };
    for (const Case& c : cases) {
        const Entry* e = assetgen::findEntry(c.file);
        // Stops the test here on a missing file, since the next line dereferences the entry.
        ASSERT_NE(e, nullptr) << c.file;
        // Checks the entry's stored index and the character map together. For FONTE227.JPG n is
        // 27, so the index is 26, the first after the capitals at 0 to 25, and gives 'a'. The
        // blank slot maps to character 0.
        EXPECT_EQ(assetgen::glyphCharacter(e->index), c.character) << c.file;
    }
}

}  // namespace
