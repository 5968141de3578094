/*
 * Creates managed DirectDraw texture surfaces and fills them through a lock. Both ways of making a
 * texture keep one order: set width and height, create the surface, lock, write the rows, unlock.
 * The surfaceDesc member is shared between the steps: createSurface fills it in as the request,
 * and lockPixels clears it for the lock's answer. LoadTexture also obtains the image, fits it to
 * the device and sets the colour key last.
 */
#include "data/texture.h"

#include <cstring>

#include "base/fatal.h"
#include "data/colour_match.h"
#include "data/image_prefetch.h"
#include "data/load_gfx.h"
#include "data/resample.h"
#include "data/tga_reader.h"
#include "render/display.h"
#include "render/render_device.h"

namespace qm {

namespace {

// Copies width x height 16-bit rows; rows are width * 2 bytes apart in the
// block and `pitch` bytes apart on the surface.
void copyRows(uint8_t* surface, int32_t pitch, const uint8_t* block, uint16_t width,
              uint16_t height, bool zero) {
    const size_t row = size_t(width) * 2;
    // When surface rows are packed like the block, one call moves everything. Otherwise rows go
    // one by one and the padding is left alone: 100 pixels make a 200-byte row, so a pitch of 256
    // skips 56 bytes after each.
    if (pitch <= 0 || size_t(pitch) == row) {
        if (zero)
            std::memset(surface, 0, row * height);
        else
            std::memcpy(surface, block, row * height);
        return;
    }
    for (uint32_t y = 0; y < height; ++y) {
        if (zero)
            std::memset(surface + size_t(y) * pitch, 0, row);
        else
            std::memcpy(surface + size_t(y) * pitch, block + y * row, row);
    }
}

}  // namespace

Texture::Texture(RenderDevice& device, uint16_t w, uint16_t h) {
    width = w;
    height = h;
    createSurface(device);
    copyRows(lockPixels(), surfaceDesc.lPitch, nullptr, width, height, true);
    surface->Unlock();
}

// The surface goes with its unique_ptr; the texture member is a plain pointer and is not freed
// here.
Texture::~Texture() = default;

// Reads width and height, so they must be set first. Each failure ends in fatal, so a return means
// that surface and texture are both non-null.
void Texture::createSurface(RenderDevice& device) {
    std::memset(&surfaceDesc, 0, sizeof surfaceDesc);
    surfaceDesc.dwSize = 124;
    surfaceDesc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    surfaceDesc.dwWidth = width;
    surfaceDesc.dwHeight = height;
    surfaceDesc.ddsCaps.dwCaps = DDSCAPS_TEXTURE;
    surfaceDesc.ddsCaps.dwCaps2 = DDSCAPS2_TEXTUREMANAGE;
    if (device.device->CreateSurface(surfaceDesc, surface) != DD_OK || !surface)
        fatal("Error initialising Texture surface.");
    if (surface->QueryTexture(&texture) != DD_OK || !texture)
        fatal("LoadTexture : Unable to Get Texture");
    if (const HRESULT result = texture->Load(texture); result != DD_OK)
        fatal("LoadTexture : Unable to Load texture\n[%s]", ddErrorText(result));
}

// Overwrites surfaceDesc, so the request that createSurface stored there is gone afterwards. A
// lock that succeeds without giving pixels is undone before the error is raised.
uint8_t* Texture::lockPixels(const char* path) {
    std::memset(&surfaceDesc, 0, sizeof surfaceDesc);
    surfaceDesc.dwSize = 124;
    if (const HRESULT result = surface->Lock(surfaceDesc, DDLOCK_WAIT); result != DD_OK)
        fatal("LoadTexture : Unable to lock texture\n[%s]", ddErrorText(result));
    if (!surfaceDesc.lpSurface) {
        surface->Unlock();
        if (path) fatal("LoadTexture : Unable to lock texture for file [%s]", path);
        fatal("LoadTexture : Unable to lock texture");
    }
    return static_cast<uint8_t*>(surfaceDesc.lpSurface);
}

std::unique_ptr<Texture> LoadTexture(RenderDevice& device, const char* path, COLORREF colourKey) {
    // The default constructor is private: this friend function can call it, std::make_unique could
    // not.
    std::unique_ptr<Texture> t(new Texture);
    // Set before the image is obtained, because the pixels are packed for this mask whether they
    // come prefetched or from LoadGFX.
    t->redMask = device.display.redMask;
    // Decoded ahead when it could be: then only the copy and the upload
    // happen here.
    GfxImage image;
    if (!takePrefetchedImage(path, t->redMask, image)) image = LoadGFX(path, t->redMask);
    if (image.width > kMaxImageSize || image.height > kMaxImageSize)
        fatal("LoadGFX : Max Size %d*%d (is %dx%d) for file [%s]", kMaxImageSize, kMaxImageSize,
              image.width, image.height, path);

    D3DDEVICEDESC hardware{}, software{};
    hardware.dwSize = 252;
    software.dwSize = 252;
    device.device->GetCaps(hardware, software);
    // A device that reports no limit (0) is taken to have none, rather than
    // dividing by it.
    const uint32_t maxWidth = hardware.dwMaxTextureWidth;
    const uint32_t maxHeight = hardware.dwMaxTextureHeight;
    // One side over its limit resizes both: on a 256x256 device a 640x100 picture becomes 256x256.
    // A zero in either limit turns the fitting off.
    if (maxWidth && maxHeight && (image.width > maxWidth || image.height > maxHeight))
        image = resampleNearest(image, uint16_t(maxWidth), uint16_t(maxHeight));

    // Taken after any resampling, so that the surface and the copied rows agree with the block's
    // size.
    t->width = image.width;
    t->height = image.height;
    t->createSurface(device);
    copyRows(t->lockPixels(path), t->surfaceDesc.lPitch, image.pixels.get(), t->width, t->height,
             false);
    t->surface->Unlock();

    const uint32_t key = matchColour(*t->surface, colourKey);
    // The same value at both ends makes the key a single colour rather than a range.
    t->surface->SetColorKey(DDCKEY_SRCBLT, key, key);
    return t;
}

}  // namespace qm
