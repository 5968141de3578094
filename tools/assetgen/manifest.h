#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/assetgen/image.h"

namespace assetgen {

// What a data file is, grouped as the program's loaders see them.
enum class Kind {
    Scene,            // an MDL scene file
    Glyph,            // bitmap-font letter FONTE2nn / FONTE1255
    Picture,          // PIC1..PIC18, the cycling vignettes
    Slide,            // IMG01..IMG09, the slide show
    MatrixGlyph,      // MATRIXCHR1..9
    MatrixPanel,      // MATRIXGFX1..2
    Lens,             // LENS, LENS2..LENS6
    Layer,            // LAYER1..4, the night-city overlays
    Tombstone,        // the engraved stones of the crypt
    CityTexture,      // VILL_
    CemeteryTexture,  // CIM_
    CaveTexture,      // CAV_
    TowerTexture,     // TOUR
    CarTexture,       // VOIT_
    Logo,             // LOGOQUILLMARA, LOGOVARKO, LOGOVARKODEBUT
    Mask,             // MASK1, MASK2, MASKSCROLL
    BumpMap,          // BUMP-SHIFTED, BUMP-INVERTED-SHIFTED
    EnvironmentMap,   // ENVMAP, ENVMAP2
    LoadingScreen,    // ISLOADINGSCREEN256
    Single,           // every other single picture
};
std::string_view kindName(Kind kind);

struct Entry;
using Painter = Image (*)(const Entry&);

struct Entry {
    std::string name;  // the data file's name (upper case, with extension)
    Kind kind = Kind::Single;
    int width = 0;  // pixels; 0 for scene files
    int height = 0;
    bool material = false;  // a texture map meant for the scene files' materials
    std::string depicts;
    int quality = 90;   // JPEG quality
    bool grey = false;  // written as a one-component JPEG
    bool fullChroma = false;
    Painter paint = nullptr;  // null for scene files
    int index = 0;            // number within its series (glyph index, picture number...)
};

// Every data file of the program: 6 scene files and 223 JPEG pictures.
const std::vector<Entry>& manifest();
// Case-insensitive lookup, as the program's data store does it.
const Entry* findEntry(std::string_view name);
// The file name as the data store keys it: upper case, directories removed.
std::string storeName(std::string_view loadedName);

}  // namespace assetgen
