// Passes over one geometry folded into one draw must come out as the passes
// drawn one by one, to the last bit. Each chain below is drawn twice on
// textures and colours that cover many 5-6-5 steps and every dither cell:
// once with the device prepared for it (folded) and once without.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <vector>

#include "d3d/device_state.h"
#include "d3d/draw_signature.h"
#include "gl/gl_blend_model.h"
#include "gl/gl_device.h"
#include "tests/gl/gl_fixture.h"

namespace qm::test {
namespace {

struct Pass {
    uint32_t colorOp;
    uint32_t srcBlend, destBlend;  // 0, 0: opaque
    int texture;                   // which of the three, -1 for none
    float shift;                   // added to every texture coordinate
};

// What happens between the last two passes.
enum class Between { Nothing, TextureRewrite, Clear, Text };

struct ChainCase {
    const char* name;
    bool lit;  // the device lights the vertices (normals, no colours)
    std::vector<Pass> passes;
    size_t prepared;           // passes the device is prepared for (from the first)
    bool movedVertex;          // the last pass has one vertex elsewhere
    uint64_t folded;           // chains drawn as one draw
    bool overlapping = false;  // each pass draws a second grid over the first
    Between between = Between::Nothing;
};

void PrintTo(const ChainCase& c, std::ostream* os) {
    *os << c.name;
}

constexpr Pass kBump{D3DTOP_SELECTARG1, 0, 0, 0, 0};
constexpr Pass kAddInverted{D3DTOP_MODULATE, D3DBLEND_ONE, D3DBLEND_ONE, 1, 0.037f};
constexpr Pass kTimesWater{D3DTOP_MODULATE, D3DBLEND_DESTCOLOR, D3DBLEND_SRCCOLOR, 2, 0};
constexpr Pass kModulated{D3DTOP_MODULATE, 0, 0, 0, 0.11f};
constexpr Pass kAddColour{D3DTOP_MODULATE, D3DBLEND_ONE, D3DBLEND_ONE, -1, 0};

const ChainCase kCases[] = {
    {"emboss lit", true, {kBump, kAddInverted, kTimesWater}, 3, false, 1},
    {"emboss pre-lit", false, {kBump, kAddInverted, kTimesWater}, 3, false, 1},
    {"added", false, {kModulated, kAddInverted}, 2, false, 1},
    {"multiplied", true, {kModulated, kTimesWater}, 2, false, 1},
    {"untextured pass", false, {kBump, kAddColour}, 2, false, 1},
    {"two of three prepared", true, {kBump, kAddInverted, kTimesWater}, 2, false, 1},
    {"geometry moved", false, {kBump, kAddInverted}, 2, true, 0},
    // Two triangles of a pass over one pixel: the passes blend it twice.
    {"overlapping grids", false, {kBump, kAddInverted, kTimesWater}, 3, false, 0, true},
    {"overlapping grids lit", true, {kBump, kAddInverted}, 2, false, 0, true},
    // The two passes waiting are drawn (folded) before what comes between.
    {"texture rewritten",
     false,
     {kBump, kAddInverted, kTimesWater},
     2,
     false,
     1,
     false,
     Between::TextureRewrite},
    {"cleared", false, {kBump, kAddInverted, kTimesWater}, 2, false, 1, false, Between::Clear},
    {"text", true, {kBump, kAddInverted, kTimesWater}, 2, false, 1, false, Between::Text},
};

constexpr int kCells = 6;
constexpr int kSide = kCells + 1;

class PassChain : public GlFixture, public ::testing::WithParamInterface<ChainCase> {
  protected:
    void SetUp() override {
        GlFixture::SetUp();
        gl = dynamic_cast<GlDevice*>(dev);
        ASSERT_NE(gl, nullptr);
        uint32_t seed = 12345;
        auto next = [&seed] {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 8) & 0xFFFF;
        };
        for (auto& t : chainTextures) {
            std::vector<uint16_t> pixels(64);
            for (uint16_t& p : pixels)
                p = uint16_t(next());
            t = texture(8, 8, pixels);
        }
        for (uint32_t& c : colours)
            c = 0xFF000000u | (next() << 8) | (next() & 0xFF);
        for (int j = 0; j < kCells; ++j)
            for (int i = 0; i < kCells; ++i) {
                const uint16_t k = uint16_t(j * kSide + i);
                const uint16_t cell[6] = {k,
                                          uint16_t(k + 1),
                                          uint16_t(k + kSide),
                                          uint16_t(k + 1),
                                          uint16_t(k + kSide + 1),
                                          uint16_t(k + kSide)};
                indices.insert(indices.end(), cell, cell + 6);
            }
        dev->SetLightState(D3DLIGHTSTATE_AMBIENT, 0x00203040);
        D3DMATERIAL m{};
        RenderDevice::fillMaterial(m, 0.9f, 0.8f, 0.7f);
        m.ambient = {0.4f, 0.4f, 0.4f, 1};
        rd->material->SetMaterial(m);
        D3DLIGHT l{};
        l.dwSize = sizeof l;
        l.dltType = D3DLIGHT_POINT;
        l.dcvColor = {0.7f, 0.6f, 0.5f, 0};
        l.dvPosition = {0.3f, -0.2f, -1.0f};
        rd->display.light->SetLight(l);
    }

    void applyPass(const Pass& p) {
        const bool blend = p.srcBlend != 0;
        dev->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, blend);
        if (blend) {
            dev->SetRenderState(D3DRENDERSTATE_SRCBLEND, p.srcBlend);
            dev->SetRenderState(D3DRENDERSTATE_DESTBLEND, p.destBlend);
        }
        dev->SetTextureStageState(0, D3DTSS_COLOROP, p.colorOp);
        dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        dev->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        dev->SetTexture(0, p.texture < 0 ? nullptr : chainTextures[p.texture]);
    }

    // Grid vertex (i, j): screen-wide, texture coordinates over two repeats
    // plus the pass's shift; a pass with `moved` has its middle vertex
    // elsewhere; `offset` moves the whole grid right by that part of a cell.
    void drawGrid(bool lit, float shift, bool moved, float offset = 0) {
        std::vector<D3DLVERTEX> pre;
        std::vector<D3DVERTEX> litVertices;
        for (int j = 0; j < kSide; ++j)
            for (int i = 0; i < kSide; ++i) {
                float x = -1.0f + 2.0f * (float(i) + offset) / kCells;
                const float y = -1.0f + 2.0f * float(j) / kCells;
                if (moved && i == kSide / 2 && j == kSide / 2) x += 0.05f;
                const float u = 2.0f * float(i) / kCells + shift;
                const float v = 2.0f * float(j) / kCells - shift;
                const D3DVECTOR n{0.3f * std::sin(float(i)), 0.3f * std::cos(float(j)), -1};
                litVertices.push_back(RenderDevice::makeVertex({x, y, 0.5f}, n, u, v));
                pre.push_back({x, y, 0.5f, 0, colours[j * kSide + i], 0, u, v});
            }
        if (lit)
            dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, D3DFVF_VERTEX, litVertices.data(),
                                      uint32_t(litVertices.size()), indices.data(),
                                      uint32_t(indices.size()), 0);
        else
            dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, D3DFVF_LVERTEX, pre.data(),
                                      uint32_t(pre.size()), indices.data(),
                                      uint32_t(indices.size()), 0);
    }

    // The chain's picture; `prepare` readies the device for its first
    // `c.prepared` passes before they are drawn.
    std::vector<uint8_t> draw(const ChainCase& c, bool prepare) {
        clear(0x000000);
        dev->BeginScene();
        dev->SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
        dev->SetRenderState(D3DRENDERSTATE_DITHERENABLE, 1);
        dev->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
        if (prepare) {
            std::vector<DrawSignature> passes;
            const uint32_t fvf = c.lit ? D3DFVF_VERTEX : D3DFVF_LVERTEX;
            for (size_t p = 0; p < c.prepared; ++p) {
                applyPass(c.passes[p]);
                const uint8_t shape =
                    c.passes[p].texture < 0 ? texture_shape::kNone : textureShape(8, 8);
                passes.push_back(drawSignature(readDeviceState(*dev), D3DPT_TRIANGLELIST, fvf, 0,
                                               {shape, texture_shape::kNone}, false));
            }
            EXPECT_TRUE(dev->PrepareChain(passes));
        }
        for (size_t p = 0; p < c.passes.size(); ++p) {
            if (p + 1 == c.passes.size()) between(c.between);
            applyPass(c.passes[p]);
            const bool last = p + 1 == c.passes.size();
            drawGrid(c.lit, c.passes[p].shift, c.movedVertex && last);
            if (c.overlapping) drawGrid(c.lit, c.passes[p].shift, false, 0.37f);
        }
        dev->EndScene();
        read();
        // The first pass's texture as it was, for the next drawing.
        if (c.between == Between::TextureRewrite) invertFirstTexture();
        return pixels;
    }

    void between(Between what) {
        switch (what) {
            case Between::Nothing:
                break;
            case Between::TextureRewrite:
                invertFirstTexture();
                break;
            case Between::Clear: {
                D3DRECT part{10, 20, 50, 70};
                rd->viewport->Clear2(1, &part, D3DCLEAR_TARGET, 0x00406080, 1, 0);
                break;
            }
            case Between::Text:
                dev->DrawText(8, 30, 0x00FFC040, "Quillmara");
                break;
        }
    }

    // Every texel of the first pass's texture inverted.
    void invertFirstTexture() {
        DDSURFACEDESC2 locked{};
        ASSERT_EQ(textures[0]->Lock(locked, DDLOCK_WAIT), DD_OK);
        for (uint32_t y = 0; y < locked.dwHeight; ++y) {
            auto* row = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(locked.lpSurface) +
                                                    y * uint32_t(locked.lPitch));
            for (uint32_t x = 0; x < locked.dwWidth; ++x)
                row[x] = uint16_t(~row[x]);
        }
        textures[0]->Unlock();
    }

    GlDevice* gl = nullptr;
    Direct3DTexture* chainTextures[3] = {};
    uint32_t colours[kSide * kSide] = {};
    std::vector<uint16_t> indices;
};

TEST_P(PassChain, FoldedIsTheSameAsDrawnPassByPass) {
    const ChainCase& c = GetParam();
    const std::vector<uint8_t> separate = draw(c, false);
    EXPECT_EQ(gl->counters().foldedChains, 0u);
    const std::vector<uint8_t> folded = draw(c, true);
    EXPECT_EQ(gl->counters().foldedChains, c.folded);
    ASSERT_EQ(folded.size(), separate.size());
    size_t differing = 0;
    for (size_t i = 0; i < folded.size(); ++i)
        differing += folded[i] != separate[i];
    EXPECT_EQ(differing, 0u) << "bytes that differ";
    // The picture is no flat colour: the passes made many values.
    std::vector<bool> seen(256);
    for (uint8_t v : separate)
        seen[v] = true;
    EXPECT_GT(std::count(seen.begin(), seen.end(), true), 20);
}

INSTANTIATE_TEST_SUITE_P(Chains, PassChain, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ChainCase>& info) {
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (ch == ' ' || ch == '-') ch = '_';
                             return n;
                         });

TEST_F(GlFixture, TargetBlendsAsTheChainProgramComputes) {
    EXPECT_TRUE(glBlendMatchesChainModel());
}

}  // namespace
}  // namespace qm::test
