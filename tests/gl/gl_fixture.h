// A small headless back buffer with the real device set-up on it, and the
// helpers the render tests share: quads in screen pixels, solid textures,
// pixel reads and the expected-colour arithmetic of the old pipeline.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "d3d/graphics_context.h"
#include "d3d/pixel565.h"
#include "gl/contexts.h"
#include "render/render_device.h"
#include "tests/support/surface_desc.h"

namespace qm::test {

constexpr int kSize = 64;

struct Rgb {
    double r = 0, g = 0, b = 0;  // 0..255
};

inline Rgb rgbOf(D3DCOLOR c) {
    return {double((c >> 16) & 0xFF), double((c >> 8) & 0xFF), double(c & 0xFF)};
}

// What a colour becomes once stored in the 16-bit back buffer.
inline Rgb stored(const Rgb& c) {
    auto q = [](double v) { return std::clamp(v, 0.0, 255.0); };
    uint8_t r, g, b;
    unpack565(pack565(uint32_t(std::lround(q(c.r))), uint32_t(std::lround(q(c.g))),
                      uint32_t(std::lround(q(c.b)))),
              r, g, b);
    return {double(r), double(g), double(b)};
}

inline Rgb saturate(const Rgb& c) {
    return {std::min(c.r, 255.0), std::min(c.g, 255.0), std::min(c.b, 255.0)};
}

class GlFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        try {
            context = createHeadlessContext(kSize, kSize);
        } catch (const std::exception& e) {
            FAIL() << "no headless OpenGL 3.3 context (EGL, Mesa llvmpipe expected): " << e.what();
        }
        dev = &context->device();
        rd = std::make_unique<RenderDevice>(context.get(), dev, kSize, kSize);
        rd->create(0, 0, 0);
        // Screen-space drawing: positions are given in normalised device
        // coordinates, so WORLD, VIEW and PROJECTION are identities.
        dev->SetTransform(D3DTRANSFORMSTATE_WORLD, D3DMATRIX::identity());
        dev->SetTransform(D3DTRANSFORMSTATE_VIEW, D3DMATRIX::identity());
        dev->SetTransform(D3DTRANSFORMSTATE_PROJECTION, D3DMATRIX::identity());
        dev->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
        dev->SetRenderState(D3DRENDERSTATE_SPECULARENABLE, 0);
        // The colour arithmetic below rounds to 5-6-5; dithering has tests
        // of its own.
        dev->SetRenderState(D3DRENDERSTATE_DITHERENABLE, 0);
        selectDiffuse();
    }

    void TearDown() override {
        textures.clear();
        rd.reset();
        context.reset();
    }

    // Stage 0 passes the vertex colour and alpha through.
    void selectDiffuse() {
        dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        dev->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
        dev->SetTexture(0, nullptr);
    }

    void clear(D3DCOLOR colour, float z = 1.0f) {
        D3DRECT all{0, 0, kSize, kSize};
        rd->viewport->Clear2(1, &all, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, colour, z, 0);
    }

    static float ndcX(float px) { return px / (kSize / 2.0f) - 1.0f; }
    static float ndcY(float py) { return 1.0f - py / (kSize / 2.0f); }

    // A strip covering screen pixels [x1, x2) x [y1, y2), clockwise on
    // screen (top-left, top-right, bottom-left, bottom-right).
    static std::vector<D3DLVERTEX> quad(float x1, float y1, float x2, float y2, float z,
                                        D3DCOLOR diffuse, D3DCOLOR specular = 0, float u2 = 1,
                                        float v2 = 1) {
        return {{ndcX(x1), ndcY(y1), z, 0, diffuse, specular, 0, 0},
                {ndcX(x2), ndcY(y1), z, 0, diffuse, specular, u2, 0},
                {ndcX(x1), ndcY(y2), z, 0, diffuse, specular, 0, v2},
                {ndcX(x2), ndcY(y2), z, 0, diffuse, specular, u2, v2}};
    }

    void drawStrip(const std::vector<D3DLVERTEX>& v) {
        dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_LVERTEX, v.data(), uint32_t(v.size()), 0);
    }
    void fullQuad(D3DCOLOR diffuse, float z = 0.5f, D3DCOLOR specular = 0) {
        drawStrip(quad(0, 0, kSize, kSize, z, diffuse, specular));
    }

    // A texture of the given 5-6-5 pixels, rows top first.
    Direct3DTexture* texture(int w, int h, const std::vector<uint16_t>& pixels) {
        const DDSURFACEDESC2 desc = surfaceDesc(uint32_t(w), uint32_t(h));
        std::unique_ptr<DirectDrawSurface> s;
        EXPECT_EQ(dev->CreateSurface(desc, s), DD_OK);
        DDSURFACEDESC2 locked{};
        EXPECT_EQ(s->Lock(locked, DDLOCK_WAIT), DD_OK);
        for (int y = 0; y < h; ++y)
            std::copy_n(pixels.begin() + y * w, w,
                        reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(locked.lpSurface) +
                                                    y * locked.lPitch));
        s->Unlock();
        Direct3DTexture* t = nullptr;
        s->QueryTexture(&t);
        textures.push_back(std::move(s));
        return t;
    }
    Direct3DTexture* solidTexture(D3DCOLOR c) {
        return texture(
            2, 2, std::vector<uint16_t>(4, pack565((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF)));
    }

    void read() { context->readBackBuffer(pixels); }
    Rgb at(int x, int y) const {
        const uint8_t* p = pixels.data() + (size_t(y) * kSize + x) * 3;
        return {double(p[0]), double(p[1]), double(p[2])};
    }

    std::unique_ptr<GraphicsContext> context;
    Direct3DDevice* dev = nullptr;
    std::unique_ptr<RenderDevice> rd;
    std::vector<std::unique_ptr<DirectDrawSurface>> textures;
    std::vector<uint8_t> pixels;
};

// One 5-bit step and a little: the back buffer rounds every channel.
constexpr double kTolerance = 6.0;

#define EXPECT_RGB_NEAR(actual, expected, what)                                 \
    do {                                                                        \
        const ::qm::test::Rgb a_ = (actual), e_ = (expected);                   \
        EXPECT_NEAR(a_.r, e_.r, ::qm::test::kTolerance) << "red, " << (what);   \
        EXPECT_NEAR(a_.g, e_.g, ::qm::test::kTolerance) << "green, " << (what); \
        EXPECT_NEAR(a_.b, e_.b, ::qm::test::kTolerance) << "blue, " << (what);  \
    } while (0)

}  // namespace qm::test
