// When a texture's pixels reach its array layer: ahead of the first draw at
// the end of a frame, at the first draw, after a rewrite, and with the array
// sized ahead or enlarged on the way. Whatever the path, each texture shows
// its own texels.
#include "tests/gl/gl_fixture.h"

namespace qm::test {
namespace {

constexpr int kTexels = 4;              // 4 x 4 texels
constexpr int kCell = kSize / kTexels;  // screen pixels per texel

std::vector<uint16_t> pattern(int seed) {
    std::vector<uint16_t> p(kTexels * kTexels);
    for (size_t i = 0; i < p.size(); ++i)
        p[i] = pack565(uint32_t(40 * seed + 13 * i) & 0xFF, uint32_t(90 + 37 * i) & 0xFF,
                       uint32_t(200 - 11 * seed - 7 * i) & 0xFF);
    return p;
}

TEST_F(GlFixture, EveryUploadPathShowsEachTexturesOwnTexels) {
    struct Case {
        const char* name;
        uint32_t reserved;  // layers reserved for the size before the textures are made
        int before;         // textures made before a frame ends, of three
        bool frameEnd;      // a frame ends (first uploads go) before the draws
        bool rewrite;       // the second texture is rewritten after that
    };
    const Case cases[] = {
        {"sent at its first draw", 0, 3, false, false},
        {"sent at the end of a frame", 0, 3, true, false},
        {"rewritten after going up", 0, 3, true, true},
        {"array sized ahead", 3, 3, true, false},
        // The array is reallocated after its first texture went up.
        {"array enlarged past what was reserved", 1, 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        textures.clear();
        // A size of its own per case, so each starts with a fresh array.
        const int extra = int(&c - cases);
        if (c.reserved) dev->ReserveTextures(kTexels, kTexels + extra, c.reserved);
        std::vector<std::vector<uint16_t>> expected;
        std::vector<Direct3DTexture*> made;
        auto make = [&](int count) {
            for (int t = 0; t < count; ++t) {
                expected.push_back(pattern(int(made.size()) + 1));
                std::vector<uint16_t> image = expected.back();
                image.resize(size_t(kTexels) * (kTexels + extra), 0);
                made.push_back(texture(kTexels, kTexels + extra, image));
            }
        };
        make(c.before);
        if (c.frameEnd) {
            dev->BeginScene();
            dev->EndScene();
        }
        make(3 - c.before);
        if (c.rewrite) {
            expected[1] = pattern(7);
            DDSURFACEDESC2 d{};
            textures[1]->Lock(d, 0);
            std::copy(expected[1].begin(), expected[1].end(), static_cast<uint16_t*>(d.lpSurface));
            textures[1]->Unlock();
        }
        dev->SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
        dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        dev->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_POINT);
        dev->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_POINT);
        const float v2 = float(kTexels) / float(kTexels + extra);
        for (size_t t = 0; t < made.size(); ++t) {
            clear(0);
            dev->BeginScene();
            dev->SetTexture(0, made[t]);
            drawStrip(quad(0, 0, kSize, kSize, 0.5f, 0xFFFFFFFF, 0, 1, v2));
            dev->EndScene();
            read();
            for (int ty = 0; ty < kTexels; ++ty)
                for (int tx = 0; tx < kTexels; ++tx) {
                    uint8_t r, g, b;
                    unpack565(expected[t][size_t(ty * kTexels + tx)], r, g, b);
                    const Rgb seen = at(tx * kCell + kCell / 2, ty * kCell + kCell / 2);
                    ASSERT_EQ(seen.r, r) << "texture " << t << " texel " << tx << "," << ty;
                    ASSERT_EQ(seen.g, g) << "texture " << t << " texel " << tx << "," << ty;
                    ASSERT_EQ(seen.b, b) << "texture " << t << " texel " << tx << "," << ty;
                }
        }
    }
}

}  // namespace
}  // namespace qm::test
