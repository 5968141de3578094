// Frame cost of the GL device on this machine's rasteriser, at 640x480 and
// 1920x1080:
//   glyphs: 3,750 glyph-sized strips, a texture change among 9 textures
//           before each, drawn additively (a busy text frame);
//   quads:  ten full-screen blended textured quads (through the device with
//           and without its 16-bit dither).
// Each case runs through the device and through plain GL of its own (for
// the glyphs: the strips' vertices written into one buffer each frame and
// drawn in one call from a texture array, the least plain GL can do for
// them). The plain programs end with the device's own 16-bit dither, so
// that both ways make the same picture. Prints milliseconds per frame and
// the ratio to plain GL.
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "d3d/graphics_context.h"
#include "d3d/pixel565.h"
#include "gl/contexts.h"
#include "gl/gl_device.h"
#include "gl/gl_program_cache.h"
#include "gl/gl_shader_source.h"
#include "render/render_device.h"

using namespace qm;

namespace {

// One frame size's test bed: the context, the device borrowed from it, and the textures made for
// the cases. Members are destroyed in reverse order of declaration, so the surfaces and the render
// device go while the context still exists; keep context first.
struct Bench {
    std::unique_ptr<GraphicsContext> context;
    std::unique_ptr<RenderDevice> rd;
    Direct3DDevice* dev = nullptr;
    std::vector<std::unique_ptr<DirectDrawSurface>> surfaces;
    int w = 0, h = 0;

    Bench(int width, int height) : w(width), h(height) {
        context = createHeadlessContext(w, h);
        dev = &context->device();
        rd = std::make_unique<RenderDevice>(context.get(), dev, w, h);
        rd->create(0, 0, 0);
        // With all three transforms at identity, vertex positions are already clip coordinates,
        // which is why the cases convert pixels through ndcX and ndcY or write -1 and 1 directly.
        dev->SetTransform(D3DTRANSFORMSTATE_WORLD, D3DMATRIX::identity());
        dev->SetTransform(D3DTRANSFORMSTATE_VIEW, D3DMATRIX::identity());
        dev->SetTransform(D3DTRANSFORMSTATE_PROJECTION, D3DMATRIX::identity());
        dev->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
        dev->SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
        dev->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
    }

    // Makes a size x size texture whose pattern is shifted by seed, so that different seeds give
    // different pictures. The surface is kept in `surfaces` until the Bench goes, and the caller
    // gets only a plain pointer to its texture.
    Direct3DTexture* texture(int size, int seed) {
        DDSURFACEDESC2 desc{};
        desc.dwWidth = desc.dwHeight = uint32_t(size);
        desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE;
        std::unique_ptr<DirectDrawSurface> s;
        dev->CreateSurface(desc, s);
        DDSURFACEDESC2 locked{};
        s->Lock(locked, 0);
        auto* p = static_cast<uint16_t*>(locked.lpSurface);
        // The masks wrap each channel into 0 to 255 before packing: x = 60 with seed 1 gives red
        // 240 + 29 = 269, which wraps to 13.
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                p[y * size + x] =
                    pack565(uint32_t((x * 4 + seed * 29) & 255),
                            uint32_t((y * 4 + seed * 53) & 255), uint32_t(((x ^ y) * 8) & 255));
        s->Unlock();
        Direct3DTexture* t = nullptr;
        s->QueryTexture(&t);
        surfaces.push_back(std::move(s));
        return t;
    }

    // Pixel to clip coordinate: at width 640, x = 0 gives -1, 320 gives 0 and 640 gives 1. ndcY
    // runs the other way, because pixel rows count downwards while clip y points up.
    float ndcX(float px) const { return px / (float(w) / 2) - 1; }
    float ndcY(float py) const { return 1 - py / (float(h) / 2); }

    // Called inside the timed loop, so a frame's cost includes the drawing itself and not just the
    // issuing of calls.
    void finish() {
        context->present();
        glFinish();
    }

    // Milliseconds per frame: the best of three runs of about a third of a
    // second each (at least 5 frames), so that other work on the machine
    // weighs less.
    double time(const std::function<void()>& frame) {
        // Three untimed frames come first, so that first-use costs stay out of the measurement.
        // They still run the callback, so anything the callback counts includes them.
        for (int i = 0; i < 3; ++i) {
            frame();
            finish();
        }
        using clock = std::chrono::steady_clock;
        double best = 1e9;
        for (int run = 0; run < 3; ++run) {
            const auto start = clock::now();
            int frames = 0;
            double elapsed = 0;
            // Both limits must be met: at 100 ms a frame the time is up after 4 frames but a fifth
            // is still drawn, while at 2 ms a frame the loop runs for about 165.
            while (frames < 5 || elapsed < 0.33) {
                frame();
                finish();
                ++frames;
                elapsed = std::chrono::duration<double>(clock::now() - start).count();
            }
            best = std::min(best, elapsed * 1000 / frames);
        }
        return best;
    }
};

// A plain fragment program: `inputs` declared, the colour `colour` put on
// the device's own 16-bit dither pattern, so that it makes the device's
// picture.
std::string ditheredFragment(const char* inputs, const char* colour) {
    // GLSL wants the version line first and a function declared before its use, hence this order.
    // `colour` is an expression yielding a vec4 and may use whatever `inputs` declares. Only rgb
    // is dithered; alpha passes unchanged.
    return std::string("#version 330 core\n") + inputs + "out vec4 fragColor;\n" +
           glDitherFunction() + "void main() {\n    vec4 c = " + colour +
           ";\n    fragColor = vec4(ditherTo565(c.rgb), c.a);\n}\n";
}

// Times the strips through the device, one SetTexture and one DrawPrimitive each, and also prints
// how many GL draw calls the device made of them. It sets the blend factors itself, while depth,
// culling and blend enable come from the Bench constructor.
double glyphFrame(Bench& b) {
    std::vector<Direct3DTexture*> glyphs;
    for (int i = 0; i < 9; ++i)
        glyphs.push_back(b.texture(32, i));
    b.dev->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
    b.dev->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE);
    auto* gl = dynamic_cast<GlDevice*>(b.dev);
    // The counter runs on from earlier work, so only the difference is used. `frames` is raised in
    // the callback and so counts the warm-up frames too, as the counter does; dividing one by the
    // other gives a true average.
    const uint64_t callsBefore = gl->counters().drawCalls;
    int frames = 0;
    const double ms = b.time([&] {
        b.rd->clear();
        b.dev->BeginScene();
        for (int n = 0; n < 3750; ++n) {
            // The remainders scatter the strips while keeping each 12 x 16 glyph inside the frame.
            // At width 640, n = 17 gives 629 % 628 = 1, and the largest possible x, 627, ends at
            // 639.
            const float x = float((n * 37) % (b.w - 12)), y = float((n * 53) % (b.h - 16));
            const D3DLVERTEX v[4] = {
                {b.ndcX(x), b.ndcY(y), 0.5f, 0, 0xFF406080, 0, 0, 0},
                {b.ndcX(x + 12), b.ndcY(y), 0.5f, 0, 0xFF406080, 0, 1, 0},
                {b.ndcX(x), b.ndcY(y + 16), 0.5f, 0, 0xFF406080, 0, 0, 1},
                {b.ndcX(x + 12), b.ndcY(y + 16), 0.5f, 0, 0xFF406080, 0, 1, 1}};
            // From one n to the next the sum grows by 5, or by 6 when n / 7 steps, and neither is
            // a multiple of 9. Neighbouring strips in a frame therefore never share a texture: n =
            // 6, 7, 8 pick 3, 0, 5.
            b.dev->SetTexture(0, glyphs[size_t((n * 5 + n / 7) % 9)]);
            b.dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_LVERTEX, v, 4, 0);
        }
        b.dev->EndScene();
        ++frames;
    });
    std::printf("    (%.1f GL draw calls a frame)\n",
                double(gl->counters().drawCalls - callsBefore) / frames);
    return ms;
}

// The glyph frame in plain GL: the same strips, positions, textures,
// colour and additive blend, all 3,750 in one indexed draw.
double plainGlyphFrame(Bench& b) {
    // The third texture coordinate picks the array layer, so the texture choice travels with the
    // vertices and needs no bind between strips. Depth is fixed at 0.5, as in the device's
    // vertices.
    const char* vs = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec3 aUvLayer;
layout(location = 2) in vec4 aColour;
out vec3 vUvLayer;
out vec4 vColour;
void main() { vUvLayer = aUvLayer; vColour = aColour; gl_Position = vec4(aPos, 0.5, 1.0); }
)";
    const std::string fs = ditheredFragment(R"(in vec3 vUvLayer;
in vec4 vColour;
uniform sampler2DArray uTex;
)",
                                            "texture(uTex, vUvLayer) * vColour");
    GLuint program = glBuildProgram(vs, fs.c_str());
    struct Vertex {
        float x, y, u, v, layer;
        uint32_t colour;
    };
    constexpr int kStrips = 3750;
    std::vector<Vertex> vertices(kStrips * 4);
    std::vector<uint32_t> indices;
    indices.reserve(kStrips * 6);
    // Each four-vertex strip becomes two separate triangles, 0 1 2 and 2 1 3, with the strip's
    // winding kept. Strip 1 gives 4 5 6 and 6 5 7. This lets unconnected strips share one draw.
    for (uint32_t n = 0; n < kStrips; ++n)
        for (uint32_t k : {0u, 1u, 2u, 2u, 1u, 3u})
            indices.push_back(n * 4 + k);
    GLuint vao = 0, vbo = 0, ibo = 0, array = 0;
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ibo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    // Only reserves the space; the vertices are written and uploaded in every frame.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), nullptr,
                 GL_STREAM_DRAW);
    // The vertex array object records the index buffer binding, so this has to follow
    // glBindVertexArray. Binding the vertex array in the frame then brings the indices back with
    // it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 4), indices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // A Vertex is 24 bytes: position at 0, texture coordinates and layer at 8, colour at 20. These
    // offsets must follow any change to the struct. The colour bytes are normalised to the range 0
    // to 1.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(8));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<void*>(20));
    glGenTextures(1, &array);
    glBindTexture(GL_TEXTURE_2D_ARRAY, array);
    std::vector<uint8_t> rgba(32 * 32 * 4 * 9);
    for (int t = 0; t < 9; ++t)
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                // Layers lie one after another in the upload, each 32 rows of 32 texels: t = 1, y
                // = 2, x = 3 is texel 34 * 32 + 3 = 1091, at byte 4364. The channel formulas are
                // those of Bench::texture with t as the seed.
                uint8_t* p = &rgba[size_t(((t * 32) + y) * 32 + x) * 4];
                p[0] = uint8_t((x * 4 + t * 29) & 255);
                p[1] = uint8_t((y * 4 + t * 53) & 255);
                p[2] = uint8_t(((x ^ y) * 8) & 255);
                p[3] = 255;
            }
    glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, 32, 32, 9, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba.data());
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAX_LEVEL, 0);
    auto* gl = dynamic_cast<GlDevice*>(b.dev);
    // The vertex colour 0xFF406080 as the bytes red, green, blue, alpha.
    const uint32_t colour = 0x80u | (0x60u << 8) | (0x40u << 16) | (0xFFu << 24);
    // Building the vertices is part of the timed frame, since the device case also builds its
    // vertices in the loop.
    const double ms = b.time([&] {
        b.rd->clear();
        for (int n = 0; n < kStrips; ++n) {
            const float x = float((n * 37) % (b.w - 12)), y = float((n * 53) % (b.h - 16));
            const float layer = float((n * 5 + n / 7) % 9);
            Vertex* v = &vertices[size_t(n) * 4];
            v[0] = {b.ndcX(x), b.ndcY(y), 0, 0, layer, colour};
            v[1] = {b.ndcX(x + 12), b.ndcY(y), 1, 0, layer, colour};
            v[2] = {b.ndcX(x), b.ndcY(y + 16), 0, 1, layer, colour};
            v[3] = {b.ndcX(x + 12), b.ndcY(y + 16), 1, 1, layer, colour};
        }
        // The frame sets all the state it relies on, because clearing and presenting go through
        // the device and may change it. No framebuffer is bound here, so the draw goes to the one
        // that is bound after the clear.
        glUseProgram(program);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        // Giving the whole store anew lets the driver hand out fresh memory instead of writing
        // into the buffer the previous frame drew from.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(),
                     GL_STREAM_DRAW);
        glViewport(0, 0, b.w, b.h);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        glActiveTexture(GL_TEXTURE0);
        // A sampler object bound to the unit would override the filters set on the texture itself,
        // so none may stay bound.
        glBindSampler(0, 0);
        glBindTexture(GL_TEXTURE_2D_ARRAY, array);
        glUniform1i(glGetUniformLocation(program, "uTex"), 0);
        glDrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_INT, nullptr);
        // The calls above changed GL state without the device's knowledge. It has to be told
        // before finish() presents through it.
        gl->invalidateGlState();
    });
    glDeleteTextures(1, &array);
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ibo);
    glDeleteVertexArrays(1, &vao);
    glDeleteProgram(program);
    // The deletions change bindings again after the last frame, so the device is told once more,
    // this time about its texture binding too, before the next case uses it.
    gl->invalidateGlState();
    gl->textureBindingLost();
    return ms;
}

// Draws ten quads over the full frame, cycling through `textures`, which must not be empty because
// its size is the divisor. The caller sets the texture stage and dithering beforehand, which lets
// main time the same frame both ways.
double quadFrame(Bench& b, const std::vector<Direct3DTexture*>& textures) {
    b.dev->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
    // The destination is multiplied by the source colour: with alpha 1, a source of 0.5 over 0.5
    // gives 0.5 + 0.25 = 0.75. Each quad thus depends on what the ones before it left.
    b.dev->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_SRCCOLOR);
    return b.time([&] {
        b.rd->clear();
        b.dev->BeginScene();
        for (int q = 0; q < 10; ++q) {
            const D3DLVERTEX v[4] = {{-1, 1, 0.5f, 0, 0xFFFFFFFF, 0, 0, 0},
                                     {1, 1, 0.5f, 0, 0xFFFFFFFF, 0, 1, 0},
                                     {-1, -1, 0.5f, 0, 0xFFFFFFFF, 0, 0, 1},
                                     {1, -1, 0.5f, 0, 0xFFFFFFFF, 0, 1, 1}};
            b.dev->SetTexture(0, textures[size_t(q) % textures.size()]);
            b.dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_LVERTEX, v, 4, 0);
        }
        b.dev->EndScene();
    });
}

// The same ten quads with a minimal program of its own: one texture, the
// vertex colour, the same blend, RGBA8 textures with linear filtering.
double plainQuadFrame(Bench& b) {
    const char* vs = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
out vec2 vUv;
void main() { vUv = aUv; gl_Position = vec4(aPos, 0.5, 1.0); }
)";
    const std::string fs = ditheredFragment(R"(in vec2 vUv;
uniform sampler2D uTex;
uniform vec4 uColour;
)",
                                            "texture(uTex, vUv) * uColour");
    GLuint program = glBuildProgram(vs, fs.c_str());
    // Four vertices in strip order, each x, y, u, v, which makes the 16-byte stride and the offset
    // of 8 below.
    const float quad[] = {-1, 1, 0, 0, 1, 1, 1, 0, -1, -1, 0, 1, 1, -1, 1, 1};
    GLuint vao = 0, vbo = 0;
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<void*>(8));
    GLuint textures[2];
    glGenTextures(2, textures);
    std::vector<uint8_t> rgba(256 * 256 * 4);
    for (int t = 0; t < 2; ++t) {
        // The flat index stands for y * 256 + x, and the cast to a byte drops the row from red and
        // blue. For i = 300, so x = 44 and y = 1, t = 0 gives red 176, green 4 and blue 96.
        for (int i = 0; i < 256 * 256; ++i) {
            rgba[size_t(i) * 4 + 0] = uint8_t(i * 4 + t * 29);
            rgba[size_t(i) * 4 + 1] = uint8_t(i / 64);
            rgba[size_t(i) * 4 + 2] = uint8_t(i * 8);
            rgba[size_t(i) * 4 + 3] = 255;
        }
        glBindTexture(GL_TEXTURE_2D, textures[t]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 256, 256, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     rgba.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    }
    auto* gl = dynamic_cast<GlDevice*>(b.dev);
    const double ms = b.time([&] {
        b.rd->clear();
        glUseProgram(program);
        glBindVertexArray(vao);
        glViewport(0, 0, b.w, b.h);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_SRC_COLOR);
        glActiveTexture(GL_TEXTURE0);
        for (int b2 = 0; b2 < 32; ++b2)
            glBindSampler(GLuint(b2), 0);
        glUniform1i(glGetUniformLocation(program, "uTex"), 0);
        // White takes the place of the 0xFFFFFFFF that the device's vertices carry.
        glUniform4f(glGetUniformLocation(program, "uColour"), 1, 1, 1, 1);
        for (int q = 0; q < 10; ++q) {
            glBindTexture(GL_TEXTURE_2D, textures[q % 2]);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }
        gl->invalidateGlState();
    });
    glDeleteTextures(2, textures);
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
    glDeleteProgram(program);
    gl->invalidateGlState();
    gl->textureBindingLost();
    return ms;
}

}  // namespace

// Each size gets its own Bench, destroyed at the end of the loop body before the next is made. A
// ratio of 2.00 means that the device takes twice as long as plain GL.
int main() {
    const struct { int w, h; } sizes[] = {{640, 480}, {1920, 1080}};
    for (const auto& size : sizes) {
        Bench b(size.w, size.h);
        std::printf("%dx%d on %s\n", size.w, size.h, b.context->rendererName().c_str());
        const double glyphs = glyphFrame(b);
        const double plainGlyphs = plainGlyphFrame(b);
        std::printf("  glyphs: 3750 strips, 9 textures, additive   %8.2f ms/frame\n", glyphs);
        std::printf("  glyphs: the same in plain GL, one draw      %8.2f ms/frame  (ratio %.2f)\n",
                    plainGlyphs, glyphs / plainGlyphs);
        std::vector<Direct3DTexture*> textures = {b.texture(256, 1), b.texture(256, 2)};
        // Texture times vertex colour, matching the product that the plain quad program computes.
        b.dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        b.dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        b.dev->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        const double device = quadFrame(b, textures);
        // The same without the device's 16-bit dither (DITHERENABLE is TRUE
        // after creation), for what the dither itself costs.
        b.dev->SetRenderState(D3DRENDERSTATE_DITHERENABLE, 0);
        const double undithered = quadFrame(b, textures);
        // Switched back on before the plain case, which still clears and presents through the
        // device.
        b.dev->SetRenderState(D3DRENDERSTATE_DITHERENABLE, 1);
        const double plain = plainQuadFrame(b);
        std::printf("  quads: 10 full-screen blended, device       %8.2f ms/frame\n", device);
        std::printf("  quads: the same without dithering           %8.2f ms/frame\n", undithered);
        std::printf("  quads: 10 full-screen blended, plain GL     %8.2f ms/frame  (ratio %.2f)\n",
                    plain, device / plain);
    }
    return 0;
}
