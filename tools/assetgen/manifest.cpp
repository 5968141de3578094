/*
 * Builds the table that says which data files exist and how each is painted and encoded. build
 * fills a Builder group by group, sorts the entries by name and hands the list to manifest, which
 * keeps it for the life of the process. The generator and the command line walk that list, while
 * findEntry uses a binary search, so the sort order and the upper-case spelling of the names are
 * rules the lookup depends on. The index numbers the pictures that share a painter, so table rows
 * and loop bounds have to stay in step.
 */
#include "tools/assetgen/manifest.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "tools/assetgen/glyph_map.h"
#include "tools/assetgen/painters/painters.h"
#include "tools/assetgen/painters/tombstone_data.h"

namespace assetgen {

// The switch has no default case, so a compiler that checks enum switches can point out a kind
// that was added without a name. The return after it serves values that match no case.
std::string_view kindName(Kind kind) {
    switch (kind) {
        case Kind::Scene:
            return "scene";
        case Kind::Glyph:
            return "glyph";
        case Kind::Picture:
            return "picture";
        case Kind::Slide:
            return "slide";
        case Kind::MatrixGlyph:
            return "matrix glyph";
        case Kind::MatrixPanel:
            return "matrix panel";
        case Kind::Lens:
            return "lens sprite";
        case Kind::Layer:
            return "layer";
        case Kind::Tombstone:
            return "tombstone";
        case Kind::CityTexture:
            return "city texture";
        case Kind::CemeteryTexture:
            return "cemetery texture";
        case Kind::CaveTexture:
            return "cave texture";
        case Kind::TowerTexture:
            return "tower texture";
        case Kind::CarTexture:
            return "car texture";
        case Kind::Logo:
            return "logo";
        case Kind::Mask:
            return "mask";
        case Kind::BumpMap:
            return "bump map";
        case Kind::EnvironmentMap:
            return "environment map";
        case Kind::LoadingScreen:
            return "loading screen";
        case Kind::Single:
            return "single picture";
    }
    return "?";
}

// Reduces a path to the spelling used in the manifest: the part after the last slash or backslash,
// in capitals. Both "data/pic1.jpg" and "pic1.jpg" give "PIC1.JPG". A path that ends in a
// separator gives an empty string.
std::string storeName(std::string_view loadedName) {
    const auto cut = loadedName.find_last_of("\\/");
    if (cut != std::string_view::npos) loadedName.remove_prefix(cut + 1);
    std::string s(loadedName);
    // toupper is undefined for negative values other than EOF, and a plain char can be negative
    // for bytes above 127, so each one goes through unsigned char.
    for (char& c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

namespace {

// format must contain exactly one int conversion. "%d" leaves 7 as it is and "%02d" pads it to 07.
// snprintf cuts the result at 63 characters, far more than the names built here need.
std::string numbered(const char* format, int n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, n);
    return buf;
}

// Collects the entries while build runs. The references that add and texture return point into
// list and hold only until the next entry is added, because push_back may move the elements.
// Callers therefore set further fields at once, in the same statement or block.
struct Builder {
    std::vector<Entry> list;

    // Fields that are not parameters, such as grey, quality and fullChroma, keep the defaults of
    // Entry unless the caller changes them through the returned reference.
    Entry& add(std::string name, Kind kind, int w, int h, Painter p, std::string depicts,
               int index = 0) {
        Entry e;
        e.name = std::move(name);
        e.kind = kind;
        e.width = w;
        e.height = h;
        e.paint = p;
        e.depicts = std::move(depicts);
        e.index = index;
        list.push_back(std::move(e));
        return list.back();
    }
    // Shorthand for surface textures: marks the entry as a material and sets quality 88, with 256
    // x 256 as the usual size. A caller can still change single fields afterwards, as the
    // tombstones do with fullChroma.
    Entry& texture(std::string name, Kind kind, Painter p, std::string depicts, int index,
                   int w = 256, int h = 256) {
        Entry& e = add(std::move(name), kind, w, h, p, std::move(depicts), index);
        e.material = true;
        e.quality = 88;
        return e;
    }
    // A scene has no painter and no size. generateAll tests for Kind::Scene and calls
    // writeSceneFile before it would reach paintEntry, which calls the painter without a null
    // check; code that paints entries must keep that test.
    void scene(std::string name, std::string depicts) {
        add(std::move(name), Kind::Scene, 0, 0, nullptr, std::move(depicts));
    }
};

// Meant for indices 0..63. The blank glyph has character 0, which would put a null byte into the
// text, so its entry brings its own description.
std::string glyphDescription(int index) {
    const char c = glyphCharacter(index);
    if (c == '"') return "the letter cell for a double quote";
    return std::string("the letter cell for '") + c + "'";
}

// The order of the blocks does not affect the result, because the list is sorted at the end. Names
// must be unique and in capitals: the name is both the output file and the search key, so two
// entries sharing one would have two jobs writing the same file.
std::vector<Entry> build() {
    Builder b;

    b.scene("CIMETIERRE.MDL", "the underground crypt with six columns and 23 tombstones");
    b.scene("GROTTE.MDL", "the winding crystal cave lit by 33 lights");
    b.scene("METABALL.MDL", "the two congruent spheres");
    b.scene("PARTICLE.MDL", "the torus knot whose vertices seed the sprite cloud");
    b.scene("TOUR.MDL", "the tall tower and its drifting ghost");
    b.scene("VILLE.MDL", "the night city with its vehicles and statue");

    // Bitmap font: white serif letters on black, drawn additively.
    for (int i = 0; i < 64; ++i) {
        // The file number is the glyph index plus one: index 0 is FONTE21.JPG with 'A', index 26
        // is FONTE227.JPG with 'a', and index 61 is FONTE262.JPG with the double quote.
        Entry& e = b.add(numbered("FONTE2%d.JPG", i + 1), Kind::Glyph, 64, 64, paintGlyph,
                         glyphDescription(i), i);
        // grey makes paintEntry reduce the colours to luma and the encoder store a single
        // component.
        e.grey = true;
        e.quality = 95;
    }
    {
        // Carries index 254, for which glyphCharacter returns 0. The number in the name is again
        // the index plus one, but the prefix is FONTE1 instead of FONTE2.
        Entry& e = b.add("FONTE1255.JPG", Kind::Glyph, 64, 64, paintGlyph,
                         "the blank glyph: plain black", kBlankGlyph);
        e.grey = true;
        e.quality = 95;
    }

    // Descriptions in the order of the picture numbers; entry n - 1 belongs to PIC<n>.JPG. A new
    // picture needs the array size and the loop bound below changed together.
    static const char* kPictures[18] = {"a crescent moon with a star",
                                        "an all-seeing eye",
                                        "a raven's skull",
                                        "a rune of protection",
                                        "a weeping stone angel's face",
                                        "a burning candle",
                                        "a pentacle in a circle",
                                        "a bat with spread wings",
                                        "a skeleton key",
                                        "a hooded face with glowing eyes",
                                        "an hourglass",
                                        "a thorned rose",
                                        "a rune of night",
                                        "a spider in its web",
                                        "a crowned skull",
                                        "an ankh",
                                        "the face of the moon",
                                        "a winged hourglass sigil"};
    // The numbers are not padded, so after sorting by name PIC10.JPG stands before PIC2.JPG. n is
    // also stored as the entry's index, which therefore starts at 1 here and not at 0 as for the
    // letters.
    for (int n = 1; n <= 18; ++n)
        b.add(numbered("PIC%d.JPG", n), Kind::Picture, 256, 256, paintPicture,
              std::string("vignette on black: ") + kPictures[n - 1], n)
            .quality = 90;

    static const char* kSlides[9] = {"the moon over a ruined abbey",
                                     "bare trees in a moonlit mist",
                                     "a raven on a branch before the moon",
                                     "a stained-glass rose window glowing in the dark",
                                     "a stone stair climbing into candlelight",
                                     "an iron-bound gothic door under a lantern",
                                     "candles burning on a dark altar",
                                     "a white carnival mask floating in darkness",
                                     "a bell tower against the night sky"};
    // Padded to two digits, so these run from IMG01.JPG to IMG09.JPG. The files are square
    // although the slides are described as 3:4.
    for (int n = 1; n <= 9; ++n)
        b.add(numbered("IMG%02d.JPG", n), Kind::Slide, 512, 512, paintSlide,
              std::string("portrait 3:4 slide: ") + kSlides[n - 1], n)
            .quality = 90;

    for (int n = 1; n <= 9; ++n)
        b.add(numbered("MATRIXCHR%d.JPG", n), Kind::MatrixGlyph, 64, 64, paintMatrixGlyph,
              "a bright green code glyph on black", n)
            .quality = 92;
    // Both halves use one painter and differ by index, 1 for the left and 2 for the right. They
    // must be changed as a pair, or the gears no longer meet at the cut.
    b.add("MATRIXGFX1.JPG", Kind::MatrixPanel, 512, 512, paintMatrixPanel,
          "the left half of one green picture: code, a wireframe machine, gears across the cut", 1);
    b.add("MATRIXGFX2.JPG", Kind::MatrixPanel, 512, 512, paintMatrixPanel,
          "the right half of that picture: gears, a circuit and listings", 2);

    // The six lens pictures share paintLens and are told apart by index. The first is LENS.JPG,
    // without a number, so index 1 has no digit in its name.
    b.add("LENS.JPG", Kind::Lens, 128, 128, paintLens, "lens-flare ring", 1);
    {
        // Added by the hundred at one point: written losslessly enough that
        // no ringing lifts the black around the core above the 5-6-5 step.
        Entry& e = b.add("LENS2.JPG", Kind::Lens, 128, 128, paintLens,
                         "a small hot white core, black beyond a tenth of the texture (progress "
                         "slot and sprite)",
                         2);
        // One component leaves no colour error from chroma, and quality 100 brings libjpeg's
        // quantiser steps down to 1, its finest setting.
        e.grey = true;
        e.quality = 100;
    }
    b.add("LENS3.JPG", Kind::Lens, 128, 128, paintLens, "a bright disc with soft falloff", 3);
    b.add("LENS4.JPG", Kind::Lens, 128, 128, paintLens, "lens-flare hexagon", 4);
    b.add("LENS5.JPG", Kind::Lens, 128, 128, paintLens, "lens-flare starburst", 5);
    b.add("LENS6.JPG", Kind::Lens, 128, 128, paintLens, "a soft halo over a progress slot", 6);

    // The four overlays are stored square at 512 x 512, while their descriptions speak of a
    // portrait 2:3 shape.
    b.add("LAYER1.JPG", Kind::Layer, 512, 512, paintOverlayLayer,
          "portrait 2:3 overlay: a great moon with drifting cloud", 1);
    b.add("LAYER2.JPG", Kind::Layer, 512, 512, paintOverlayLayer,
          "portrait 2:3 overlay: a pale face with closed eyes", 2);
    b.add("LAYER3.JPG", Kind::Layer, 512, 512, paintOverlayLayer,
          "portrait 2:3 overlay: an engraved title plate", 3);
    b.add("LAYER4.JPG", Kind::Layer, 512, 512, paintOverlayLayer,
          "portrait 2:3 overlay: the architect's drawing of a cathedral front", 4);

    // kTombstones must hold at least 23 rows, one per stone of the crypt scene; stone n takes row
    // n - 1. The name and dates from that row go into the description.
    for (int n = 1; n <= 23; ++n) {
        const TombstoneText& t = kTombstones[n - 1];
        // Full chroma is set on top of the quality of 88 from texture, so the encoder does not
        // halve the colour resolution around the engraved letters.
        b.texture(numbered("TOMBE%02d.JPG", n), Kind::Tombstone, paintTombstone,
                  std::string("engraved tombstone face: ") + t.name + ", " + t.dates, n)
            .fullChroma = true;
    }

    // Each row holds a file name and its description. The painter's index is the row number
    // counted from 1, so the order matters: VILL_ROOF01.JPG is 14 and VILL_ROAD01.JPG is 17. A row
    // inserted in the middle would renumber all those after it; a new one belongs at the end,
    // together with a larger array size and loop bound.
    static const char* kCity[25][2] = {
        {"VILL_FACADE01.JPG", "stone town-house front, four floors of windows, some lit amber"},
        {"VILL_FACADE02.JPG", "brick front with lit windows"},
        {"VILL_FACADE03.JPG", "plastered front with shutters, few windows lit"},
        {"VILL_FACADE04.JPG", "gothic front with pointed windows"},
        {"VILL_FACADE05.JPG", "dark apartment block, grid of cold-lit windows"},
        {"VILL_FACADE06.JPG", "half-timbered front with warm windows"},
        {"VILL_SHOP01.JPG", "café front with awning and lit window"},
        {"VILL_SHOP02.JPG", "bakery front with a lit display"},
        {"VILL_SHOP03.JPG", "pharmacy front with a green cross"},
        {"VILL_SHOP04.JPG", "closed shop, rolled-down shutter"},
        {"VILL_NEON01.JPG", "red neon sign HOTEL on a dark wall"},
        {"VILL_NEON02.JPG", "blue and pink neon sign BAR"},
        {"VILL_NEON03.JPG", "green neon sign CINEMA"},
        {"VILL_ROOF01.JPG", "slate roof tiles"},
        {"VILL_ROOF02.JPG", "clay roof tiles"},
        {"VILL_ROOF03.JPG", "zinc roof with seams"},
        {"VILL_ROAD01.JPG", "asphalt road with a dashed centre line (line along v)"},
        {"VILL_ROAD02.JPG", "asphalt road with a pedestrian crossing"},
        {"VILL_ROAD03.JPG", "wet asphalt with sodium-light reflections"},
        {"VILL_PAVEMENT01.JPG", "pavement slabs with a kerb along one edge (u = 0)"},
        {"VILL_PAVEMENT02.JPG", "cobblestones"},
        {"VILL_WALL01.JPG", "blank side wall with torn posters"},
        {"VILL_STATUE01.JPG", "weathered statue stone streaked with verdigris"},
        {"VILL_SKY01.JPG", "night sky with stars and clouds (backdrop)"},
        {"VILL_PLACE01.JPG", "paving of the square in fan-shaped rows"},
    };
    for (int i = 0; i < 25; ++i)
        b.texture(kCity[i][0], Kind::CityTexture, paintCityTexture, kCity[i][1], i + 1);

    // Built like the city table, with row order giving the index; CIM_COLUMN01.JPG, for instance,
    // is 6.
    static const char* kCemetery[8][2] = {
        {"CIM_WALL01.JPG", "vault wall of large dressed stone blocks"},
        {"CIM_WALL02.JPG", "ossuary wall of stacked skulls and bones"},
        {"CIM_FLOOR01.JPG", "worn floor slabs"},
        {"CIM_FLOOR02.JPG", "black and white floor tiles, worn"},
        {"CIM_CEILING01.JPG", "vault ceiling with ribs and a boss"},
        {"CIM_COLUMN01.JPG", "fluted column stone (wraps around u)"},
        {"CIM_TOMB01.JPG", "carved side of a sarcophagus"},
        {"CIM_DOOR01.JPG", "iron-bound crypt door"},
    };
    for (int i = 0; i < 8; ++i)
        b.texture(kCemetery[i][0], Kind::CemeteryTexture, paintCemeteryTexture, kCemetery[i][1],
                  i + 1);

    // Numbered by row again, from 1 for CAV_ROCK01.JPG to 4 for CAV_MOSS01.JPG.
    static const char* kCave[4][2] = {
        {"CAV_ROCK01.JPG", "cave rock"},
        {"CAV_WETROCK01.JPG", "wet cave rock with glistening streaks"},
        {"CAV_CRYSTAL01.JPG", "blue-violet crystal facets"},
        {"CAV_MOSS01.JPG", "rock with moss"},
    };
    for (int i = 0; i < 4; ++i)
        b.texture(kCave[i][0], Kind::CaveTexture, paintCaveTexture, kCave[i][1], i + 1);

    // With so few textures the indices are written out here and in the car entries below, so
    // moving a line does not renumber the others.
    b.texture("TOUR_BRICK.JPG", Kind::TowerTexture, paintTowerTexture,
              "tower masonry: big moonlit stone courses with deep joints", 1);
    b.texture("TOUR_STONE.JPG", Kind::TowerTexture, paintTowerTexture,
              "tower dressed stone courses", 2);
    b.texture("TOUR_ROOF.JPG", Kind::TowerTexture, paintTowerTexture,
              "tower roof of dark scale slates", 3);

    b.texture("VOIT_CAR01.JPG", Kind::CarTexture, paintCarTexture,
              "car body: deep red paint, windows band, lights", 1);
    b.texture("VOIT_TAXI01.JPG", Kind::CarTexture, paintCarTexture,
              "taxi body: yellow with a checker band and roof sign", 2);
    b.texture("VOIT_POLICE01.JPG", Kind::CarTexture, paintCarTexture,
              "police body: white and blue with POLICE lettering", 3);

    // Each logo has a painter of its own and leaves index at 0. Full chroma keeps the edges of the
    // lettering from smearing where colour meets black.
    b.add("LOGOQUILLMARA.JPG", Kind::Logo, 512, 512, paintTitleLogo,
          "the title QUILLMARA cut in bright silver capitals on black, for a quad 10:9 on screen")
        .fullChroma = true;
    b.add("LOGOVARKO.JPG", Kind::Logo, 512, 512, paintGroupLogo,
          "the group name VARKO cut in moonlit stone on black, in the top-left part in view")
        .fullChroma = true;
    b.add("LOGOVARKODEBUT.JPG", Kind::Logo, 512, 512, paintIntroLogo,
          "the group name VARKO cut white with amber edges on black, for the intro")
        .fullChroma = true;

    // The masks carry brightness only, so they are stored as grey files with one component.
    b.add("MASK1.JPG", Kind::Mask, 256, 256, paintIris,
          "an iris: a dim seven-bladed opening, black around")
        .grey = true;
    b.add("MASK2.JPG", Kind::Mask, 256, 256, paintBurst, "a radial burst flash").grey = true;
    b.add("MASKSCROLL.JPG", Kind::Mask, 256, 256, paintScrollMask,
          "black at top and bottom fading to white in the middle")
        .grey = true;

    // This height map and the next belong together: the second is described as the inverse of the
    // first, moved by two pixels. A change to the relief has to reach both painters, or the two no
    // longer match.
    b.add("BUMP-SHIFTED.JPG", Kind::BumpMap, 256, 256, paintBump,
          "grey relief height map: water swell, wave crests and ripple rings")
        .grey = true;
    b.add("BUMP-INVERTED-SHIFTED.JPG", Kind::BumpMap, 256, 256, paintBumpInverted,
          "the relief's inverse shifted by two pixels")
        .grey = true;

    // One painter serves both maps; index 1 is the cool version and index 2 the warm one.
    b.add("ENVMAP.JPG", Kind::EnvironmentMap, 256, 256, paintEnvironment,
          "cool chrome sphere map: moonlit sky, horizon, highlights", 1);
    b.add("ENVMAP2.JPG", Kind::EnvironmentMap, 256, 256, paintEnvironment,
          "warm chrome sphere map: sodium-lit sky, horizon, highlights", 2);

    b.add("ISLOADINGSCREEN256.JPG", Kind::LoadingScreen, 256, 256, paintLoadingScreen,
          "QUILLMARA and VARKO on a dark card, lower tenth dark for the bar")
        .fullChroma = true;

    // Singles the scenes load by name.
    b.add("BLANC.JPG", Kind::Single, 64, 64, paintWhite, "pure white").quality = 100;
    // Shown about 3.2 times enlarged: 1024 texels, finer quantisation and full
    // colour keep the stones and the windows crisp.
    {
        Entry& e = b.add("CHATEAU.JPG", Kind::Single, 1024, 1024, paintChateau,
                         "a château on a rock under a moonlit sky, tall for an upward pan", 1);
        e.quality = 95;
        e.fullChroma = true;
    }
    {
        // Uses the same painter and size as CHATEAU.JPG, with index 2. The file has one component,
        // so fullChroma would have no effect and is left alone.
        Entry& e = b.add("CHATEAUNB.JPG", Kind::Single, 1024, 1024, paintChateau,
                         "the château in black and white", 2);
        e.grey = true;
        e.quality = 95;
    }
    b.add("CREATURE1MEDIUM.JPG", Kind::Single, 512, 512, paintCreature,
          "a horned creature with glowing eyes and claws emerging from darkness", 1);
    // The grey flag makes the conversion in paintEntry; index 2 tells this entry from the colour
    // version above.
    b.add("CREATURE1MEDIUMNB.JPG", Kind::Single, 512, 512, paintCreature,
          "the creature in black and white", 2)
        .grey = true;
    b.add("EAU.JPG", Kind::Single, 256, 256, paintWater, "blue-green water with caustics");
    b.add("ENDGFX.JPG", Kind::Single, 512, 512, paintEndCard,
          "the closing card: 'the end' and the logo, 2:3")
        .fullChroma = true;
    b.add("FILLECREDITSALL.JPG", Kind::Single, 512, 512, paintCreditsArt,
          "a girl's portrait in silhouette against a dim moon, 4:5, black at its edges");
    {
        // 1024 texels across, so the 640 pixels of the screen show about 512 of them.
        Entry& e = b.add("FILLECREDITSTXT.JPG", Kind::Single, 1024, 1024, paintCreditsText,
                         "the credits page, white lines on black, repeating vertically");
        // Together with the two château pictures this is one of the 1024 x 1024 entries, which
        // generateAll starts first because they have the largest area.
        e.grey = true;
        e.quality = 92;
    }
    b.add("FONDBOULEDISTO.JPG", Kind::Single, 512, 512, paintSphereBackdrop,
          "a colourful distorted interference backdrop");
    b.add("FONDDEBUT.JPG", Kind::Single, 512, 512, paintIntroBackdrop,
          "a dark blue and amber nebular swirl");
    b.add("GARGOUILLE.JPG", Kind::Single, 512, 512, paintGargoyle,
          "a stone gargoyle on a ledge, on black, for a 2:3 quad that shows 8:9");
    // The one picture in the manifest that is not square: 256 wide and 64 high. paintEntry
    // compares both sides, so a painter that swapped them would be rejected.
    b.add("LIGHT.JPG", Kind::Single, 256, 64, paintLightStreak,
          "a horizontal light streak, bright core fading to black at both ends");
    // Goes through texture although its kind is Single, to get the material flag and quality 88.
    // It has its own painter, so the index is 0.
    b.texture("METAMAPS.JPG", Kind::Single, paintMetaMaps,
              "molten metal marbling for the solid sphere", 0);

    // Further singles: textures for the scene files' materials...
    static const char* kExtraMaterials[10][2] = {
        {"FANTOME.JPG", "ghost's shroud: pale folds with dark creases, dark towards the hem"},
        {"CIEL.JPG", "night sky with stars, clouds and moonlight (backdrop)"},
        {"LUNE.JPG", "the full moon's face"},
        {"VITRAIL.JPG", "leaded lancet window glowing warm with candlelight from within"},
        {"GRILLE.JPG", "wrought-iron railing against black"},
        {"TERRE.JPG", "graveyard earth with dead leaves"},
        {"BOIS.JPG", "dark oak planks"},
        {"MARBRE.JPG", "black veined marble"},
        {"BRONZE.JPG", "bronze with verdigris"},
        {"ECORCE.JPG", "bark of an old tree"},
    };
    // These take indices 1 to 10 of paintExtra, in row order.
    for (int i = 0; i < 10; ++i)
        b.texture(kExtraMaterials[i][0], Kind::Single, paintExtra, kExtraMaterials[i][1], i + 1);
    // ...and sprites for lens-flare and trail lights.
    static const char* kSprites[9][2] = {
        {"FLAMME.JPG", "a candle flame sprite on black"},
        {"FUMEE.JPG", "a soft smoke puff on black"},
        {"CORBEAU.JPG", "a flying raven, moonlit edge, on black"},
        {"CHAUVESOURIS.JPG", "a bat with spread wings, on black"},
        {"ETOILE.JPG", "a four-pointed twinkling star"},
        {"BRUME.JPG", "a band of drifting mist"},
        {"TOILE.JPG", "a dewy spider's web"},
        {"ECLAIR.JPG", "a forked lightning bolt"},
        {"CRANE.JPG", "a skull lit from above"},
    };
    // The sprites continue the numbering of the same painter: FLAMME.JPG is 11 and CRANE.JPG is
    // 19. If the table of materials above grows, this start value has to move with it. They use
    // add, not texture, and so are not marked as materials.
    for (int i = 0; i < 9; ++i)
        b.add(kSprites[i][0], Kind::Single, 128, 128, paintExtra, kSprites[i][1], 11 + i);

    // findEntry's binary search needs this order, and manifest.txt inherits it. The comparison
    // goes by character code, where '.' precedes digits and digits precede letters: PIC1.JPG,
    // PIC10.JPG, PIC2.JPG.
    std::sort(b.list.begin(), b.list.end(),
              [](const Entry& x, const Entry& y) { return x.name < y.name; });
    return b.list;
}

}  // namespace

const std::vector<Entry>& manifest() {
    // Built on the first call; C++ guarantees that this happens once even if threads arrive
    // together. The list is const afterwards, so pointers to its entries, such as those in
    // generateAll's order and findEntry's result, stay valid while the program runs.
    static const std::vector<Entry> list = build();
    return list;
}

// Accepts a path or a name in any letter case, because storeName brings it to the manifest's
// spelling first. The caller gets a pointer into the shared list, which it must not free, or null
// if there is no such entry.
const Entry* findEntry(std::string_view name) {
    const std::string key = storeName(name);
    const auto& list = manifest();
    auto it = std::lower_bound(list.begin(), list.end(), key,
                               [](const Entry& e, const std::string& k) { return e.name < k; });
    // lower_bound gives the first entry that is not less than the key, which need not be equal to
    // it. Looking for PIC19.JPG lands on PIC2.JPG, and this comparison turns that into null.
    if (it != list.end() && it->name == key) return &*it;
    return nullptr;
}

}  // namespace assetgen
