// Types, states and constants of the 3D device layer. The program talks to its
// device in the vocabulary of a 1998 fixed-function pipeline: render states,
// texture-stage states, light states, flexible vertex formats and 16-bit
// surfaces. The names are the program's; the numbers are ours, except the
// vertex-format bits, which the program writes as literals (0x2C2).
#pragma once

#include <cstdint>
#include <cstring>

namespace qm {

using HRESULT = int32_t;
using D3DCOLOR = uint32_t;  // 0xAARRGGBB, blue in the low byte
using COLORREF = uint32_t;  // 0x00BBGGRR, as a device context takes it

// Success is zero in both families, while the error codes in d3d_results.h are negative.
constexpr HRESULT D3D_OK = 0;
constexpr HRESULT DD_OK = 0;
// A real COLORREF has a zero top byte, so this value cannot be mistaken for a colour.
constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;

// Floating-point state values travel as the bits of the float.
inline uint32_t floatBits(float f) {
    // Copying the bytes keeps the exact bit pattern, where a cast would convert the value: 1.0f
    // becomes 0x3F800000, not 1.
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}
inline float bitsFloat(uint32_t u) {
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

// The channels are not masked, so each must be 0 to 255 or it spills into its neighbour. (255,
// 128, 0) gives 0x00FF8000; note that alpha is 0 unless it is passed.
inline D3DCOLOR rgbaColor(uint32_t r, uint32_t g, uint32_t b, uint32_t a = 0) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// ---------------------------------------------------------------- geometry

struct D3DVECTOR {
    float x, y, z;
};

struct D3DCOLORVALUE {
    float r, g, b, a;
};

// Row-major, row vectors multiplied on the left: v' = v * M.
struct D3DMATRIX {
    float _11, _12, _13, _14;
    float _21, _22, _23, _24;
    float _31, _32, _33, _34;
    float _41, _42, _43, _44;

    // Row and column count from 0, and the sixteen floats must stay in this order: (3, 0) is index
    // 12, which is _41, the x translation for row vectors.
    float& operator()(int row, int col) { return (&_11)[row * 4 + col]; }
    float operator()(int row, int col) const { return (&_11)[row * 4 + col]; }
    // Compares element by element and exactly: 0 equals -0, and a matrix holding a NaN is not
    // equal even to itself.
    bool operator==(const D3DMATRIX&) const = default;

    static D3DMATRIX identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }
};

struct D3DRECT {
    int32_t x1, y1, x2, y2;
};

// ---------------------------------------------------------------- vertices

enum : uint32_t {
    D3DFVF_XYZ = 0x002,
    D3DFVF_NORMAL = 0x010,
    D3DFVF_RESERVED1 = 0x020,
    D3DFVF_DIFFUSE = 0x040,
    D3DFVF_SPECULAR = 0x080,
    D3DFVF_TEX1 = 0x100,
    D3DFVF_TEX2 = 0x200,
    // The texture count is a number in bits 8 to 11, not a set of flags: TEX1 | TEX2 would mean
    // three coordinate sets.
    D3DFVF_TEXCOUNT_MASK = 0xF00,
    D3DFVF_TEXCOUNT_SHIFT = 8,
    // Comes to 0x112, the layout of D3DVERTEX.
    D3DFVF_VERTEX = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1,
    // Comes to 0x1E2, the layout of D3DLVERTEX; RESERVED1 accounts for its unused word after the
    // position.
    D3DFVF_LVERTEX = D3DFVF_XYZ | D3DFVF_RESERVED1 | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1,
};

// The plain lit vertex: the device lights it with the material and the light.
struct D3DVERTEX {
    // In these vertex structs the members stand in the order of the format bits: position, normal,
    // reserved word, colours, then texture coordinates. Moving one would break the match with the
    // format.
    float x, y, z;
    float nx, ny, nz;
    float tu, tv;
};

// The pre-lit vertex: colours used as given.
struct D3DLVERTEX {
    float x, y, z;
    uint32_t reserved;
    D3DCOLOR color;
    D3DCOLOR specular;
    float tu, tv;
};

// D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX2 (0x2C2): the scene
// engine's vertex, the grid buffers' and the overlay quad's.
struct D3DCOLORTEX2VERTEX {
    float x, y, z;
    D3DCOLOR diffuse;
    D3DCOLOR specular;
    float tu1, tv1;
    float tu2, tv2;
};
// Comes to 0x2C2. The colours are given and there is no normal to light with.
constexpr uint32_t D3DFVF_COLORTEX2 = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX2;

// D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX2: lit, two coordinate sets.
struct D3DNORMALTEX2VERTEX {
    float x, y, z;
    float nx, ny, nz;
    float tu1, tv1;
    float tu2, tv2;
};
// Comes to 0x212.
constexpr uint32_t D3DFVF_NORMALTEX2 = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX2;

// Each size must equal what fvfStride gives for the matching format, for example 12 + 4 + 4 + 16 =
// 36 for 0x2C2. Padding or an added member stops the build here.
static_assert(sizeof(D3DVERTEX) == 32);
static_assert(sizeof(D3DLVERTEX) == 32);
static_assert(sizeof(D3DCOLORTEX2VERTEX) == 36);
static_assert(sizeof(D3DNORMALTEX2VERTEX) == 40);

// Bytes per vertex of a flexible vertex format.
inline uint32_t fvfStride(uint32_t fvf) {
    // Adds up the parts whose bits are set and ignores unknown bits. 0x112 gives 12 + 12 + 8 = 32.
    uint32_t size = 0;
    if (fvf & D3DFVF_XYZ) size += 12;
    if (fvf & D3DFVF_NORMAL) size += 12;
    if (fvf & D3DFVF_RESERVED1) size += 4;
    if (fvf & D3DFVF_DIFFUSE) size += 4;
    if (fvf & D3DFVF_SPECULAR) size += 4;
    // Each coordinate set is two floats, 8 bytes: 0x200 gives a count of 2 and 16 bytes.
    size += ((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT) * 8;
    return size;
}

// For n triangles a list takes 3n vertices, a strip or a fan n + 2: two triangles need 6 or 4.
enum D3DPRIMITIVETYPE : uint32_t {
    D3DPT_POINTLIST = 1,
    D3DPT_LINELIST = 2,
    D3DPT_LINESTRIP = 3,
    D3DPT_TRIANGLELIST = 4,
    D3DPT_TRIANGLESTRIP = 5,
    D3DPT_TRIANGLEFAN = 6,
};

// Draw flags.
enum : uint32_t {
    D3DDP_WAIT = 0x0001,
    D3DDP_DONOTLIGHT = 0x0010,
};

// ---------------------------------------------------------------- states

enum D3DTRANSFORMSTATETYPE : uint32_t {
    D3DTRANSFORMSTATE_WORLD = 1,
    D3DTRANSFORMSTATE_VIEW = 2,
    D3DTRANSFORMSTATE_PROJECTION = 3,
};

// Numbered from 0 without gaps, so a state can index an array of D3DRENDERSTATE_COUNT entries. New
// states go before the count.
enum D3DRENDERSTATETYPE : uint32_t {
    D3DRENDERSTATE_ANTIALIAS,
    D3DRENDERSTATE_TEXTUREPERSPECTIVE,
    D3DRENDERSTATE_ZENABLE,
    D3DRENDERSTATE_SHADEMODE,
    D3DRENDERSTATE_ZWRITEENABLE,
    D3DRENDERSTATE_SRCBLEND,
    D3DRENDERSTATE_DESTBLEND,
    D3DRENDERSTATE_CULLMODE,
    D3DRENDERSTATE_ZFUNC,
    D3DRENDERSTATE_DITHERENABLE,
    D3DRENDERSTATE_ALPHABLENDENABLE,
    D3DRENDERSTATE_FOGENABLE,
    D3DRENDERSTATE_SPECULARENABLE,
    D3DRENDERSTATE_SUBPIXEL,
    D3DRENDERSTATE_SUBPIXELX,
    D3DRENDERSTATE_FOGCOLOR,
    D3DRENDERSTATE_FOGTABLEMODE,
    // Pass these through floatBits: a plain integer would be read as the bits of a tiny float.
    D3DRENDERSTATE_FOGTABLESTART,  // float bits
    D3DRENDERSTATE_FOGTABLEEND,    // float bits
    D3DRENDERSTATE_FOGTABLEDENSITY,
    D3DRENDERSTATE_EDGEANTIALIAS,
    D3DRENDERSTATE_COLORKEYENABLE,
    D3DRENDERSTATE_RANGEFOGENABLE,
    D3DRENDERSTATE_COUNT
};

// These numbers overlap those of the render states, so the two kinds need separate storage.
enum D3DLIGHTSTATETYPE : uint32_t {
    D3DLIGHTSTATE_MATERIAL,
    D3DLIGHTSTATE_AMBIENT,
    D3DLIGHTSTATE_FOGMODE,
    D3DLIGHTSTATE_FOGSTART,    // float bits
    D3DLIGHTSTATE_FOGEND,      // float bits
    D3DLIGHTSTATE_FOGDENSITY,  // float bits
    D3DLIGHTSTATE_COUNT
};

enum D3DTEXTURESTAGESTATETYPE : uint32_t {
    D3DTSS_COLOROP,
    D3DTSS_COLORARG1,
    D3DTSS_COLORARG2,
    D3DTSS_ALPHAOP,
    D3DTSS_ALPHAARG1,
    D3DTSS_ALPHAARG2,
    // Chooses which of the vertex's coordinate sets the stage uses, so both stages can share one
    // set.
    D3DTSS_TEXCOORDINDEX,
    D3DTSS_ADDRESS,
    D3DTSS_MAGFILTER,
    D3DTSS_MINFILTER,
    D3DTSS_MIPFILTER,
    D3DTSS_COUNT
};

// The vertex layouts above likewise carry at most two coordinate sets.
constexpr uint32_t kTextureStages = 2;

enum D3DSHADEMODE : uint32_t { D3DSHADE_FLAT = 1, D3DSHADE_GOURAUD = 2, D3DSHADE_PHONG = 3 };
enum D3DZBUFFERTYPE : uint32_t { D3DZB_FALSE = 0, D3DZB_TRUE = 1, D3DZB_USEW = 2 };

// Factors for the incoming and the stored colour, whose products are added: ONE with ONE
// brightens, SRCALPHA with INVSRCALPHA mixes by alpha. Numbering starts at 1, so a zeroed value is
// no valid factor.
enum D3DBLEND : uint32_t {
    D3DBLEND_ZERO = 1,
    D3DBLEND_ONE = 2,
    D3DBLEND_SRCCOLOR = 3,
    D3DBLEND_INVSRCCOLOR = 4,
    D3DBLEND_SRCALPHA = 5,
    D3DBLEND_INVSRCALPHA = 6,
    D3DBLEND_DESTALPHA = 7,
    D3DBLEND_INVDESTALPHA = 8,
    D3DBLEND_DESTCOLOR = 9,
    D3DBLEND_INVDESTCOLOR = 10,
};

// Names the winding that is thrown away, not the one that is kept.
enum D3DCULL : uint32_t { D3DCULL_NONE = 1, D3DCULL_CW = 2, D3DCULL_CCW = 3 };

// The new depth is compared with the stored one. LESSEQUAL lets a second pass over the same
// geometry through, where LESS would reject it.
enum D3DCMPFUNC : uint32_t {
    D3DCMP_NEVER = 1,
    D3DCMP_LESS = 2,
    D3DCMP_EQUAL = 3,
    D3DCMP_LESSEQUAL = 4,
    D3DCMP_GREATER = 5,
    D3DCMP_NOTEQUAL = 6,
    D3DCMP_GREATEREQUAL = 7,
    D3DCMP_ALWAYS = 8,
};

// Linear mode uses start and end, the exponential modes use density. From 10 to 50, a point at 20
// keeps (50 - 20) / (50 - 10) = 0.75 of its own colour.
enum D3DFOGMODE : uint32_t { D3DFOG_NONE = 0, D3DFOG_EXP = 1, D3DFOG_EXP2 = 2, D3DFOG_LINEAR = 3 };

enum D3DANTIALIASMODE : uint32_t {
    D3DANTIALIAS_NONE = 0,
    D3DANTIALIAS_SORTDEPENDENT = 1,
    D3DANTIALIAS_SORTINDEPENDENT = 2,
};

// On two inputs of 0.5, MODULATE gives 0.25, MODULATE2X 0.5 and MODULATE4X 1.0, as ADD does.
// DISABLE also ends the chain, so later stages have no effect.
enum D3DTEXTUREOP : uint32_t {
    D3DTOP_DISABLE = 1,
    D3DTOP_SELECTARG1 = 2,
    D3DTOP_SELECTARG2 = 3,
    D3DTOP_MODULATE = 4,
    D3DTOP_MODULATE2X = 5,
    D3DTOP_MODULATE4X = 6,
    D3DTOP_ADD = 7,
};

// Texture-stage arguments.
enum : uint32_t {
    D3DTA_DIFFUSE = 0,
    // The result of the stage before; in the first stage it means the diffuse colour.
    D3DTA_CURRENT = 1,
    D3DTA_TEXTURE = 2,
};

// A coordinate of 1.25 reads at 0.25 when wrapped, 0.75 when mirrored and 1.0 when clamped.
enum D3DTEXTUREADDRESS : uint32_t {
    D3DTADDRESS_WRAP = 1,
    D3DTADDRESS_MIRROR = 2,
    D3DTADDRESS_CLAMP = 3,
};

enum D3DTEXTUREMAGFILTER : uint32_t { D3DTFG_POINT = 1, D3DTFG_LINEAR = 2 };
enum D3DTEXTUREMINFILTER : uint32_t { D3DTFN_POINT = 1, D3DTFN_LINEAR = 2 };
enum D3DTEXTUREMIPFILTER : uint32_t { D3DTFP_NONE = 1, D3DTFP_POINT = 2, D3DTFP_LINEAR = 3 };

// Viewport clear flags.
enum : uint32_t {
    D3DCLEAR_TARGET = 0x1,
    D3DCLEAR_ZBUFFER = 0x2,
};

// ---------------------------------------------------------------- material, light, viewport

struct D3DMATERIAL {
    uint32_t dwSize;
    D3DCOLORVALUE diffuse;
    D3DCOLORVALUE ambient;
    D3DCOLORVALUE specular;
    D3DCOLORVALUE emissive;
    float power;
    uint32_t hTexture;
    uint32_t dwRampSize;
};
// 4 for the size, four colours of 16 and three words of 4 make 80.
static_assert(sizeof(D3DMATERIAL) == 80);

enum D3DLIGHTTYPE : uint32_t {
    D3DLIGHT_POINT = 1,
    D3DLIGHT_SPOT = 2,
    D3DLIGHT_DIRECTIONAL = 3,
};

// The type decides which fields count: a directional light has no position or range, and only a
// spot uses theta, phi and falloff.
struct D3DLIGHT {
    uint32_t dwSize;
    D3DLIGHTTYPE dltType;
    D3DCOLORVALUE dcvColor;
    D3DVECTOR dvPosition;
    D3DVECTOR dvDirection;
    float dvRange;
    float dvFalloff;
    float dvAttenuation0;
    float dvAttenuation1;
    float dvAttenuation2;
    float dvTheta;
    float dvPhi;
};

struct D3DVIEWPORT2 {
    uint32_t dwSize;
    uint32_t dwX, dwY;
    uint32_t dwWidth, dwHeight;
    // The clip rectangle is measured from its top left with y upwards: -1, 1, 2, 2 covers the
    // usual square from -1 to 1.
    float dvClipX, dvClipY, dvClipWidth, dvClipHeight;
    float dvMinZ, dvMaxZ;
};

// ---------------------------------------------------------------- capabilities

enum : uint32_t {
    // Vertex fog goes with the fog light states, table fog with the FOGTABLE render states.
    D3DPRASTERCAPS_FOGVERTEX = 0x00000080,
    D3DPRASTERCAPS_FOGTABLE = 0x00000100,
    D3DPRASTERCAPS_FOGRANGE = 0x00010000,
};

// Each bit is 1 << (operation - 1): MODULATE is 4, so its bit is 1 << 3 = 0x0008. Keep that
// relation when adding one.
enum : uint32_t {
    D3DTEXOPCAPS_SELECTARG1 = 0x0002,
    D3DTEXOPCAPS_MODULATE = 0x0008,
    D3DTEXOPCAPS_ADD = 0x0040,
};

enum : uint32_t {
    D3DPSHADECAPS_COLORFLATRGB = 0x00000002,
    D3DPSHADECAPS_COLORGOURAUDRGB = 0x00000008,
    D3DPSHADECAPS_SPECULARFLATRGB = 0x00000080,
    D3DPSHADECAPS_SPECULARGOURAUDRGB = 0x00000200,
    D3DPSHADECAPS_ALPHAFLATBLEND = 0x00001000,
    D3DPSHADECAPS_ALPHAGOURAUDBLEND = 0x00004000,
    D3DPSHADECAPS_FOGGOURAUD = 0x00080000,
};

enum : uint32_t {
    D3DPTEXTURECAPS_PERSPECTIVE = 0x00000001,
    D3DPTEXTURECAPS_TRANSPARENCY = 0x00000008,
};

enum : uint32_t {
    D3DPTFILTERCAPS_NEAREST = 0x00000001,
    D3DPTFILTERCAPS_LINEAR = 0x00000002,
    D3DPTFILTERCAPS_MINFPOINT = 0x00000100,
    D3DPTFILTERCAPS_MINFLINEAR = 0x00000200,
    D3DPTFILTERCAPS_MAGFPOINT = 0x01000000,
    D3DPTFILTERCAPS_MAGFLINEAR = 0x02000000,
};

struct D3DPRIMCAPS {
    uint32_t dwSize;
    uint32_t dwRasterCaps;
    uint32_t dwZCmpCaps;
    uint32_t dwSrcBlendCaps;
    uint32_t dwDestBlendCaps;
    uint32_t dwShadeCaps;
    uint32_t dwTextureCaps;
    uint32_t dwTextureFilterCaps;
};

struct D3DDEVICEDESC {
    uint32_t dwSize;
    uint32_t dwFlags;  // 0 for a software rasteriser
    D3DPRIMCAPS dpcLineCaps;
    D3DPRIMCAPS dpcTriCaps;
    uint32_t dwDeviceZBufferBitDepth;
    uint32_t dwMaxTextureWidth;
    uint32_t dwMaxTextureHeight;
    uint32_t dwTextureOpCaps;
    uint16_t wMaxTextureBlendStages;
    uint16_t wMaxSimultaneousTextures;
};

// ---------------------------------------------------------------- surfaces

enum : uint32_t {
    // These go in DDSURFACEDESC2::dwFlags and tell which of its fields are filled in.
    DDSD_CAPS = 0x00000001,
    DDSD_HEIGHT = 0x00000002,
    DDSD_WIDTH = 0x00000004,
    DDSD_PITCH = 0x00000008,
    DDSD_BACKBUFFERCOUNT = 0x00000020,
    DDSD_PIXELFORMAT = 0x00001000,
};

enum : uint32_t {
    DDSCAPS_3DDEVICE = 0x00002000,
    DDSCAPS_BACKBUFFER = 0x00000004,
    DDSCAPS_COMPLEX = 0x00000008,
    DDSCAPS_FLIP = 0x00000010,
    DDSCAPS_OFFSCREENPLAIN = 0x00000040,
    DDSCAPS_PRIMARYSURFACE = 0x00000200,
    DDSCAPS_TEXTURE = 0x00001000,
    DDSCAPS_VIDEOMEMORY = 0x00004000,
    DDSCAPS_ZBUFFER = 0x00020000,
};
// Belongs in dwCaps2. In dwCaps the same bit, 0x10, would mean DDSCAPS_FLIP.
enum : uint32_t { DDSCAPS2_TEXTUREMANAGE = 0x00000010 };

// Flags for three separate uses, told apart by prefix: locking, colour keys and
// DDPIXELFORMAT::dwFlags.
enum : uint32_t {
    DDLOCK_WAIT = 0x00000001,
    DDCKEY_SRCBLT = 0x00000008,
    DDPF_RGB = 0x00000040,
    DDPF_ZBUFFER = 0x00000400,
};

struct DDPIXELFORMAT {
    uint32_t dwSize;
    uint32_t dwFlags;
    uint32_t dwRGBBitCount;  // also the z-buffer depth for a DDPF_ZBUFFER format
    // The masks tell apart formats of equal depth: 16-bit 5-6-5 has 0xF800, 0x07E0 and 0x001F,
    // while 5-5-5 has 0x7C00, 0x03E0 and 0x001F.
    uint32_t dwRBitMask;
    uint32_t dwGBitMask;
    uint32_t dwBBitMask;
    uint32_t dwRGBAlphaBitMask;
};

struct DDSCAPS2 {
    uint32_t dwCaps;
    uint32_t dwCaps2;
};

struct DDSURFACEDESC2 {
    uint32_t dwSize;
    uint32_t dwFlags;
    uint32_t dwHeight;
    uint32_t dwWidth;
    // Bytes from one row to the next, which may be more than the width takes, so step rows by this
    // and not by width times pixel size.
    int32_t lPitch;
    uint32_t dwBackBufferCount;
    void* lpSurface;  // the pixels while locked
    DDPIXELFORMAT ddpfPixelFormat;
    DDSCAPS2 ddsCaps;
};

struct D3DVERTEXBUFFERDESC {
    uint32_t dwSize;
    uint32_t dwCaps;
    // With fvfStride this gives the buffer's size: 100 vertices of 0x2C2 take 3600 bytes.
    uint32_t dwFVF;
    uint32_t dwNumVertices;
};

}  // namespace qm

#include "d3d/d3d_results.h"
