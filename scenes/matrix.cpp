#include "scenes/matrix.h"

#include <algorithm>
#include <cstdio>

#include "base/math_constants.h"
#include "driver/timeline.h"
#include "render/axis_camera.h"
#include "render/render_device.h"
#include "scenes/city_scroller.h"
#include "scenes/pictures_ahead.h"

namespace qm {

void matrixEnter(Demo& demo) {
    MatrixState& s = demo.state<MatrixState>();
    RenderDevice& rd = *demo.device;
    Direct3DDevice* d = rd.device;

    // The blend factors stay as the water scene left them (one and one), so
    // panels and glyphs add to the black background.
    d->SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
    d->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
    d->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    rd.display.clearColour = 0;

    applyAxisCamera(rd, 4.5f, kHalfPi, 0.05f, 20);

    // A glyph of 0.4 units; the panels move these vertices every frame and
    // keep the texture corners.
    std::array<D3DLVERTEX, 4>& q = demo.scratchQuad;
    q[0] = {0.2f, 0.2f, 0, 0, 0x00FFFFFF, 0, 0.002f, 0.998f};
    q[1] = {0.2f, -0.2f, 0, 0, 0x00FFFFFF, 0, 0.002f, 0.002f};
    q[2] = {-0.2f, 0.2f, 0, 0, 0x00FFFFFF, 0, 0.998f, 0.998f};
    q[3] = {-0.2f, -0.2f, 0, 0, 0x00FFFFFF, 0, 0.998f, 0.002f};

    s.panel1 = LoadTexture(rd, "matrixgfx1.jpg", 0);
    s.panel2 = LoadTexture(rd, "matrixgfx2.jpg", 0);
    for (int n = 1; n <= 9; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "gfx\\matrixchr%d.jpg", n);
        s.glyphs[n - 1] = LoadTexture(rd, name, 0);
    }

    s.rain = makeToolkitObject<GlyphRain>(demo.scratchQuad, d, cue::ms(cue::matrixRain), 500, 1500,
                                          500, 0.009f, 250);

    s.t = demo.updateDemoTime();
    s.enterTime = s.t;
}

void matrixFrame(Demo& demo) {
    MatrixState& s = demo.state<MatrixState>();
    Direct3DDevice* d = demo.device->device;
    std::array<D3DLVERTEX, 4>& q = demo.scratchQuad;

    const double t = s.t = demo.updateDemoTime();

    float& b = s.brightness;
    if (t > cue::matrixFade) {
        b = float(1 - (t - cue::matrixFade) * 0.5);
    } else if (t > cue::matrixZoom) {
        b = 1;
    } else if (t > s.enterTime) {
        b = float((t - s.enterTime) / (cue::matrixZoom - s.enterTime));
    }
    // On the entry frame itself b keeps the value the last frame left.
    b = std::clamp(b, 0.0f, 1.0f);

    const D3DCOLOR colour = greyColour(int32_t(b * 255.0f));
    for (D3DLVERTEX& v : q)
        v.color = colour;

    // Both panels slide 6 / 7 units a second; the second lies 9 units
    // further along -x, just beside the first.
    const float w = float(t - cue::matrixZoom) * (1.0f / 7.0f) * 6 + 1;
    const float xs[4] = {w + 4.5f, w + 4.5f, w - 4.5f, w - 4.5f};
    const float ys[4] = {-6, 6, -6, 6};
    for (int i = 0; i < 4; ++i) {
        q[i].x = xs[i];
        q[i].y = ys[i];
        q[i].z = -1;
    }
    d->SetTexture(0, s.panel1->texture);
    d->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_LVERTEX, q.data(), 4, 0);

    for (D3DLVERTEX& v : q)
        v.x -= 9;
    d->SetTexture(0, s.panel2->texture);
    d->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_LVERTEX, q.data(), 4, 0);

    s.rain->draw(uint32_t(t * 1000), s.glyphs);

    // The city's pictures are made over the last second, a share a frame.
    if (t > cue::matrixEnd - 1.0)
        makePicturesAhead(demo, kCityScrollerPictures,
                          picturesDueBy(t, cue::matrixEnd - 1.0, cue::matrixEnd - 0.1,
                                        int(kCityScrollerPictures.size())));

    if (t >= cue::matrixEnd) demo.switchScene(2);
}

void matrixLeave(Demo& demo) {
    MatrixState& s = demo.state<MatrixState>();
    Direct3DDevice* d = demo.device->device;
    d->EvictManagedTextures();
    s.panel1.reset();
    s.panel2.reset();
    s.rain.reset();
    for (auto& glyph : s.glyphs)
        glyph.reset();
    d->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 0);
}

}  // namespace qm
