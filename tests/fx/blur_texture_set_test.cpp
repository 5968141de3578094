#include "fx/blur_texture_set.h"

#include <gtest/gtest.h>

#include <vector>

#include "fx_rig.h"

namespace qm {
namespace {

using Pixels = std::vector<uint16_t>;

Pixels blurred(int32_t kind, Pixels p, uint32_t w, uint32_t h) {
    BlurTextureSet::blurPass(kind, p.data(), w, h);
    return p;
}

TEST(BlurTextureSet, WhiteLosesTheLowGreenBitInOnePass) {
    for (int32_t kind : {0, 1, 2, 3, 5}) {
        const Pixels out = blurred(kind, Pixels(9, 0xFFFF), 3, 3);
        EXPECT_EQ(out.front(), 0xFFFF) << "kind " << kind;  // never walked
        EXPECT_EQ(out.back(), 0xFFFF) << "kind " << kind;
        for (size_t k = 1; k < 8; ++k)
            EXPECT_EQ(out[k], 0xFFDF) << "kind " << kind << " pixel " << k;
    }
}

// Worked by hand, each pixel reading the ones already rewritten before it.
// On 3 x 3 images a neighbour above the first row or below the last is taken
// from the pixel's own row.
TEST(BlurTextureSet, KernelsWorkInPlace) {
    struct Case {
        int32_t kind;
        uint32_t w, h;
        Pixels in, out;
    };
    const Case cases[] = {
        // horizontal pair on one row of five: the ends stay, red and blue spread
        {0, 5, 1, {0xF800, 0, 0, 0, 0x001F}, {0xF800, 0x7800, 0x3800, 0x180F, 0x001F}},
        {4, 5, 1, {0xF800, 0, 0, 0, 0x001F}, {0xF800, 0x7800, 0x3800, 0x180F, 0x001F}},
        // four neighbours, red 31 in the corner
        {1,
         3,
         3,
         {0xF800, 0, 0, 0, 0, 0, 0, 0, 0},
         {0xF800, 0x3800, 0x0800, 0x4000, 0x1800, 0x0800, 0x1000, 0x0800, 0}},
        // left, itself, lower left and upper left, blue 31 in the centre
        {2, 3, 3, {0, 0, 0, 0, 0x1F, 0, 0, 0, 0}, {0, 0, 7, 3, 8, 2, 2, 1, 0}},
        // itself twice, lower left and upper left
        {3, 3, 3, {0, 0, 0, 0, 0x1F, 0, 0, 0, 0}, {0, 0, 7, 1, 15, 0, 1, 0, 0}},
        // green: 6 bits in, 5 kept, result in bits 6 to 10
        {0, 3, 1, {0x07E0, 0x0020, 0x0040}, {0x07E0, 0x0400, 0x0040}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(blurred(c.kind, c.in, c.w, c.h), c.out) << "kind " << c.kind;
    }
}

struct BlurRig : FxRig {
    // Writes pixels into a texture through its surface, as an image load would.
    void fill(Texture& t, const Pixels& p) {
        DDSURFACEDESC2 d{};
        ASSERT_EQ(t.surface->Lock(d, DDLOCK_WAIT), DD_OK);
        std::memcpy(d.lpSurface, p.data(), p.size() * 2);
        t.surface->Unlock();
    }
    Pixels read(Texture& t) {
        DDSURFACEDESC2 d{};
        t.surface->Lock(d, DDLOCK_WAIT);
        const auto* src = static_cast<const uint16_t*>(d.lpSurface);
        Pixels p(src, src + size_t(t.width) * t.height);
        t.surface->Unlock();
        return p;
    }
};

Pixels pattern(uint32_t w, uint32_t h) {
    Pixels p(size_t(w) * h);
    for (size_t i = 0; i < p.size(); ++i)
        p[i] = uint16_t(i * 0x9E37u + 0x1234u);
    return p;
}

Pixels afterPasses(int32_t kind, Pixels p, uint32_t w, uint32_t h, uint32_t passes) {
    for (uint32_t i = 0; i < passes; ++i)
        BlurTextureSet::blurPass(kind, p.data(), w, h);
    return p;
}

// Texture i holds (i + 1) x (passes + 1) passes of the kernel.
TEST(BlurTextureSet, PassesAccumulateFromTextureToTexture) {
    struct Case {
        int32_t kind;
        uint32_t count, passes;
    };
    for (const Case c : {Case{5, 20, 0}, Case{1, 3, 2}, Case{2, 2, 1}, Case{3, 2, 0}}) {
        BlurRig rig;
        const uint32_t w = 8, h = 4;
        auto source = rig.makeTexture(w, h);
        const Pixels image = pattern(w, h);
        rig.fill(*source, image);
        BlurTextureSet set(rig.rd, w, h, c.count, c.passes);
        set.generate(c.kind, *source);
        for (uint32_t i = 0; i < c.count; ++i) {
            EXPECT_EQ(rig.read(set.texture(i)),
                      afterPasses(c.kind, image, w, h, (i + 1) * (c.passes + 1)))
                << "kind " << c.kind << " texture " << i;
        }
        EXPECT_EQ(rig.read(*source), image);  // the source is only read
    }
}

class UnlockableSurface : public DirectDrawSurface {
  public:
    HRESULT Lock(DDSURFACEDESC2&, uint32_t) override { return DDERR_SURFACELOST; }
    HRESULT Unlock() override { return DD_OK; }
    HRESULT SetColorKey(uint32_t, uint32_t, uint32_t) override { return DD_OK; }
    HRESULT GetPixelFormat(DDPIXELFORMAT&) override { return DD_OK; }
    HRESULT GetDC() override { return DDERR_CANTCREATEDC; }
    COLORREF GetPixel(int, int) override { return CLR_INVALID; }
    COLORREF SetPixel(int, int, COLORREF) override { return CLR_INVALID; }
    HRESULT ReleaseDC() override { return DD_OK; }
    HRESULT QueryTexture(Direct3DTexture** t) override {
        *t = nullptr;
        return DDERR_INVALIDOBJECT;
    }
};

TEST(BlurTextureSet, SourceThatCannotBeLockedGivesBlack) {
    BlurRig rig;
    auto source = rig.makeTexture(4, 4);
    source->surface = std::make_unique<UnlockableSurface>();
    BlurTextureSet set(rig.rd, 4, 4, 3, 0);
    rig.fill(set.texture(1), Pixels(16, 0xFFFF));  // something to overwrite
    set.generate(1, *source);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(rig.read(set.texture(i)), Pixels(16, 0)) << i;
}

TEST(BlurTextureSet, LockWithoutPixelsIsSkipped) {
    BlurRig rig;
    auto source = rig.makeTexture(4, 4);
    BlurTextureSet set(rig.rd, 4, 4, 2, 0);
    rig.rec.lockGivesNoPixels = true;
    rig.mark();
    set.generate(0, *source);
    // Every lock is still paired with an unlock.
    EXPECT_EQ(rig.rec.countOf(CallKind::SurfaceLock), 3u);
    EXPECT_EQ(rig.rec.countOf(CallKind::SurfaceUnlock), 3u);
}

// A source smaller than the set gives its top-left corner, black around it.
TEST(BlurTextureSet, SmallerSourceIsPadded) {
    BlurRig rig;
    auto source = rig.makeTexture(2, 2);
    rig.fill(*source, {0xF800, 0x07E0, 0x001F, 0xFFFF});
    BlurTextureSet set(rig.rd, 4, 3, 1, 0);
    set.generate(0, *source);
    const Pixels padded = {0xF800, 0x07E0, 0, 0, 0x001F, 0xFFFF, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(rig.read(set.texture(0)), afterPasses(0, padded, 4, 3, 1));
}

}  // namespace
}  // namespace qm
