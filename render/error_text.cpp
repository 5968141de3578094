/*
 * Turns DirectDraw and Direct3D result codes into text for messages. One lookup walks a table of
 * sentences; the other yields the constant's own spelling through a switch generated from a macro
 * list. Both work from the HRESULT alone and keep no state, so they can be called in any order and
 * before a device exists. Each has a fallback for codes it does not know, so the result is never
 * null and can go straight into a %s. The strings are literals and must not be freed.
 */
#include "d3d/d3d_results.h"
#include "render/display.h"

namespace qm {

namespace {

struct ResultText {
    // The lookup compares the whole value, so the severity and facility bits must match as well as
    // the low code number. Two rows with the same value would compile, but only the first would
    // ever be returned.
    HRESULT code;
    // Points at a string literal, so a row owns nothing and the pointer may be handed out. Long
    // sentences are written as adjacent literals, which are joined with nothing between them; a
    // space needed at a join has to be inside the quotes.
    const char* text;
};

// One sentence per DirectDraw result, in the order of the result list.
constexpr ResultText kDirectDrawTexts[] = {
    {DD_OK, "The request completed successfully."},
    {DDERR_UNSUPPORTED, "The operation is not supported by this driver."},
    {DDERR_GENERIC, "An undetermined error occurred inside the display driver."},
    {DDERR_NOTINITIALIZED, "The object was used before it was initialised."},
    {DDERR_OUTOFMEMORY, "There is not enough memory to complete the operation."},
    {DDERR_INVALIDPARAMS, "One or more of the arguments passed to the call are not valid."},
    {DDERR_ALREADYINITIALIZED, "The object has already been initialised."},
    {DDERR_CANNOTATTACHSURFACE, "This surface cannot be attached to the requested surface."},
    {DDERR_CANNOTDETACHSURFACE, "This surface cannot be detached from the requested surface."},
    {DDERR_CURRENTLYNOTAVAIL, "Support for this operation is not available at the moment."},
    {DDERR_EXCEPTION, "An exception was raised while the request was carried out."},
    {DDERR_HEIGHTALIGN, "The height of the rectangle is not a multiple of the required alignment."},
    {DDERR_INCOMPATIBLEPRIMARY, "The primary surface does not match the existing one."},
    {DDERR_INVALIDCAPS, "The capabilities asked of the surface cannot be provided."},
    {DDERR_INVALIDCLIPLIST, "The clip list given is not one that can be used."},
    {DDERR_INVALIDMODE, "The display mode asked for is not supported."},
    {DDERR_INVALIDOBJECT, "The object passed to the call is not a valid one."},
    {DDERR_INVALIDPIXELFORMAT, "The pixel format given is not valid here."},
    {DDERR_INVALIDRECT, "The rectangle given is not valid."},
    {DDERR_LOCKEDSURFACES, "The operation cannot proceed while one or more surfaces are locked."},
    {DDERR_NO3D, "There is no 3D hardware or emulation available."},
    {DDERR_NOALPHAHW, "There is no alpha acceleration hardware available."},
    {DDERR_NOCLIPLIST, "No clip list is available."},
    {DDERR_NOCOLORCONVHW, "There is no hardware to convert between colour formats."},
    {DDERR_NOCOOPERATIVELEVELSET, "The cooperative level must be set before this call."},
    {DDERR_NOCOLORKEY, "The surface has no colour key."},
    {DDERR_NOCOLORKEYHW, "There is no hardware support for the destination colour key."},
    {DDERR_NODIRECTDRAWSUPPORT, "The current display driver does not support this interface."},
    {DDERR_NOEXCLUSIVEMODE, "The operation needs the application to hold exclusive mode."},
    {DDERR_NOFLIPHW, "Flipping visible surfaces is not supported by the hardware."},
    {DDERR_NOGDI, "There is no GDI available."},
    {DDERR_NOMIRRORHW, "There is no hardware for mirroring."},
    {DDERR_NOTFOUND, "The item asked for was not found."},
    {DDERR_NOOVERLAYHW, "There is no hardware for overlays."},
    {DDERR_NORASTEROPHW, "There is no hardware for the raster operation asked for."},
    {DDERR_NOROTATIONHW, "There is no hardware for rotation."},
    {DDERR_NOSTRETCHHW, "There is no hardware for stretching."},
    {DDERR_NOT4BITCOLOR, "The operation needs a surface with a 4-bit colour palette."},
    {DDERR_NOT4BITCOLORINDEX, "The operation needs a surface with a 4-bit colour index palette."},
    {DDERR_NOT8BITCOLOR, "The operation needs a surface with 8-bit colour."},
    {DDERR_NOTEXTUREHW, "There is no hardware for texture mapping."},
    {DDERR_NOVSYNCHW, "Waiting for the vertical blank is not supported by the hardware."},
    {DDERR_NOZBUFFERHW, "There is no hardware z-buffer of the kind asked for."},
    {DDERR_NOZOVERLAYHW, "The hardware cannot order overlays by z."},
    {DDERR_OUTOFCAPS, "The hardware needed for the operation is already in use."},
    {DDERR_OUTOFVIDEOMEMORY, "There is not enough display memory for the operation."},
    {DDERR_OVERLAYCANTCLIP, "The hardware cannot clip an overlay."},
    {DDERR_OVERLAYCOLORKEYONLYONEACTIVE, "Only one overlay colour key can be active at a time."},
    {DDERR_PALETTEBUSY, "The palette is locked by another thread."},
    {DDERR_COLORKEYNOTSET, "No source colour key has been set."},
    {DDERR_SURFACEALREADYATTACHED,
     "The surface is already attached to the surface it was to join."},
    {DDERR_SURFACEALREADYDEPENDENT, "The surface already depends on the surface it was to join."},
    {DDERR_SURFACEBUSY, "The surface is locked by another thread, so it cannot be reached."},
    {DDERR_CANTLOCKSURFACE, "The surface cannot be locked for direct access."},
    {DDERR_SURFACEISOBSCURED, "The surface cannot be reached because it is covered."},
    {DDERR_SURFACELOST,
     "Access to the surface is refused because the surface memory is gone. The "
     "DirectDrawSurface object representing this surface should have the "
     "IDirectDrawSurface3::Restore method called on it. "},
    {DDERR_SURFACENOTATTACHED, "The surface asked for is not attached."},
    {DDERR_TOOBIGHEIGHT, "The height asked for is more than the hardware can handle."},
    {DDERR_TOOBIGSIZE, "The size asked for is more than the hardware can handle."},
    {DDERR_TOOBIGWIDTH, "The width asked for is more than the hardware can handle."},
    {DDERR_UNSUPPORTEDFORMAT, "The pixel format asked for is not supported."},
    {DDERR_UNSUPPORTEDMASK, "The colour mask asked for is not supported."},
    {DDERR_VERTICALBLANKINPROGRESS, "A vertical blank is under way."},
    {DDERR_WASSTILLDRAWING, "The previous operation on this surface has not finished yet."},
    {DDERR_XALIGN, "The rectangle does not start on a boundary the hardware needs."},
    {DDERR_INVALIDDIRECTDRAWGUID, "The driver identifier given is not a known one."},
    {DDERR_DIRECTDRAWALREADYCREATED, "A display object for this driver already exists."},
    {DDERR_NODIRECTDRAWHW, "The hardware offers no display acceleration at all."},
    {DDERR_PRIMARYSURFACEALREADYEXISTS, "This process has already made a primary surface."},
    {DDERR_NOEMULATION, "Software emulation is not available."},
    {DDERR_REGIONTOOSMALL, "The region given is too small."},
    {DDERR_CLIPPERISUSINGHWND, "A clip list cannot be set on a clipper that follows a window."},
    {DDERR_NOCLIPPERATTACHED, "No clipper is attached to the surface."},
    {DDERR_NOHWND, "No window has been given, though the cooperative level needs one."},
    {DDERR_HWNDSUBCLASSED, "The window is subclassed, so its state cannot be restored."},
    {DDERR_HWNDALREADYSET, "The window cannot be changed once surfaces or palettes exist."},
    {DDERR_NOPALETTEATTACHED, "No palette is attached to the surface."},
    {DDERR_NOPALETTEHW, "There is no hardware for 16- or 256-colour palettes."},
    {DDERR_BLTFASTCANTCLIP, "A fast copy cannot go to a surface that has a clipper."},
    {DDERR_NOBLTHW, "There is no hardware for copying between surfaces."},
    {DDERR_NODDROPSHW, "There is no hardware for raster operations on surfaces."},
    {DDERR_OVERLAYNOTVISIBLE, "The overlay is hidden, so its position cannot be read."},
    {DDERR_NOOVERLAYDEST, "The overlay has not been given a destination yet."},
    {DDERR_INVALIDPOSITION, "The overlay position lies outside the destination."},
    {DDERR_NOTAOVERLAYSURFACE,
     "An overlay operation was asked of a surface that is not an overlay."},
    {DDERR_EXCLUSIVEMODEALREADYSET, "Another application already holds exclusive mode."},
    {DDERR_NOTFLIPPABLE, "The surface cannot be flipped."},
    {DDERR_CANTDUPLICATE,
     "Primary and 3D surfaces, and the surfaces attached to them, cannot be duplicated."},
    {DDERR_NOTLOCKED, "The surface was not locked, so it cannot be unlocked."},
    {DDERR_CANTCREATEDC, "No device context could be made for the surface."},
    {DDERR_NODC, "No device context was ever made for the surface."},
    {DDERR_WRONGMODE, "The surface was made in another display mode and cannot be restored."},
    {DDERR_IMPLICITLYCREATED,
     "The surface was made as part of another and cannot be restored alone."},
    {DDERR_NOTPALETTIZED, "The surface does not use a palette."},
    {DDERR_UNSUPPORTEDMODE, "The display is not in a mode that is supported."},
    {DDERR_NOMIPMAPHW, "There is no hardware for mipmapped textures."},
    {DDERR_INVALIDSURFACETYPE, "The surface is of the wrong type for this operation."},
    {DDERR_NOOPTIMIZEHW, "The hardware cannot optimise surfaces."},
    {DDERR_NOTLOADED, "The surface is optimised and has no memory of its own yet."},
    {DDERR_DCALREADYCREATED, "A device context has already been handed out for the surface."},
    {DDERR_NONONLOCALVIDMEM, "There is no display memory outside the card to draw from."},
    {DDERR_CANTPAGELOCK, "The surface's memory could not be locked in place."},
    {DDERR_CANTPAGEUNLOCK, "The surface's memory could not be released from its place."},
    {DDERR_NOTPAGELOCKED,
     "The surface's memory was not locked in place, so it cannot be released."},
    {DDERR_MOREDATA, "There is more data than the buffer given can hold."},
    {DDERR_EXPIRED, "The data has expired and is no longer valid."},
    {DDERR_VIDEONOTACTIVE, "The video port is not active."},
    {DDERR_DEVICEDOESNTOWNSURFACE,
     "The surface belongs to another device and cannot be used here."},
};

// Dividing the array's size by one row's size gives the row count: with 16-byte rows, 1728 / 16 =
// 108. A row dropped or added by accident stops the build here, and a deliberate change must
// update the number. Only the count is checked, not which codes are present.
static_assert(sizeof kDirectDrawTexts / sizeof kDirectDrawTexts[0] == 108);

}  // namespace

// Success has a row too, so DD_OK gives a sentence rather than an empty string; a caller that
// wants text only for failures must test the code first. RenderDevice::create uses this to explain
// a failed z-buffer search.
const char* ddErrorText(HRESULT result) {
    // Rows are tried from the top and the first match ends the search. DDERR_NOTINITIALIZED, the
    // fourth row, takes four comparisons, while an unlisted code takes all 108.
    for (const ResultText& row : kDirectDrawTexts)
        if (row.code == result) return row.text;
    // Reached only when no row matched. The number itself is not part of the text, so a caller
    // that needs it must print it separately.
    return "Unknown error.";
}

// Gives the symbolic name of a result, not a sentence: two codes are answered by the tests at the
// top, the others by the generated switch.
const char* d3dErrorName(HRESULT result) {
    // A code returned up here never reaches the generated cases, so these two tests decide the
    // text even if the list names the same value.
    if (result == D3D_OK) return "D3D_OK";
    // The one name whose text ends in a colon.
    if (result == D3DERR_LIGHT_SET_FAILED) return "D3DERR_LIGHT_SET_FAILED:";
    // The cases come from the list, so a result added there gets its name here with no edit to
    // this function. Two entries with the same value would be duplicate case labels and stop the
    // build, unlike in the table search above.
    switch (result) {
// Expands one list entry into a case and its return. The # operator takes the argument's spelling
// before macro expansion, so the text is the constant's name even where that constant is itself a
// macro for a number. The second parameter is accepted because the list passes it, but it is not
// used.
#define QM_NAME(name, n) \
    case name:           \
        return #name;
        QM_D3D_RESULTS(QM_NAME)
#undef QM_NAME
        default:
            // A value without a case ends here. The wording differs from ddErrorText's fallback,
            // so a message shows which of the two lookups did not know the code.
            return "D3D : Unknown Error.";
    }
}

}  // namespace qm
