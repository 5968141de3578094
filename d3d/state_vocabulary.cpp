/*
 * Gives the text for device states and their values, looked up in constant tables that the device
 * checks share. Each table is indexed directly by the state's enumeration value, so an entry's
 * position ties it to its state. An entry pairs the state's name with a way to read its value, and
 * for an enumerated state it also refers to one of the name arrays, which several states may
 * share. The name functions go through the bounds-checked lookups of the header and fall back to
 * family and number when those return null.
 */
#include "d3d/state_vocabulary.h"

#include <cstdio>
#include <iterator>

namespace qm {

namespace {

// The names of a contiguous run of values, first to last.
const char* const kBlend[] = {
    "D3DBLEND_ZERO",      "D3DBLEND_ONE",         "D3DBLEND_SRCCOLOR",  "D3DBLEND_INVSRCCOLOR",
    "D3DBLEND_SRCALPHA",  "D3DBLEND_INVSRCALPHA", "D3DBLEND_DESTALPHA", "D3DBLEND_INVDESTALPHA",
    "D3DBLEND_DESTCOLOR", "D3DBLEND_INVDESTCOLOR"};
// The position in the array stands for the value, so a name inserted or moved here shifts the
// meaning of those after it.
const char* const kCull[] = {"D3DCULL_NONE", "D3DCULL_CW", "D3DCULL_CCW"};
const char* const kCompare[] = {"D3DCMP_NEVER",        "D3DCMP_LESS",    "D3DCMP_EQUAL",
                                "D3DCMP_LESSEQUAL",    "D3DCMP_GREATER", "D3DCMP_NOTEQUAL",
                                "D3DCMP_GREATEREQUAL", "D3DCMP_ALWAYS"};
const char* const kShade[] = {"D3DSHADE_FLAT", "D3DSHADE_GOURAUD", "D3DSHADE_PHONG"};
const char* const kFog[] = {"D3DFOG_NONE", "D3DFOG_EXP", "D3DFOG_EXP2", "D3DFOG_LINEAR"};
const char* const kAntialias[] = {"D3DANTIALIAS_NONE", "D3DANTIALIAS_SORTDEPENDENT",
                                  "D3DANTIALIAS_SORTINDEPENDENT"};
const char* const kTextureOp[] = {"D3DTOP_DISABLE",  "D3DTOP_SELECTARG1", "D3DTOP_SELECTARG2",
                                  "D3DTOP_MODULATE", "D3DTOP_MODULATE2X", "D3DTOP_MODULATE4X",
                                  "D3DTOP_ADD"};
const char* const kArgument[] = {"D3DTA_DIFFUSE", "D3DTA_CURRENT", "D3DTA_TEXTURE"};
const char* const kAddress[] = {"D3DTADDRESS_WRAP", "D3DTADDRESS_MIRROR", "D3DTADDRESS_CLAMP"};
const char* const kMagFilter[] = {"D3DTFG_POINT", "D3DTFG_LINEAR"};
const char* const kMinFilter[] = {"D3DTFN_POINT", "D3DTFN_LINEAR"};
const char* const kMipFilter[] = {"D3DTFP_NONE", "D3DTFP_POINT", "D3DTFP_LINEAR"};
const char* const kCoordinateSet[] = {"0", "1"};  // one set per texture stage
// A further texture stage stops the build here until its coordinate set has a name; without that,
// accepts() would refuse the new index.
static_assert(std::size(kCoordinateSet) == kTextureStages);

// N is deduced from the array, so count cannot disagree with the names. The caller must still pass
// the value that names[0] stands for.
template <size_t N>
constexpr StateVocabulary named(const char* name, uint32_t first, const char* const (&names)[N]) {
    return {name, StateValueKind::Named, first, uint32_t(N), names};
}
// Leaves first, count and names at their defaults, which are not read because accepts() takes any
// value of a kind other than Named.
constexpr StateVocabulary plain(const char* name, StateValueKind kind) {
    return {name, kind};
}

using enum StateValueKind;

}  // namespace

// Entries must keep the order of D3DRENDERSTATETYPE. Two swapped entries would still compile, but
// each state would then be checked and printed as the other.
const StateVocabulary kRenderStateVocabulary[] = {
    named("D3DRENDERSTATE_ANTIALIAS", D3DANTIALIAS_NONE, kAntialias),
    plain("D3DRENDERSTATE_TEXTUREPERSPECTIVE", Boolean),
    plain("D3DRENDERSTATE_ZENABLE", Boolean),
    named("D3DRENDERSTATE_SHADEMODE", D3DSHADE_FLAT, kShade),
    plain("D3DRENDERSTATE_ZWRITEENABLE", Boolean),
    named("D3DRENDERSTATE_SRCBLEND", D3DBLEND_ZERO, kBlend),
    named("D3DRENDERSTATE_DESTBLEND", D3DBLEND_ZERO, kBlend),
    named("D3DRENDERSTATE_CULLMODE", D3DCULL_NONE, kCull),
    named("D3DRENDERSTATE_ZFUNC", D3DCMP_NEVER, kCompare),
    plain("D3DRENDERSTATE_DITHERENABLE", Boolean),
    plain("D3DRENDERSTATE_ALPHABLENDENABLE", Boolean),
    plain("D3DRENDERSTATE_FOGENABLE", Boolean),
    plain("D3DRENDERSTATE_SPECULARENABLE", Boolean),
    plain("D3DRENDERSTATE_SUBPIXEL", Boolean),
    plain("D3DRENDERSTATE_SUBPIXELX", Boolean),
    plain("D3DRENDERSTATE_FOGCOLOR", Colour),
    named("D3DRENDERSTATE_FOGTABLEMODE", D3DFOG_NONE, kFog),
    plain("D3DRENDERSTATE_FOGTABLESTART", Float),
    plain("D3DRENDERSTATE_FOGTABLEEND", Float),
    plain("D3DRENDERSTATE_FOGTABLEDENSITY", Float),
    plain("D3DRENDERSTATE_EDGEANTIALIAS", Boolean),
    plain("D3DRENDERSTATE_COLORKEYENABLE", Boolean),
    plain("D3DRENDERSTATE_RANGEFOGENABLE", Boolean),
};

const StateVocabulary kLightStateVocabulary[] = {
    plain("D3DLIGHTSTATE_MATERIAL", Number),
    plain("D3DLIGHTSTATE_AMBIENT", Colour),
    named("D3DLIGHTSTATE_FOGMODE", D3DFOG_NONE, kFog),
    plain("D3DLIGHTSTATE_FOGSTART", Float),
    plain("D3DLIGHTSTATE_FOGEND", Float),
    plain("D3DLIGHTSTATE_FOGDENSITY", Float),
};

// TEXCOORDINDEX counts from a literal 0 because its values are plain set indices, so it accepts 0
// and 1 only.
const StateVocabulary kStageStateVocabulary[] = {
    named("D3DTSS_COLOROP", D3DTOP_DISABLE, kTextureOp),
    named("D3DTSS_COLORARG1", D3DTA_DIFFUSE, kArgument),
    named("D3DTSS_COLORARG2", D3DTA_DIFFUSE, kArgument),
    named("D3DTSS_ALPHAOP", D3DTOP_DISABLE, kTextureOp),
    named("D3DTSS_ALPHAARG1", D3DTA_DIFFUSE, kArgument),
    named("D3DTSS_ALPHAARG2", D3DTA_DIFFUSE, kArgument),
    named("D3DTSS_TEXCOORDINDEX", 0, kCoordinateSet),
    named("D3DTSS_ADDRESS", D3DTADDRESS_WRAP, kAddress),
    named("D3DTSS_MAGFILTER", D3DTFG_POINT, kMagFilter),
    named("D3DTSS_MINFILTER", D3DTFN_POINT, kMinFilter),
    named("D3DTSS_MIPFILTER", D3DTFP_NONE, kMipFilter),
};

namespace {

std::string outside(const char* family, uint32_t value) {
    return std::string(family) + " " + std::to_string(value);
}

}  // namespace

// For a source blend of 2, first is 1, so names[1] gives "D3DBLEND_ONE".
std::string StateVocabulary::valueText(uint32_t value) const {
    char text[32];
    switch (kind) {
        case Boolean:
            // A value other than 0 or 1 prints as its number, so the text still shows exactly what
            // was set.
            return value == 0 ? "FALSE" : value == 1 ? "TRUE" : std::to_string(value);
        case Float:
            // %g keeps six significant digits, so two floats that differ only beyond those print
            // alike.
            std::snprintf(text, sizeof text, "%g", double(bitsFloat(value)));
            return text;
        case Colour:
            // Padding to eight digits keeps a zero alpha visible: 0x00FF0000 rather than 0xFF0000.
            std::snprintf(text, sizeof text, "0x%08X", unsigned(value));
            return text;
        case Named:
            // The test must come before the indexing. The subtraction is unsigned, so a value
            // below first wraps to a huge number and is refused too: 0 with first 1 becomes
            // 4294967295.
            if (accepts(value)) return names[value - first];
            return std::to_string(value) + " (not a value of " + name + ")";
        case Number:
            break;
    }
    return std::to_string(value);
}

std::string renderStateName(D3DRENDERSTATETYPE state) {
    const auto* v = renderStateVocabulary(state);
    // The other branch is a std::string, so the name is converted to one and the caller gets its
    // own copy.
    return v ? v->name : outside("render state", state);
}

std::string lightStateName(D3DLIGHTSTATETYPE state) {
    const auto* v = lightStateVocabulary(state);
    return v ? v->name : outside("light state", state);
}

std::string stageStateName(D3DTEXTURESTAGESTATETYPE state) {
    const auto* v = stageStateVocabulary(state);
    return v ? v->name : outside("texture stage state", state);
}

const char* transformName(D3DTRANSFORMSTATETYPE type) {
    static const char* const names[] = {"D3DTRANSFORMSTATE_WORLD", "D3DTRANSFORMSTATE_VIEW",
                                        "D3DTRANSFORMSTATE_PROJECTION"};
    // Pins both ends of the run, since the lookup below relies on type - 1 being the array index.
    static_assert(D3DTRANSFORMSTATE_WORLD == 1 && D3DTRANSFORMSTATE_PROJECTION == 3);
    // Type 0 wraps round in unsigned arithmetic and fails the same single test as 4 does. The
    // fallback is a fixed literal without the number, so the returned pointer stays valid and
    // needs no freeing.
    return type - 1u < std::size(names) ? names[type - 1] : "a transform outside the three";
}

}  // namespace qm
