#include "gl/gl_device.h"
#include "tests/gl/gl_fixture.h"

namespace qm::test {
namespace {

// Source + destination x source colour depends on the order of the draws,
// so batching that reordered them would show.
TEST_F(GlFixture, BatchedDrawsBlendInTheirOwnOrder) {
    clear(0x00101010);
    dev->SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
    dev->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
    dev->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
    dev->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_SRCCOLOR);
    dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    dev->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    // More textures than one batch can bind, in an irregular order.
    std::vector<Direct3DTexture*> set;
    std::vector<Rgb> colours;
    for (int i = 0; i < 40; ++i) {
        const D3DCOLOR c =
            rgbaColor(uint32_t(20 + 5 * i), uint32_t(200 - 4 * i), uint32_t((i * 37) % 256));
        set.push_back(solidTexture(c));
        colours.push_back(stored(rgbOf(c)));
    }
    Rgb expected = stored(rgbOf(0x101010));
    for (int n = 0; n < 60; ++n) {
        const int i = (n * 7 + n / 5) % 40;
        dev->SetTexture(0, set[size_t(i)]);
        fullQuad(0xFFFFFFFF);
        const Rgb& s = colours[size_t(i)];
        expected = stored(saturate({s.r + expected.r * s.r / 255, s.g + expected.g * s.g / 255,
                                    s.b + expected.b * s.b / 255}));
    }
    read();
    EXPECT_RGB_NEAR(at(32, 32), expected, "after 60 draws");
}

// A texture rewritten between two draws: the first draw keeps the old
// pixels.
TEST_F(GlFixture, RewrittenTextureAffectsOnlyLaterDraws) {
    clear(0);
    dev->SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
    dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    Direct3DTexture* t = solidTexture(0x00FF0000);
    dev->SetTexture(0, t);
    drawStrip(quad(0, 0, 32, 64, 0.5f, 0xFFFFFFFF));
    DDSURFACEDESC2 d{};
    textures.back()->Lock(d, 0);
    std::fill_n(static_cast<uint16_t*>(d.lpSurface), 4, pack565(0, 0, 255));
    textures.back()->Unlock();
    drawStrip(quad(32, 0, 64, 64, 0.5f, 0xFFFFFFFF));
    read();
    EXPECT_GT(at(10, 10).r, 200);
    EXPECT_GT(at(50, 10).b, 200);
    EXPECT_LT(at(50, 10).r, 50);
}

// Glyph-like strips that change only their texture share GL draw calls.
TEST_F(GlFixture, TextureChangesAloneDoNotSplitBatches) {
    auto* gl = dynamic_cast<GlDevice*>(dev);
    ASSERT_NE(gl, nullptr);
    clear(0);
    dev->SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
    dev->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
    dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    std::vector<Direct3DTexture*> set;
    for (int i = 0; i < 9; ++i)
        set.push_back(solidTexture(rgbaColor(uint32_t(i), 1, 1)));
    gl->flush();
    const uint64_t before = gl->counters().drawCalls;
    for (int n = 0; n < 500; ++n) {
        dev->SetTexture(0, set[size_t(n * 5 % 9)]);
        drawStrip(quad(float(n % 60), float(n % 50), float(n % 60 + 4), float(n % 50 + 8), 0.5f,
                       0xFFFFFFFF));
    }
    gl->flush();
    EXPECT_EQ(gl->counters().drawCalls - before, 1u);
}

// Pre-lit draws do not read the material: changing it between them keeps
// them in one batch, while lit draws, which do, are split by it.
TEST_F(GlFixture, MaterialChangesSplitOnlyLitBatches) {
    auto* gl = dynamic_cast<GlDevice*>(dev);
    ASSERT_NE(gl, nullptr);
    clear(0);
    dev->SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
    const auto litQuad = [](float x) {
        std::vector<D3DVERTEX> v;
        for (const auto& [px, py] : {std::pair{x, 0.0f}, {x + 8, 0.0f}, {x, 8.0f}, {x + 8, 8.0f}})
            v.push_back({ndcX(px), ndcY(py), 0.5f, 0, 0, -1, 0, 0});
        return v;
    };
    const struct {
        bool lit;
        uint64_t drawCalls;
    } cases[] = {{false, 1}, {true, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lit ? "lit" : "pre-lit");
        gl->flush();
        const uint64_t before = gl->counters().drawCalls;
        for (int i = 0; i < 3; ++i) {
            D3DMATERIAL m;
            RenderDevice::fillMaterial(m, 0.2f * float(i + 1), 0.5f, 0.5f);
            rd->material->SetMaterial(m);
            if (c.lit) {
                const auto v = litQuad(float(i * 10));
                dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_VERTEX, v.data(), 4, 0);
            } else {
                drawStrip(quad(float(i * 10), 0, float(i * 10 + 8), 8, 0.5f, 0xFFFFFFFF));
            }
        }
        gl->flush();
        EXPECT_EQ(gl->counters().drawCalls - before, c.drawCalls);
    }
}

// A batch is drawn without the highlight only when none of its draws has
// one: a highlighted quad followed by plain ones in the same batch keeps
// its highlight, whichever comes last.
TEST_F(GlFixture, HighlightOfOneDrawSurvivesPlainDrawsInItsBatch) {
    auto* gl = dynamic_cast<GlDevice*>(dev);
    ASSERT_NE(gl, nullptr);
    dev->SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
    dev->SetRenderState(D3DRENDERSTATE_SPECULARENABLE, 1);
    for (const bool highlightFirst : {true, false}) {
        SCOPED_TRACE(highlightFirst ? "highlight first" : "highlight last");
        clear(0);
        gl->flush();
        const uint64_t before = gl->counters().drawCalls;
        const int highlighted = highlightFirst ? 0 : 2;
        for (int i = 0; i < 3; ++i)
            drawStrip(quad(float(i * 20), 0, float(i * 20 + 16), 64, 0.5f, 0x00404040,
                           i == highlighted ? 0x00600000 : 0));
        gl->flush();
        EXPECT_EQ(gl->counters().drawCalls - before, 1u);
        read();
        for (int i = 0; i < 3; ++i) {
            const Rgb expected = stored(i == highlighted ? rgbOf(0x00A04040) : rgbOf(0x00404040));
            EXPECT_RGB_NEAR(at(i * 20 + 8, 32), expected, "quad " + std::to_string(i));
        }
    }
}

// Frames that stream several times more vertices than the stream buffers
// first hold, in batches of their own: the buffers grow within the frame,
// and every quad still shows where it was drawn, in every frame.
TEST_F(GlFixture, FramesLargerThanTheStreamBuffersDrawEveryBatch) {
    dev->SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
    dev->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
    dev->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ZERO);
    // Zero-area triangles: vertices that draw nothing, 40,000 a batch.
    const std::vector<D3DLVERTEX> filler(40000, D3DLVERTEX{0, 0, 0.5f, 0, 0xFFFFFFFF, 0, 0, 0});
    const D3DCOLOR colours[] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFF00,
                                0x00FF00FF, 0x0000FFFF, 0x00FFFFFF, 0x00808080};
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        clear(0);
        dev->BeginScene();
        for (int i = 0; i < 8; ++i) {
            // Blending with ONE, ZERO on every other batch: the same picture,
            // another batch.
            dev->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, uint32_t(i % 2));
            dev->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_LVERTEX, filler.data(),
                               uint32_t(filler.size()), 0);
            const float x = float(i * 8 + frame);
            drawStrip(quad(x, 0, x + 4, 64, 0.5f, colours[i]));
        }
        dev->EndScene();
        read();
        for (int i = 0; i < 8; ++i)
            EXPECT_RGB_NEAR(at(i * 8 + frame + 2, 32), stored(rgbOf(colours[i])),
                            "quad " + std::to_string(i));
        context->present();
    }
}

}  // namespace
}  // namespace qm::test
