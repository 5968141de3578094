// Result codes of the device layer, as X-macro lists so that the error
// texts (render/) and the device agree on one set. Numbers are ours.
#pragma once

#include <cstdint>

// X(name, number): DirectDraw results. DD_OK is 0.
#define QM_DD_RESULTS(X)                      \
    X(DDERR_UNSUPPORTED, 1)                   \
    X(DDERR_GENERIC, 2)                       \
    X(DDERR_NOTINITIALIZED, 3)                \
    X(DDERR_OUTOFMEMORY, 4)                   \
    X(DDERR_INVALIDPARAMS, 5)                 \
    X(DDERR_ALREADYINITIALIZED, 6)            \
    X(DDERR_CANNOTATTACHSURFACE, 7)           \
    X(DDERR_CANNOTDETACHSURFACE, 8)           \
    X(DDERR_CURRENTLYNOTAVAIL, 9)             \
    X(DDERR_EXCEPTION, 10)                    \
    X(DDERR_HEIGHTALIGN, 11)                  \
    X(DDERR_INCOMPATIBLEPRIMARY, 12)          \
    X(DDERR_INVALIDCAPS, 13)                  \
    X(DDERR_INVALIDCLIPLIST, 14)              \
    X(DDERR_INVALIDMODE, 15)                  \
    X(DDERR_INVALIDOBJECT, 16)                \
    X(DDERR_INVALIDPIXELFORMAT, 17)           \
    X(DDERR_INVALIDRECT, 18)                  \
    X(DDERR_LOCKEDSURFACES, 19)               \
    X(DDERR_NO3D, 20)                         \
    X(DDERR_NOALPHAHW, 21)                    \
    X(DDERR_NOCLIPLIST, 22)                   \
    X(DDERR_NOCOLORCONVHW, 23)                \
    X(DDERR_NOCOOPERATIVELEVELSET, 24)        \
    X(DDERR_NOCOLORKEY, 25)                   \
    X(DDERR_NOCOLORKEYHW, 26)                 \
    X(DDERR_NODIRECTDRAWSUPPORT, 27)          \
    X(DDERR_NOEXCLUSIVEMODE, 28)              \
    X(DDERR_NOFLIPHW, 29)                     \
    X(DDERR_NOGDI, 30)                        \
    X(DDERR_NOMIRRORHW, 31)                   \
    X(DDERR_NOTFOUND, 32)                     \
    X(DDERR_NOOVERLAYHW, 33)                  \
    X(DDERR_NORASTEROPHW, 34)                 \
    X(DDERR_NOROTATIONHW, 35)                 \
    X(DDERR_NOSTRETCHHW, 36)                  \
    X(DDERR_NOT4BITCOLOR, 37)                 \
    X(DDERR_NOT4BITCOLORINDEX, 38)            \
    X(DDERR_NOT8BITCOLOR, 39)                 \
    X(DDERR_NOTEXTUREHW, 40)                  \
    X(DDERR_NOVSYNCHW, 41)                    \
    X(DDERR_NOZBUFFERHW, 42)                  \
    X(DDERR_NOZOVERLAYHW, 43)                 \
    X(DDERR_OUTOFCAPS, 44)                    \
    X(DDERR_OUTOFVIDEOMEMORY, 45)             \
    X(DDERR_OVERLAYCANTCLIP, 46)              \
    X(DDERR_OVERLAYCOLORKEYONLYONEACTIVE, 47) \
    X(DDERR_PALETTEBUSY, 48)                  \
    X(DDERR_COLORKEYNOTSET, 49)               \
    X(DDERR_SURFACEALREADYATTACHED, 50)       \
    X(DDERR_SURFACEALREADYDEPENDENT, 51)      \
    X(DDERR_SURFACEBUSY, 52)                  \
    X(DDERR_CANTLOCKSURFACE, 53)              \
    X(DDERR_SURFACEISOBSCURED, 54)            \
    X(DDERR_SURFACELOST, 55)                  \
    X(DDERR_SURFACENOTATTACHED, 56)           \
    X(DDERR_TOOBIGHEIGHT, 57)                 \
    X(DDERR_TOOBIGSIZE, 58)                   \
    X(DDERR_TOOBIGWIDTH, 59)                  \
    X(DDERR_UNSUPPORTEDFORMAT, 60)            \
    X(DDERR_UNSUPPORTEDMASK, 61)              \
    X(DDERR_VERTICALBLANKINPROGRESS, 62)      \
    X(DDERR_WASSTILLDRAWING, 63)              \
    X(DDERR_XALIGN, 64)                       \
    X(DDERR_INVALIDDIRECTDRAWGUID, 65)        \
    X(DDERR_DIRECTDRAWALREADYCREATED, 66)     \
    X(DDERR_NODIRECTDRAWHW, 67)               \
    X(DDERR_PRIMARYSURFACEALREADYEXISTS, 68)  \
    X(DDERR_NOEMULATION, 69)                  \
    X(DDERR_REGIONTOOSMALL, 70)               \
    X(DDERR_CLIPPERISUSINGHWND, 71)           \
    X(DDERR_NOCLIPPERATTACHED, 72)            \
    X(DDERR_NOHWND, 73)                       \
    X(DDERR_HWNDSUBCLASSED, 74)               \
    X(DDERR_HWNDALREADYSET, 75)               \
    X(DDERR_NOPALETTEATTACHED, 76)            \
    X(DDERR_NOPALETTEHW, 77)                  \
    X(DDERR_BLTFASTCANTCLIP, 78)              \
    X(DDERR_NOBLTHW, 79)                      \
    X(DDERR_NODDROPSHW, 80)                   \
    X(DDERR_OVERLAYNOTVISIBLE, 81)            \
    X(DDERR_NOOVERLAYDEST, 82)                \
    X(DDERR_INVALIDPOSITION, 83)              \
    X(DDERR_NOTAOVERLAYSURFACE, 84)           \
    X(DDERR_EXCLUSIVEMODEALREADYSET, 85)      \
    X(DDERR_NOTFLIPPABLE, 86)                 \
    X(DDERR_CANTDUPLICATE, 87)                \
    X(DDERR_NOTLOCKED, 88)                    \
    X(DDERR_CANTCREATEDC, 89)                 \
    X(DDERR_NODC, 90)                         \
    X(DDERR_WRONGMODE, 91)                    \
    X(DDERR_IMPLICITLYCREATED, 92)            \
    X(DDERR_NOTPALETTIZED, 93)                \
    X(DDERR_UNSUPPORTEDMODE, 94)              \
    X(DDERR_NOMIPMAPHW, 95)                   \
    X(DDERR_INVALIDSURFACETYPE, 96)           \
    X(DDERR_NOOPTIMIZEHW, 97)                 \
    X(DDERR_NOTLOADED, 98)                    \
    X(DDERR_DCALREADYCREATED, 99)             \
    X(DDERR_NONONLOCALVIDMEM, 100)            \
    X(DDERR_CANTPAGELOCK, 101)                \
    X(DDERR_CANTPAGEUNLOCK, 102)              \
    X(DDERR_NOTPAGELOCKED, 103)               \
    X(DDERR_MOREDATA, 104)                    \
    X(DDERR_EXPIRED, 105)                     \
    X(DDERR_VIDEONOTACTIVE, 106)              \
    X(DDERR_DEVICEDOESNTOWNSURFACE, 107)

// X(name, number): Direct3D results. D3D_OK is 0.
#define QM_D3D_RESULTS(X)                  \
    X(D3DERR_BADMAJORVERSION, 1)           \
    X(D3DERR_BADMINORVERSION, 2)           \
    X(D3DERR_INVALID_DEVICE, 3)            \
    X(D3DERR_INITFAILED, 4)                \
    X(D3DERR_DEVICEAGGREGATED, 5)          \
    X(D3DERR_EXECUTE_CREATE_FAILED, 6)     \
    X(D3DERR_EXECUTE_DESTROY_FAILED, 7)    \
    X(D3DERR_EXECUTE_LOCK_FAILED, 8)       \
    X(D3DERR_EXECUTE_UNLOCK_FAILED, 9)     \
    X(D3DERR_EXECUTE_LOCKED, 10)           \
    X(D3DERR_EXECUTE_NOT_LOCKED, 11)       \
    X(D3DERR_EXECUTE_FAILED, 12)           \
    X(D3DERR_EXECUTE_CLIPPED_FAILED, 13)   \
    X(D3DERR_TEXTURE_NO_SUPPORT, 14)       \
    X(D3DERR_TEXTURE_CREATE_FAILED, 15)    \
    X(D3DERR_TEXTURE_DESTROY_FAILED, 16)   \
    X(D3DERR_TEXTURE_LOCK_FAILED, 17)      \
    X(D3DERR_TEXTURE_UNLOCK_FAILED, 18)    \
    X(D3DERR_TEXTURE_LOAD_FAILED, 19)      \
    X(D3DERR_TEXTURE_SWAP_FAILED, 20)      \
    X(D3DERR_TEXTURE_LOCKED, 21)           \
    X(D3DERR_TEXTURE_NOT_LOCKED, 22)       \
    X(D3DERR_TEXTURE_GETSURF_FAILED, 23)   \
    X(D3DERR_MATRIX_CREATE_FAILED, 24)     \
    X(D3DERR_MATRIX_DESTROY_FAILED, 25)    \
    X(D3DERR_MATRIX_SETDATA_FAILED, 26)    \
    X(D3DERR_MATRIX_GETDATA_FAILED, 27)    \
    X(D3DERR_SETVIEWPORTDATA_FAILED, 28)   \
    X(D3DERR_INVALIDCURRENTVIEWPORT, 29)   \
    X(D3DERR_INVALIDPRIMITIVETYPE, 30)     \
    X(D3DERR_INVALIDVERTEXTYPE, 31)        \
    X(D3DERR_TEXTURE_BADSIZE, 32)          \
    X(D3DERR_INVALIDRAMPTEXTURE, 33)       \
    X(D3DERR_MATERIAL_CREATE_FAILED, 34)   \
    X(D3DERR_MATERIAL_DESTROY_FAILED, 35)  \
    X(D3DERR_MATERIAL_SETDATA_FAILED, 36)  \
    X(D3DERR_MATERIAL_GETDATA_FAILED, 37)  \
    X(D3DERR_INVALIDPALETTE, 38)           \
    X(D3DERR_ZBUFF_NEEDS_SYSTEMMEMORY, 39) \
    X(D3DERR_ZBUFF_NEEDS_VIDEOMEMORY, 40)  \
    X(D3DERR_SURFACENOTINVIDMEM, 41)       \
    X(D3DERR_LIGHT_SET_FAILED, 42)         \
    X(D3DERR_LIGHTHASVIEWPORT, 43)         \
    X(D3DERR_LIGHTNOTINTHISVIEWPORT, 44)   \
    X(D3DERR_SCENE_IN_SCENE, 45)           \
    X(D3DERR_SCENE_NOT_IN_SCENE, 46)       \
    X(D3DERR_SCENE_BEGIN_FAILED, 47)       \
    X(D3DERR_SCENE_END_FAILED, 48)         \
    X(D3DERR_INBEGIN, 49)                  \
    X(D3DERR_NOTINBEGIN, 50)               \
    X(D3DERR_NOVIEWPORTS, 51)              \
    X(D3DERR_VIEWPORTDATANOTSET, 52)       \
    X(D3DERR_VIEWPORTHASNODEVICE, 53)      \
    X(D3DERR_NOCURRENTVIEWPORT, 54)

namespace qm {

// The list number fills the low 16 bits and must stay below 65536 so that it cannot carry into the
// family's half. The top bit is set, so every code is negative as an int32_t and a test for less
// than zero catches it. DDERR_SURFACELOST, number 55, becomes 0x88760037. Direct3D codes start
// from 0x88770000 instead, which keeps equal list numbers apart: number 1 is 0x88760001 here and
// 0x88770001 there.
#define QM_DECLARE_DD(name, n) constexpr int32_t name = int32_t(0x88760000u + (n));
// Expands to one constant per list entry, inside the namespace, though the lists themselves are
// macros and belong to none. A new code therefore needs only a line in its list, with a number not
// yet used there: a repeated number would still compile but give two names one value, and a switch
// naming both would not. The helper macro is dropped straight after use so that it does not leak
// into files that include this one. The constants are plain int32_t, the type behind HRESULT, so
// this header does not depend on d3d.h.
QM_DD_RESULTS(QM_DECLARE_DD)
#undef QM_DECLARE_DD
#define QM_DECLARE_D3D(name, n) constexpr int32_t name = int32_t(0x88770000u + (n));
QM_D3D_RESULTS(QM_DECLARE_D3D)
#undef QM_DECLARE_D3D

}  // namespace qm
