// Frame cost of the GL device on this machine's rasteriser, at 640x480 and
// 1920x1080 (or the sizes given):
//   glyphs: 3,750 glyph-sized strips, a texture change among 9 textures
//           before each, drawn additively (a busy text frame);
//   quads:  ten full-screen blended textured quads (through the device with
//           and without its 16-bit dither).
// Each case runs through the device and through plain GL of its own (for
// the glyphs: the strips' vertices written into one buffer each frame and
// drawn in one call from a texture array, the least plain GL can do for
// them). The plain programs end with the device's own 16-bit dither, and
// the bench reads both pictures back and says whether they are the same,
// so the ratio is the device's own cost for the same picture. The ways are
// timed in turn, round after round, so that other work on the machine
// weighs on both alike; it prints the median milliseconds per frame, the
// median ratio and the lowest and highest ratio of the rounds.
#include <epoxy/gl.h>
#include <malloc.h>

#include <CLI/CLI.hpp>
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

struct Bench {
    std::unique_ptr<GraphicsContext> context;
    std::unique_ptr<RenderDevice> rd;
    Direct3DDevice* dev = nullptr;
    GlDevice* gl = nullptr;
    std::vector<std::unique_ptr<DirectDrawSurface>> surfaces;
    int w = 0, h = 0;

    Bench(int width, int height) : w(width), h(height) {
        context = createHeadlessContext(w, h);
        dev = &context->device();
        gl = dynamic_cast<GlDevice*>(dev);
        rd = std::make_unique<RenderDevice>(context.get(), dev, w, h);
        rd->create(0, 0, 0);
        dev->SetTransform(D3DTRANSFORMSTATE_WORLD, D3DMATRIX::identity());
        dev->SetTransform(D3DTRANSFORMSTATE_VIEW, D3DMATRIX::identity());
        dev->SetTransform(D3DTRANSFORMSTATE_PROJECTION, D3DMATRIX::identity());
        dev->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
        dev->SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
        dev->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
    }

    Direct3DTexture* texture(int size, int seed) {
        DDSURFACEDESC2 desc{};
        desc.dwWidth = desc.dwHeight = uint32_t(size);
        desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE;
        std::unique_ptr<DirectDrawSurface> s;
        dev->CreateSurface(desc, s);
        DDSURFACEDESC2 locked{};
        s->Lock(locked, 0);
        auto* p = static_cast<uint16_t*>(locked.lpSurface);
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

    // The plain programs' uMap: y down, the back buffer's top row first as
    // the device draws it, and pixel centres on integer coordinates with
    // the device's 1/128-pixel nudge for ties on vertical edges.
    void setScreenMap(GLuint program) const {
        glUniform4f(glGetUniformLocation(program, "uMap"), 1, -1, (1 - 1 / 64.0f) / float(w),
                    1 / float(h));
    }

    float ndcX(float px) const { return px / (float(w) / 2) - 1; }
    float ndcY(float py) const { return 1 - py / (float(h) / 2); }

    void finish() {
        context->present();
        glFinish();
    }

    // Milliseconds per frame over about a tenth of a second (at least 5
    // frames).
    double time(const std::function<void()>& frame) {
        using clock = std::chrono::steady_clock;
        const auto start = clock::now();
        int frames = 0;
        double elapsed = 0;
        while (frames < 5 || elapsed < 0.1) {
            frame();
            finish();
            ++frames;
            elapsed = std::chrono::duration<double>(clock::now() - start).count();
        }
        return elapsed * 1000 / frames;
    }

    std::vector<uint8_t> picture(const std::function<void()>& frame) {
        frame();
        std::vector<uint8_t> rgb;
        context->readBackBuffer(rgb);
        finish();
        return rgb;
    }
};

// A plain fragment program: `inputs` declared, the colour `colour` put on
// the device's own 16-bit dither pattern, so that it makes the device's
// picture.
std::string ditheredFragment(const char* inputs, const char* colour) {
    return std::string("#version 330 core\n") + inputs + "out vec4 fragColor;\n" +
           glDitherFunction() + "void main() {\n    vec4 c = " + colour +
           ";\n    fragColor = vec4(ditherTo565(c.rgb), c.a);\n}\n";
}

// One way of drawing a case's frame, set up when made and undone when
// destroyed.
struct Way {
    virtual ~Way() = default;
    virtual void frame() = 0;
};

struct GlyphGrid {
    static constexpr int kStrips = 3750;
    // Where strip n goes and which of the 9 textures it shows.
    static float x(const Bench& b, int n) { return float((n * 37) % (b.w - 12)); }
    static float y(const Bench& b, int n) { return float((n * 53) % (b.h - 16)); }
    static int texture(int n) { return (n * 5 + n / 7) % 9; }
};

struct DeviceGlyphs : Way {
    Bench& b;
    std::vector<Direct3DTexture*> glyphs;
    // The time of the device calls alone (the batch is drawn at EndScene).
    std::vector<double> callMs;
    explicit DeviceGlyphs(Bench& bench) : b(bench) {
        for (int i = 0; i < 9; ++i)
            glyphs.push_back(b.texture(32, i));
    }
    void frame() override {
        b.dev->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
        b.dev->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE);
        b.rd->clear();
        b.dev->BeginScene();
        const auto start = std::chrono::steady_clock::now();
        for (int n = 0; n < GlyphGrid::kStrips; ++n) {
            const float x = GlyphGrid::x(b, n), y = GlyphGrid::y(b, n);
            const D3DLVERTEX v[4] = {
                {b.ndcX(x), b.ndcY(y), 0.5f, 0, 0xFF406080, 0, 0, 0},
                {b.ndcX(x + 12), b.ndcY(y), 0.5f, 0, 0xFF406080, 0, 1, 0},
                {b.ndcX(x), b.ndcY(y + 16), 0.5f, 0, 0xFF406080, 0, 0, 1},
                {b.ndcX(x + 12), b.ndcY(y + 16), 0.5f, 0, 0xFF406080, 0, 1, 1}};
            b.dev->SetTexture(0, glyphs[size_t(GlyphGrid::texture(n))]);
            b.dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_LVERTEX, v, 4, 0);
        }
        callMs.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
        b.dev->EndScene();
    }
};

// The glyph frame in plain GL: the same strips, positions, textures,
// colour and additive blend, all 3,750 in one indexed draw.
struct PlainGlyphs : Way {
    struct Vertex {
        float x, y, u, v, layer;
        uint32_t colour;
    };
    Bench& b;
    GLuint program = 0, vao = 0, vbo = 0, ibo = 0, array = 0;
    std::vector<Vertex> vertices;
    GLsizei indexCount = 0;

    explicit PlainGlyphs(Bench& bench) : b(bench) {
        const char* vs = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec3 aUvLayer;
layout(location = 2) in vec4 aColour;
uniform vec4 uMap;
out vec3 vUvLayer;
out vec4 vColour;
void main() {
    vUvLayer = aUvLayer;
    vColour = aColour;
    gl_Position = vec4(aPos * uMap.xy + uMap.zw, 0.5, 1.0);
}
)";
        const std::string fs = ditheredFragment(R"(in vec3 vUvLayer;
in vec4 vColour;
uniform sampler2DArray uTex;
)",
                                                "texture(uTex, vUvLayer) * vColour");
        program = glBuildProgram(vs, fs.c_str());
        vertices.resize(GlyphGrid::kStrips * 4);
        std::vector<uint32_t> indices;
        indices.reserve(GlyphGrid::kStrips * 6);
        for (uint32_t n = 0; n < GlyphGrid::kStrips; ++n)
            for (uint32_t k : {0u, 1u, 2u, 2u, 1u, 3u})
                indices.push_back(n * 4 + k);
        indexCount = GLsizei(indices.size());
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glGenBuffers(1, &ibo);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), nullptr,
                     GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 4), indices.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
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
                    uint8_t r, g, bl;
                    unpack565(
                        pack565(uint32_t((x * 4 + t * 29) & 255), uint32_t((y * 4 + t * 53) & 255),
                                uint32_t(((x ^ y) * 8) & 255)),
                        r, g, bl);
                    uint8_t* p = &rgba[size_t(((t * 32) + y) * 32 + x) * 4];
                    p[0] = r;
                    p[1] = g;
                    p[2] = bl;
                    p[3] = 255;
                }
        glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, 32, 32, 9, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     rgba.data());
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAX_LEVEL, 0);
        b.gl->invalidateGlState();
        b.gl->textureBindingLost();
    }
    ~PlainGlyphs() override {
        glDeleteTextures(1, &array);
        glDeleteBuffers(1, &vbo);
        glDeleteBuffers(1, &ibo);
        glDeleteVertexArrays(1, &vao);
        glDeleteProgram(program);
        b.gl->invalidateGlState();
        b.gl->textureBindingLost();
    }
    void frame() override {
        // The vertex colour 0xFF406080 as the bytes red, green, blue, alpha.
        const uint32_t colour = 0x40u | (0x60u << 8) | (0x80u << 16) | (0xFFu << 24);
        b.rd->clear();
        for (int n = 0; n < GlyphGrid::kStrips; ++n) {
            const float x = GlyphGrid::x(b, n), y = GlyphGrid::y(b, n);
            const float layer = float(GlyphGrid::texture(n));
            Vertex* v = &vertices[size_t(n) * 4];
            v[0] = {b.ndcX(x), b.ndcY(y), 0, 0, layer, colour};
            v[1] = {b.ndcX(x + 12), b.ndcY(y), 1, 0, layer, colour};
            v[2] = {b.ndcX(x), b.ndcY(y + 16), 0, 1, layer, colour};
            v[3] = {b.ndcX(x + 12), b.ndcY(y + 16), 1, 1, layer, colour};
        }
        glUseProgram(program);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(),
                     GL_STREAM_DRAW);
        glViewport(0, 0, b.w, b.h);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        glActiveTexture(GL_TEXTURE0);
        glBindSampler(0, 0);
        glBindTexture(GL_TEXTURE_2D_ARRAY, array);
        glUniform1i(glGetUniformLocation(program, "uTex"), 0);
        b.setScreenMap(program);
        glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr);
        b.gl->invalidateGlState();
    }
};

struct DeviceQuads : Way {
    Bench& b;
    std::vector<Direct3DTexture*> textures;
    bool dither;
    DeviceQuads(Bench& bench, bool dithered) : b(bench), dither(dithered) {
        textures = {b.texture(256, 1), b.texture(256, 2)};
    }
    void frame() override {
        b.dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        b.dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        b.dev->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        b.dev->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
        b.dev->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_SRCCOLOR);
        // DITHERENABLE is TRUE after creation; without it, for what the
        // dither itself costs.
        b.dev->SetRenderState(D3DRENDERSTATE_DITHERENABLE, dither ? 1 : 0);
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
        b.dev->SetRenderState(D3DRENDERSTATE_DITHERENABLE, 1);
    }
};

// The same ten quads with a minimal program of its own: one texture, the
// vertex colour, the same blend, RGBA8 textures with linear filtering.
struct PlainQuads : Way {
    Bench& b;
    GLuint program = 0, vao = 0, vbo = 0, textures[2] = {};
    explicit PlainQuads(Bench& bench) : b(bench) {
        const char* vs = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
uniform vec4 uMap;
out vec2 vUv;
void main() { vUv = aUv; gl_Position = vec4(aPos * uMap.xy + uMap.zw, 0.5, 1.0); }
)";
        const std::string fs = ditheredFragment(R"(in vec2 vUv;
uniform sampler2D uTex;
uniform vec4 uColour;
)",
                                                "texture(uTex, vUv) * uColour");
        program = glBuildProgram(vs, fs.c_str());
        const float quad[] = {-1, 1, 0, 0, 1, 1, 1, 0, -1, -1, 0, 1, 1, -1, 1, 1};
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<void*>(8));
        glGenTextures(2, textures);
        std::vector<uint8_t> rgba(256 * 256 * 4);
        for (int t = 0; t < 2; ++t) {
            for (int y = 0; y < 256; ++y)
                for (int x = 0; x < 256; ++x) {
                    uint8_t r, g, bl;
                    unpack565(pack565(uint32_t((x * 4 + (t + 1) * 29) & 255),
                                      uint32_t((y * 4 + (t + 1) * 53) & 255),
                                      uint32_t(((x ^ y) * 8) & 255)),
                              r, g, bl);
                    uint8_t* p = &rgba[size_t(y * 256 + x) * 4];
                    p[0] = r;
                    p[1] = g;
                    p[2] = bl;
                    p[3] = 255;
                }
            glBindTexture(GL_TEXTURE_2D, textures[t]);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 256, 256, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         rgba.data());
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        }
        b.gl->invalidateGlState();
        b.gl->textureBindingLost();
    }
    ~PlainQuads() override {
        glDeleteTextures(2, textures);
        glDeleteBuffers(1, &vbo);
        glDeleteVertexArrays(1, &vao);
        glDeleteProgram(program);
        b.gl->invalidateGlState();
        b.gl->textureBindingLost();
    }
    void frame() override {
        b.rd->clear();
        glUseProgram(program);
        glBindVertexArray(vao);
        glViewport(0, 0, b.w, b.h);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_SRC_COLOR);
        glActiveTexture(GL_TEXTURE0);
        glBindSampler(0, 0);
        glUniform1i(glGetUniformLocation(program, "uTex"), 0);
        glUniform4f(glGetUniformLocation(program, "uColour"), 1, 1, 1, 1);
        b.setScreenMap(program);
        for (int q = 0; q < 10; ++q) {
            glBindTexture(GL_TEXTURE_2D, textures[q % 2]);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }
        b.gl->invalidateGlState();
    }
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// How many of two pictures' pixels differ.
size_t differingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size()) return std::max(a.size(), b.size()) / 3;
    size_t n = 0;
    for (size_t i = 0; i + 2 < a.size(); i += 3)
        n += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
    return n;
}

// Times the ways in turn for `rounds` rounds; prints each way's median
// milliseconds per frame and, for each way but the last (the plain one),
// its ratio to the plain one: the median and the range over the rounds.
// The first way must draw the plain one's picture; the others are
// variations (how many pixels they change is printed).
void compare(Bench& b, const char* name, const std::vector<std::pair<const char*, Way*>>& ways,
             int rounds) {
    const size_t n = ways.size();
    for (const auto& [label, way] : ways)
        for (int i = 0; i < 3; ++i) {
            way->frame();
            b.finish();
        }
    uint64_t deviceCalls = 0, deviceFrames = 0;
    std::vector<std::vector<double>> ms(n);
    for (int r = 0; r < rounds; ++r)
        for (size_t i = 0; i < n; ++i)
            ms[i].push_back(b.time([&, i] {
                const uint64_t before = b.gl->counters().drawCalls;
                ways[i].second->frame();
                if (i > 0) return;
                deviceCalls += b.gl->counters().drawCalls - before;
                ++deviceFrames;
            }));
    const std::vector<uint8_t> plain = b.picture([&] { ways[n - 1].second->frame(); });
    std::printf("  %s (%.1f GL draw calls a device frame)\n", name,
                double(deviceCalls) / double(deviceFrames));
    for (size_t i = 0; i < n; ++i) {
        std::printf("    %-44s %7.2f ms/frame", ways[i].first, median(ms[i]));
        if (i + 1 < n) {
            std::vector<double> ratios;
            for (int r = 0; r < rounds; ++r)
                ratios.push_back(ms[i][size_t(r)] / ms[n - 1][size_t(r)]);
            const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
            std::printf("  ratio %.2f (%.2f-%.2f)", median(ratios), *low, *high);
            const size_t differ =
                differingPixels(b.picture([&] { ways[i].second->frame(); }), plain);
            if (i > 0)
                std::printf("  (%zu pixels differ)", differ);
            else if (differ)
                std::printf("  picture differs from plain GL in %zu pixels", differ);
            else
                std::printf("  same picture");
        }
        std::printf("\n");
    }
}

bool parseSize(const std::string& text, int& w, int& h) {
    char x = 0;
    return std::sscanf(text.c_str(), "%d%c%d", &w, &x, &h) == 3 && x == 'x' && w >= 16 && h >= 16 &&
           w <= 4096 && h <= 4096;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{
        "Frame cost of the GL device against plain GL drawing the same pictures, on a "
        "headless context: glyphs (3,750 textured strips, additive) and quads (ten "
        "full-screen blended quads). The ways are timed in turn, round after round; the "
        "ratio is the device's time over plain GL's, its median and range over the rounds.",
        "device_bench"};
    std::vector<std::string> modes = {"640x480", "1920x1080"};
    std::string only;
    int rounds = 15;
    app.add_option("--mode", modes, "Back buffer sizes, WxH (default 640x480 and 1920x1080)");
    app.add_option("--case", only, "Only this case: glyphs or quads")
        ->check(CLI::IsMember({"glyphs", "quads"}));
    app.add_option("--rounds", rounds, "Rounds of timing each way in turn (default 15)")
        ->check(CLI::Range(1, 1000));
    CLI11_PARSE(app, argc, argv);
    // llvmpipe gathers a frame's triangles in blocks it frees once the frame
    // is drawn. Here they sit at the top of the heap, which the C library
    // would give back to the kernel and take again every frame (some 460
    // page faults a glyph frame, a third of its time, for both ways alike);
    // the demo's heap keeps them (11 faults a frame over a whole run), and
    // so does the bench's.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    for (const std::string& mode : modes) {
        int w = 0, h = 0;
        if (!parseSize(mode, w, h)) {
            std::fprintf(stderr, "device_bench: '%s' is not a size like 640x480\n", mode.c_str());
            return 2;
        }
        Bench b(w, h);
        std::printf("%dx%d on %s, %d rounds\n", w, h, b.context->rendererName().c_str(), rounds);
        if (only.empty() || only == "glyphs") {
            DeviceGlyphs device(b);
            PlainGlyphs plain(b);
            compare(b, "glyphs: 3750 strips, 9 textures, additive",
                    {{"device", &device}, {"plain GL, one draw", &plain}}, rounds);
            std::printf("    %-44s %7.2f ms/frame\n", "the device's 3750 calls alone (median)",
                        median(device.callMs));
        }
        if (only.empty() || only == "quads") {
            DeviceQuads device(b, true), undithered(b, false);
            PlainQuads plain(b);
            compare(b, "quads: 10 full-screen blended",
                    {{"device", &device},
                     {"device without dithering", &undithered},
                     {"plain GL", &plain}},
                    rounds);
        }
    }
    return 0;
}
