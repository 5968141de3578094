/*
 * Fades a private copy of the template quad by repainting its vertex colours each frame. setup
 * must come before draw, and since it scales the copy in place, a second setup scales it again.
 */
#include "fx/alpha_fade_quad.h"

namespace qm {

AlphaFadeQuad::AlphaFadeQuad(QuadTemplate quadTemplate) : quad(copyTemplate(quadTemplate)) {}

AlphaFadeQuad::~AlphaFadeQuad() = default;

void AlphaFadeQuad::setup(uint32_t start, uint32_t duration, float scaleX, float scaleY,
                          int32_t mode_) {
    startMs = start;
    endMs = start + duration;
    rate = 255.0f / float(duration);
    mode = mode_;
    for (D3DLVERTEX& v : quad) {
        v.x *= scaleX;
        v.y *= scaleY;
    }
}

void AlphaFadeQuad::draw(uint32_t t, const Texture& texture) {
    if (t < startMs || t > endMs) return;
    device->SetTexture(0, texture.texture);
    device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_SRCCOLOR);
    // With a duration of 0 rate is infinite, but only t == startMs then passes the window test,
    // and it leaves here.
    if (t == startMs) return;
    // Over 1000 ms rate is 0.255, so 500 ms before the end left is 127.
    const int32_t left = int32_t(float(endMs) * rate - float(t) * rate);
    int32_t grey;
    if (mode == kFadeOut) {
        grey = left;
    } else if (mode == kFadeIn) {
        grey = 255 - left;
    } else {
        return;
    }
    paintQuad(quad, greyColour(grey));
    drawQuad(device, quad);
}

}  // namespace qm
