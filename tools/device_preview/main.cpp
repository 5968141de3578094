// Draws a small test scene through the GL device (headless) and writes it to
// a PNG: a fogged floor, a lit quad, additive textured strips, a line list
// and text.
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "d3d/graphics_context.h"
#include "d3d/pixel565.h"
#include "data/png_writer.h"
#include "gl/contexts.h"
#include "render/render_device.h"

using namespace qm;

// Renders one 320 x 240 frame through a headless context and saves it as a PNG at the path given
// as the single argument. Render states and the bound texture carry over from one drawing step to
// the next, so the steps depend on their order: floor, lit quad, additive strips, lines, then
// text. The pixels are read back after EndScene. The exit code is 2 for a wrong argument count, 1
// when the context cannot be made or the picture cannot be written, and 0 otherwise.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: device_preview OUT.png\n");
        return 2;
    }
    const int w = 320, h = 240;
    // Declared ahead of rd and surface so that it is destroyed after them; both work with its
    // device.
    std::unique_ptr<GraphicsContext> context;
    try {
        context = createHeadlessContext(w, h);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "device_preview: %s\n", e.what());
        return 1;
    }
    Direct3DDevice& dev = context->device();
    RenderDevice rd(context.get(), &dev, w, h);
    rd.create(0, 0, 0);
    rd.display.clearColour = 0x00102040;
    rd.setEye(0, 1, -4);
    rd.setTarget(0, 0, 0);
    rd.setClipPlanes(0.5f, 100);
    rd.applyCamera();
    rd.clear();
    dev.BeginScene();

    // A checker texture.
    DDSURFACEDESC2 desc{};
    desc.dwWidth = desc.dwHeight = 64;
    desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE;
    std::unique_ptr<DirectDrawSurface> surface;
    dev.CreateSurface(desc, surface);
    DDSURFACEDESC2 locked{};
    surface->Lock(locked, 0);
    auto* p = static_cast<uint16_t*>(locked.lpSurface);
    // Cells are 8 texels wide: texel (0, 0) gives an even sum and the blue, texel (8, 0) gives 1
    // and the yellow.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            p[y * 64 + x] = ((x / 8 + y / 8) & 1) ? pack565(240, 200, 80) : pack565(60, 90, 200);
    surface->Unlock();
    Direct3DTexture* checker = nullptr;
    surface->QueryTexture(&checker);

    // Fogged floor (table fog, black), textured and wrapped.
    dev.SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    dev.SetRenderState(D3DRENDERSTATE_FOGENABLE, 1);
    // Same value as the clear colour, so the floor's far end melts into the background.
    dev.SetRenderState(D3DRENDERSTATE_FOGCOLOR, 0x00102040);
    dev.SetRenderState(D3DRENDERSTATE_FOGTABLEMODE, D3DFOG_LINEAR);
    // Render states take 32-bit integers, so the distances go in as float bit patterns. Seen from
    // the eye at z = -4, the floor runs from about 2.4 to 16 units deep, which covers both ends of
    // the 3 to 14 ramp.
    dev.SetRenderState(D3DRENDERSTATE_FOGTABLESTART, floatBits(3.0f));
    dev.SetRenderState(D3DRENDERSTATE_FOGTABLEEND, floatBits(14.0f));
    dev.SetTexture(0, checker);
    // The texture repeats 8 times over 16 units and 7 times over 14, so one repeat covers 2 units
    // both ways.
    const D3DLVERTEX floor[4] = {{-8, -1, 12, 0, 0xFFFFFFFF, 0, 0, 0},
                                 {8, -1, 12, 0, 0xFFFFFFFF, 0, 8, 0},
                                 {-8, -1, -2, 0, 0xFFFFFFFF, 0, 0, 7},
                                 {8, -1, -2, 0, 0xFFFFFFFF, 0, 8, 7}};
    dev.DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_LVERTEX, floor, 4, 0);
    dev.SetRenderState(D3DRENDERSTATE_FOGENABLE, 0);

    // A lit quad: the point light with zero range and attenuation.
    D3DLIGHT light{};
    light.dltType = D3DLIGHT_POINT;
    light.dcvColor = {1, 1, 1, 1};
    light.dvPosition = {-1.5f, 1.5f, -2};
    rd.display.light->SetLight(light);
    D3DMATERIAL m;
    RenderDevice::fillMaterial(m, 1.0f, 0.6f, 0.3f);
    // Set after fillMaterial so that this ambient stands, whatever the helper stored.
    m.ambient = {0.1f, 0.1f, 0.1f, 1};
    rd.material->SetMaterial(m);
    const D3DVECTOR n{0, 0, -1};
    const D3DVERTEX lit[4] = {RenderDevice::makeVertex({-1.2f, 1.2f, 1}, n, 0, 0),
                              RenderDevice::makeVertex({0.2f, 1.2f, 1}, n, 1, 0),
                              RenderDevice::makeVertex({-1.2f, -0.2f, 1}, n, 0, 1),
                              RenderDevice::makeVertex({0.2f, -0.2f, 1}, n, 1, 1)};
    // Top left, top right, bottom left runs clockwise as the eye sees it, so the quad survives
    // this culling. The strips below keep the same corner order because the mode stays on.
    dev.SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_CCW);
    rd.drawStrip(lit, 4);

    // Additive strips over everything.
    dev.SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
    dev.SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
    // Each square is 0.3 wide but moves only 0.12, so neighbours overlap and their colours add up.
    // Red climbs from 40 to 205 and blue falls from 200 to 68, both within a byte.
    for (int i = 0; i < 12; ++i) {
        const float x = 0.3f + 0.12f * float(i), y = 0.9f - 0.05f * float(i);
        const D3DCOLOR c = rgbaColor(uint32_t(40 + 15 * i), 60, uint32_t(200 - 12 * i), 255);
        const D3DLVERTEX s[4] = {{x, y, 1, 0, c, 0, 0, 0},
                                 {x + 0.3f, y, 1, 0, c, 0, 1, 0},
                                 {x, y - 0.3f, 1, 0, c, 0, 0, 1},
                                 {x + 0.3f, y - 0.3f, 1, 0, c, 0, 1, 1}};
        dev.DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_LVERTEX, s, 4, 0);
    }
    dev.SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 0);

    // A line list: a box on the floor.
    dev.SetTexture(0, nullptr);
    // A line list takes vertices in pairs, so the four sides need eight entries and each corner
    // appears twice.
    const D3DLVERTEX lines[8] = {
        {1, -1, 1, 0, 0xFF00FF00, 0, 0, 0}, {2, -1, 1, 0, 0xFF00FF00, 0, 0, 0},
        {2, -1, 1, 0, 0xFF00FF00, 0, 0, 0}, {2, 0, 1, 0, 0xFF00FF00, 0, 0, 0},
        {2, 0, 1, 0, 0xFF00FF00, 0, 0, 0},  {1, 0, 1, 0, 0xFF00FF00, 0, 0, 0},
        {1, 0, 1, 0, 0xFF00FF00, 0, 0, 0},  {1, -1, 1, 0, 0xFF00FF00, 0, 0, 0}};
    dev.DrawPrimitive(D3DPT_LINELIST, D3DFVF_LVERTEX, lines, 8, 0);

    rd.drawText(8, 8, 0x00FFFFFF, "QUILLMARA DEVICE %dx%d", w, h);
    dev.EndScene();
    std::vector<uint8_t> rgb;
    context->readBackBuffer(rgb);
    std::string error;
    if (!writePng(argv[1], rgb.data(), w, h, error, kPngUsualCompression)) {
        std::fprintf(stderr, "device_preview: cannot write [%s]\n", argv[1]);
        return 1;
    }
    return 0;
}
