// A series of progressively blurred copies of one 16-bit picture, made once
// on the CPU: texture 0 is blurred a little, every further texture more.
//
//   BlurTextureSet blur(renderDevice, 512, 512, 20, 0);
//   blur.generate(5, *source);                   // at scene entry
//   device->SetTexture(0, blur.texture(i).texture);
//
// Pixels are treated as 5-6-5 words whatever the display's layout. Each
// step applies `passes` + 1 passes of the kernel, so texture i holds
// (i + 1) x (passes + 1) passes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "data/texture.h"

namespace qm {

class BlurTextureSet {
  public:
    // Creates `count` empty (black) textures of width x height.
    BlurTextureSet(RenderDevice& renderDevice, uint32_t width, uint32_t height, uint32_t count,
                   uint32_t passes);
    virtual ~BlurTextureSet();
    BlurTextureSet(const BlurTextureSet&) = delete;
    BlurTextureSet& operator=(const BlurTextureSet&) = delete;

    // Fills every texture from the source with the kernel of the given kind:
    //   1   the four neighbours (left, right, below, above);
    //   2   left, itself, and the left neighbours one row below and above;
    //   3   itself twice, and the left neighbours one row below and above;
    //   any other kind: left and right only.
    // A source that cannot be locked gives black textures. A source of
    // another size gives its top-left part (or is padded with black).
    void generate(int32_t kind, const Texture& source);

    // Texture `index` of the set, owned by the set; throws std::out_of_range
    // past the end.
    Texture& texture(uint32_t index) { return *textures.at(index); }

    // One pass of a kernel over width x height words, in place: pixels are
    // walked in storage order from the second to the one before last, and
    // each reads the already rewritten pixels before it. A neighbour one row
    // up or down that lies outside the image is taken from the pixel's own
    // row (the edge row repeats). Green keeps 5 bits, so 0xFFFF becomes
    // 0xFFDF.
    static void blurPass(int32_t kind, uint16_t* pixels, uint32_t width, uint32_t height);

    uint32_t count = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t passes = 0;
    std::vector<std::unique_ptr<Texture>> textures;
    static constexpr uint16_t redMask = 0xF800;
    static constexpr uint16_t greenMask = 0x07E0;
    static constexpr uint16_t blueMask = 0x001F;
    DDSURFACEDESC2 surfaceDesc{};
};

}  // namespace qm
