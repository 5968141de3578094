// Draws every toolkit effect once, headless, and writes one PNG per effect,
// so what they put on screen can be looked at without running the demo.
// The glyphs are a small block font made here, not the demo's pictures.

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "d3d/graphics_context.h"
#include "d3d/pixel565.h"
#include "data/png_writer.h"
#include "data/texture.h"
#include "fx/alpha_fade_quad.h"
#include "fx/blur_texture_set.h"
#include "fx/depth_fade_quad.h"
#include "fx/fade_quad.h"
#include "fx/glyph_rain.h"
#include "fx/text_writer.h"
#include "fx/zoom_fade_quad.h"
#include "gl/contexts.h"
#include "render/axis_camera.h"
#include "render/render_device.h"

namespace qm {
namespace {

constexpr int kWidth = 320, kHeight = 240;

void fillTexture(Texture& t, const std::vector<uint16_t>& pixels) {
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof(d);
    if (t.surface->Lock(d, DDLOCK_WAIT) != DD_OK || !d.lpSurface) return;
    std::memcpy(d.lpSurface, pixels.data(), pixels.size() * 2);
    t.surface->Unlock();
}

// 5 x 7 block letters, one row a string, '#' lit.
const char* blockLetter(char c) {
    switch (c) {
        case 'A':
            return " ### #   ##   #######   ##   ##   #";
        case 'E':
            return "######    #### #    #    #    #####";
        case 'F':
            return "######    #### #    #    #    #    ";
        case 'I':
            return "#####  #    #    #    #    #  #####";
        case 'K':
            return "#   ##  # # #  ##   # #  #  # #   #";
        case 'L':
            return "#    #    #    #    #    #    #####";
        case 'M':
            return "#   ### ### # ##   ##   ##   ##   #";
        case 'O':
            return " ### #   ##   ##   ##   ##   # ### ";
        case 'Q':
            return " ### #   ##   ##   ## # ##  #  ## #";
        case 'R':
            return "#### #   ##   ##### # #  #  # #   #";
        case 'T':
            return "#####  #    #    #    #    #    #  ";
        case 'U':
            return "#   ##   ##   ##   ##   ##   # ### ";
        case 'X':
            return "#   ##   # # #   #   # # #   ##   #";
        case '0':
            return " ### #   ##  ### # ###  #   # ### ";
        case '1':
            return "  #   ##    #    #    #    #   ### ";
        case '7':
            return "#####    #   #   #   #    #    #   ";
        default:
            return nullptr;
    }
}

// A 16 x 16 glyph picture: white strokes, two pixels a cell, on black.
std::vector<uint16_t> glyphPixels(char c) {
    std::vector<uint16_t> p(16 * 16, 0);
    if (const char* rows = blockLetter(c)) {
        for (int y = 0; y < 7; ++y) {
            for (int x = 0; x < 5; ++x) {
                if (rows[y * 5 + x] != '#') continue;
                for (int dy = 0; dy < 2; ++dy) {
                    for (int dx = 0; dx < 2; ++dx)
                        p[size_t(1 + 2 * y + dy) * 16 + 3 + 2 * x + dx] = 0xFFFF;
                }
            }
        }
    }
    return p;
}

// A picture: colour bands with a frame, 64 x 64.
std::vector<uint16_t> picturePixels() {
    std::vector<uint16_t> p(64 * 64);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const bool frame = x < 3 || y < 3 || x > 60 || y > 60;
            const bool check = ((x / 8) + (y / 8)) % 2 == 0;
            p[size_t(y) * 64 + x] = frame   ? 0xFFFF
                                    : check ? pack565(255, 160 + x, 40)
                                            : pack565(30, 60 + 2 * y, 200);
        }
    }
    return p;
}

struct Viewer {
    std::unique_ptr<GraphicsContext> context;
    std::unique_ptr<RenderDevice> rd;
    Direct3DDevice* device = nullptr;

    Viewer() {
        context = createHeadlessContext(kWidth, kHeight);
        rd = std::make_unique<RenderDevice>(context.get(), &context->device(), kWidth, kHeight);
        rd->create(0, 0, 0);
        device = rd->device;
    }

    std::unique_ptr<Texture> texture(uint16_t w, uint16_t h, const std::vector<uint16_t>& px) {
        auto t = std::make_unique<Texture>(*rd, w, h);
        fillTexture(*t, px);
        return t;
    }

    // Overlay camera and additive blending, as the scenes draw their captions.
    void begin() {
        rd->display.clearColour = 0x00101018;
        rd->clear();
        device->BeginScene();
        applyAxisCamera(*rd, 4.5f, 1.5707964f, 0.05f, 20);
        device->SetTransform(D3DTRANSFORMSTATE_WORLD, D3DMATRIX::identity());
        device->SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
        device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
        device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
        device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
        device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE);
    }

    bool finish(const std::string& path) {
        device->EndScene();
        context->present();
        std::vector<uint8_t> rgb;
        context->readBackBuffer(rgb);
        std::string error;
        const bool ok = writePng(path, rgb.data(), kWidth, kHeight, error, kPngUsualCompression);
        std::fprintf(stderr, "%s %s\n", ok ? "wrote" : "could not write", path.c_str());
        return ok;
    }
};

LQuad quadOf(float hx, float hy) {
    LQuad q{};
    const float xs[4] = {hx, hx, -hx, -hx}, ys[4] = {hy, -hy, hy, -hy};
    const float us[4] = {0.002f, 0.002f, 0.998f, 0.998f}, vs[4] = {0.002f, 0.998f, 0.002f, 0.998f};
    for (int i = 0; i < 4; ++i)
        q[i] = {xs[i], ys[i], 0, 0, 0x00FFFFFF, 0, us[i], vs[i]};
    return q;
}

// Three captions: one held, one fading in (mode 0, from below and behind),
// one fading out (mode 1).
bool drawWriters(Viewer& v, const std::string& dir) {
    std::array<std::unique_ptr<Texture>, 255> glyphTable;
    for (char c = 'A'; c <= 'Z'; ++c)
        glyphTable[size_t(TextWriter::glyphIndex(c))] = v.texture(16, 16, glyphPixels(c));
    glyphTable[TextWriter::kBlankGlyph] = v.texture(16, 16, glyphPixels(' '));
    LQuad scratchQuad = quadOf(1, 1);
    // The writer's tu: 0.002 on vertices 0 and 1 (x = +1, the screen's left
    // seen from +z).
    struct Line {
        const char* text;
        float y;
        int32_t mode;
        uint32_t t;
    };
    const Line lines[] = {
        {"QUILLMARA", 1.8f, 0, 1500}, {"TAKE FORM", 0, 0, 1150}, {"MELT OUT", -1.8f, 1, 2500}};
    std::vector<std::unique_ptr<TextWriter>> writers;
    for (const Line& line : lines) {
        const int n = int(std::strlen(line.text));
        const float advance = 0.5f, scale = 0.25f;
        const float width = (advance + scale) * float(n);
        const CaptionLook look = {.scale = scale,
                                  .advance = advance,
                                  .brightness = 0.9f,
                                  .rise = 1.5f,
                                  .riseLift = 0.8f,
                                  .mode = line.mode};
        writers.push_back(makeToolkitObject<TextWriter>(
            scratchQuad, v.device,
            CaptionLayout{.times = {1000, 300, 1000, 400},
                          .text = line.text,
                          .originX = 0.3f * width - float(n - 1) * advance / 2,
                          .originY = line.y,
                          .look = look}));
    }
    v.begin();
    for (size_t i = 0; i < writers.size(); ++i)
        writers[i]->draw(lines[i].t, glyphTable);
    return v.finish(dir + "/writer.png");
}

// 400 ms into the fade-ins (grey 102 of 255). Top row, screen left to
// right: a FadeQuad, a ZoomFadeQuad, a DepthFadeQuad. Bottom band: a held
// FadeQuad picture under an AlphaFadeQuad, which keeps 0.4 of the picture
// and adds 0.4 white.
bool drawQuads(Viewer& v, const std::string& dir) {
    auto picture = v.texture(64, 64, picturePixels());
    auto white = v.texture(1, 1, {0xFFFF});
    const LQuad scratchQuad = quadOf(1, 1);
    FadeQuad fade(scratchQuad);
    ZoomFadeQuad zoom(scratchQuad);
    DepthFadeQuad depth(scratchQuad);
    FadeQuad band(scratchQuad);
    LQuad lowQuad = quadOf(1, 1);
    for (D3DLVERTEX& vertex : lowQuad)
        vertex.y -= 2.5f;
    AlphaFadeQuad alpha(lowQuad);
    for (TimedQuad* q : std::initializer_list<TimedQuad*>{&fade, &zoom, &depth, &band}) {
        q->setDevice(v.device);
    }
    alpha.setDevice(v.device);
    fade.setup(1000, 1000, 1000, 1000, 2.5f, 1.5f, 1, 1);
    zoom.setup(1000, 1000, 1000, 1000, 0, 1.5f, 0.6f, 1);
    depth.setup(1000, 1000, 1000, 1000, -2.5f, 1.5f, 1, 1);
    band.setup(0, 1, 5000, 1, 0, -2.5f, 4, 1);
    alpha.setup(1000, 1000, 4, 1, AlphaFadeQuad::kFadeIn);
    // Frames 16 ms apart, as a 60 Hz display would show them: the stretch
    // and the flight settle frame by frame. Only the last one is kept.
    for (uint32_t t = 1000; t <= 1400; t += 16) {
        v.begin();
        fade.draw(t, *picture);
        zoom.draw(t, *picture);
        depth.draw(t, *picture);
        band.draw(t, *picture);
        alpha.draw(t, *white);
        if (t + 16 <= 1400) v.device->EndScene();
    }
    return v.finish(dir + "/quads.png");
}

bool drawRain(Viewer& v, const std::string& dir) {
    std::array<std::unique_ptr<Texture>, 9> glyphs;
    const char kChars[9] = {'0', '1', '7', 'A', 'K', 'M', 'R', 'T', 'X'};
    for (size_t i = 0; i < 9; ++i)
        glyphs[i] = v.texture(16, 16, glyphPixels(kChars[i]));
    // The matrix scene's template: its texture corners stand the glyphs
    // upright on the rain's vertex order.
    LQuad scratchQuad = quadOf(0.2f, 0.2f);
    const float tv[4] = {0.998f, 0.002f, 0.998f, 0.002f};
    for (int i = 0; i < 4; ++i)
        scratchQuad[i].tv = tv[i];
    GlyphRain rain(scratchQuad);
    rain.setup(291500, 500, 1500, 500, 0.009f, 250);
    rain.setDevice(v.device);
    // The columns start far below the view and climb back by their wrap
    // within the first frames, so the rain runs from its start.
    for (uint32_t t = 291500; t <= 292500; t += 16) {
        v.begin();
        rain.draw(t, glyphs);
        if (t + 16 <= 292500) v.device->EndScene();
    }
    return v.finish(dir + "/rain.png");
}

// The picture and textures 0, 9 and 19 of a horizontal blur series.
bool drawBlur(Viewer& v, const std::string& dir) {
    auto picture = v.texture(64, 64, picturePixels());
    BlurTextureSet set(*v.rd, 64, 64, 20, 0);
    set.generate(5, *picture);
    LQuad q = quadOf(1, 1);
    v.begin();
    Texture* shown[4] = {picture.get(), &set.texture(0), &set.texture(9), &set.texture(19)};
    for (int i = 0; i < 4; ++i) {
        LQuad placed = q;
        for (D3DLVERTEX& vertex : placed)
            vertex.x = vertex.x * 0.9f + 3.3f - 2.2f * float(i);
        v.device->SetTexture(0, shown[i]->texture);
        drawQuad(v.device, placed);
    }
    return v.finish(dir + "/blur.png");
}

}  // namespace
}  // namespace qm

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : ".";
    try {
        qm::Viewer viewer;
        bool ok = qm::drawWriters(viewer, dir);
        ok = qm::drawQuads(viewer, dir) && ok;
        ok = qm::drawRain(viewer, dir) && ok;
        ok = qm::drawBlur(viewer, dir) && ok;
        return ok ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fxview: %s\n", e.what());
        return 1;
    }
}
