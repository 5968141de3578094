// One managed texture surface in the display's 16-bit format, made from an
// image (LoadTexture) or empty at a given size for effects that write their
// own pixels. Pixels are width x height 16-bit values, rows width * 2 bytes
// apart, top row first.
#pragma once

#include <cstdint>
#include <memory>

#include "d3d/device3d.h"

namespace qm {

class RenderDevice;

class Texture {
  public:
    // An empty (black) texture of the given size.
    Texture(RenderDevice& device, uint16_t width, uint16_t height);
    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    Direct3DTexture* texture = nullptr;  // what SetTexture takes
    std::unique_ptr<DirectDrawSurface> surface;
    DDSURFACEDESC2 surfaceDesc{};
    uint16_t width = 0;
    uint16_t height = 0;
    uint32_t redMask = 0;

  private:
    friend std::unique_ptr<Texture> LoadTexture(RenderDevice&, const char*, COLORREF);
    Texture() = default;
    // A managed texture surface of width x height in the display's format,
    // its texture interface loaded; then the locked pixels (rows width * 2
    // bytes apart), to be unlocked by the caller.
    void createSurface(RenderDevice& device);
    // `path` names the image in the message when the lock gives no pixels.
    uint8_t* lockPixels(const char* path = nullptr);
};

// Builds a texture from a JPEG or TGA image (directories in the path are
// ignored). Throws a message text on failure.
std::unique_ptr<Texture> LoadTexture(RenderDevice& device, const char* path, COLORREF colourKey);

}  // namespace qm
