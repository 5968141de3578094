/*
 * Adds an approach in depth to TimedQuad's fade: setup places the quad and resets depth, draw
 * shrinks depth during the fade-in, and the later phases keep what the last fade-in frame left.
 */
#include "fx/depth_fade_quad.h"

namespace qm {

DepthFadeQuad::DepthFadeQuad(QuadTemplate quadTemplate) : TimedQuad(quadTemplate) {}

DepthFadeQuad::~DepthFadeQuad() = default;

void DepthFadeQuad::setup(uint32_t start, uint32_t fadeIn, uint32_t hold, uint32_t fadeOut,
                          float offsetX, float offsetY, float scaleX, float scaleY) {
    place(start, fadeIn, hold, fadeOut, offsetX, offsetY, scaleX, scaleY);
    depth = 10.0f;
    for (D3DLVERTEX& v : quad)
        v.z = depth;
}

void DepthFadeQuad::draw(uint32_t t, const Texture& texture) {
    int32_t grey = 0;
    const FadePhase phase = beginFrame(t, texture, grey);
    if (phase == FadePhase::Hidden) return;
    if (phase == FadePhase::FadeIn) {
        // The factor compounds: from 10, grey 51 gives 8, then grey 102 gives 4.8.
        depth = depth - depth * float(grey) / 255.0f;
        for (D3DLVERTEX& v : quad)
            v.z = depth;
    }
    submit();
}

}  // namespace qm
