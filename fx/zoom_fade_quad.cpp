/*
 * Stretches a fading quad about centreX, always working from the x values saved at setup, so one
 * frame's stretch never adds to the vertices of the last.
 */
#include "fx/zoom_fade_quad.h"

namespace qm {

ZoomFadeQuad::ZoomFadeQuad(QuadTemplate quadTemplate) : TimedQuad(quadTemplate) {}

ZoomFadeQuad::~ZoomFadeQuad() = default;

void ZoomFadeQuad::setup(uint32_t start, uint32_t fadeIn, uint32_t hold, uint32_t fadeOut,
                         float offsetX, float offsetY, float scaleX, float scaleY) {
    place(start, fadeIn, hold, fadeOut, offsetX, offsetY, scaleX, scaleY);
    for (size_t i = 0; i < 4; ++i)
        baseX[i] = quad[i].x;
    zoom = 2.0f;
    centreX = offsetX;
}

void ZoomFadeQuad::draw(uint32_t t, const Texture& texture) {
    int32_t grey = 0;
    const FadePhase phase = beginFrame(t, texture, grey);
    if (phase == FadePhase::Hidden) return;
    if (phase == FadePhase::FadeIn) {
        // Zoom tends towards 255 / grey: grey 0 adds 1, grey 51 turns 3 into 3.4, and grey 255
        // gives exactly 1.
        zoom = zoom - zoom * float(grey) / 255.0f + 1.0f;
        for (size_t i = 0; i < 4; ++i)
            quad[i].x = (baseX[i] - centreX) * zoom + centreX;
    }
    submit();
}

}  // namespace qm
