/*
 * Copies the source picture into one buffer in memory, blurs that buffer again and again, and
 * writes its state into each texture in turn, so every texture continues from the blur of the one
 * before. generate drives this: copyRows moves pixels between the buffer and a locked surface, and
 * blurPass filters them with the sums kept in Channels.
 */
#include "fx/blur_texture_set.h"

#include <algorithm>
#include <cstring>

namespace qm {

namespace {

// Sums red, green and blue apart, each pixel adding 0 to 31, because adding packed words would
// carry from one colour into the next.
struct Channels {
    uint32_t r = 0, g = 0, b = 0;

    void add(uint16_t p) {
        r += (p & BlurTextureSet::redMask) >> 11;
        g += (p & BlurTextureSet::greenMask) >> 6;  // the low green bit is dropped
        b += p & BlurTextureSet::blueMask;
    }
    // Each channel rounds down by itself: 0xFFFF and 0x0000 over 2 give 31 / 2 = 15 in all three,
    // packed as 0x7BCF.
    uint16_t average(uint32_t n) const {
        return uint16_t(((r / n) << 11) | ((g / n) << 6) | (b / n));
    }
};

}  // namespace

BlurTextureSet::BlurTextureSet(RenderDevice& renderDevice, uint32_t width_, uint32_t height_,
                               uint32_t count_, uint32_t passes_)
    : count(count_), width(width_), height(height_), passes(passes_) {
    textures.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        textures.push_back(
            std::make_unique<Texture>(renderDevice, uint16_t(width), uint16_t(height)));
    }
}

BlurTextureSet::~BlurTextureSet() = default;

void BlurTextureSet::blurPass(int32_t kind, uint16_t* p, uint32_t width, uint32_t height) {
    const int64_t n = int64_t(width) * height;
    const int64_t w = width;
    // The pixel one row up (rowStep -1) or down (+1) from k, moved along by
    // `along`; outside the image, the pixel's own row.
    auto near = [&](int64_t k, int64_t rowStep, int64_t along) -> uint16_t {
        // Signed, so a row above the image shows as a negative j: with w = 512 and k = 1, one up
        // and one left gives -512, and the fallback reads pixel 0.
        int64_t j = k + rowStep * w + along;
        if (j < 0 || j >= n) j = k + along;
        return p[j];
    };
    // Leaving out the first and last pixel keeps k - 1 and k + 1 inside the buffer. Rows are not
    // told apart: the left neighbour of a row's first pixel is the last pixel of the row above.
    for (int64_t k = 1; k < n - 1; ++k) {
        Channels sum;
        uint32_t divisor = 4;
        switch (kind) {
            case 1:
                sum.add(p[k - 1]);
                sum.add(p[k + 1]);
                sum.add(near(k, +1, 0));
                sum.add(near(k, -1, 0));
                break;
            case 2:
                sum.add(p[k - 1]);
                sum.add(p[k]);
                sum.add(near(k, +1, -1));
                sum.add(near(k, -1, -1));
                break;
            case 3:
                sum.add(p[k]);
                sum.add(p[k]);
                sum.add(near(k, +1, -1));
                sum.add(near(k, -1, -1));
                break;
            default:
                sum.add(p[k - 1]);
                sum.add(p[k + 1]);
                divisor = 2;
                break;
        }
        p[k] = sum.average(divisor);
    }
}

namespace {

// Copies between a width x height buffer and a locked surface of
// surfaceWidth x surfaceHeight, rows surfacePitch bytes apart: the
// overlapping top-left part.
void copyRows(uint16_t* buffer, uint32_t width, uint32_t height, uint8_t* surface,
              uint32_t surfaceWidth, uint32_t surfaceHeight, int32_t pitch, bool toSurface) {
    const uint32_t rows = std::min(height, surfaceHeight);
    const size_t bytes = size_t(std::min(width, surfaceWidth)) * 2;
    // A pitch of zero or less is taken as rows packed without padding.
    const size_t stride = pitch > 0 ? size_t(pitch) : size_t(surfaceWidth) * 2;
    for (uint32_t y = 0; y < rows; ++y) {
        uint8_t* row = surface + y * stride;
        uint16_t* line = buffer + size_t(y) * width;
        if (toSurface) {
            std::memcpy(row, line, bytes);
        } else {
            std::memcpy(line, row, bytes);
        }
    }
}

}  // namespace

void BlurTextureSet::generate(int32_t kind, const Texture& source) {
    // Zeroed first: a source that cannot be locked leaves it black.
    std::vector<uint16_t> buffer(size_t(width) * height, 0);

    surfaceDesc = {};
    surfaceDesc.dwSize = sizeof(surfaceDesc);
    if (source.surface && source.surface->Lock(surfaceDesc, DDLOCK_WAIT) == DD_OK) {
        if (surfaceDesc.lpSurface) {
            copyRows(buffer.data(), width, height, static_cast<uint8_t*>(surfaceDesc.lpSurface),
                     source.width, source.height, surfaceDesc.lPitch, false);
        }
        source.surface->Unlock();
    }

    for (uint32_t i = 0; i < count; ++i) {
        // The test is <=, so passes = 0 still blurs once per texture.
        for (uint32_t pass = 0; pass <= passes; ++pass) {
            blurPass(kind, buffer.data(), width, height);
        }
        Texture& target = *textures[i];
        surfaceDesc = {};
        surfaceDesc.dwSize = sizeof(surfaceDesc);
        // The buffer is already blurred at this point, so skipping a texture leaves the later ones
        // at their own strength.
        if (target.surface->Lock(surfaceDesc, DDLOCK_WAIT) != DD_OK) continue;
        if (surfaceDesc.lpSurface) {
            copyRows(buffer.data(), width, height, static_cast<uint8_t*>(surfaceDesc.lpSurface),
                     target.width, target.height, surfaceDesc.lPitch, true);
        }
        target.surface->Unlock();
    }
}

}  // namespace qm
