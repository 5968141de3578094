/*
 * Places a quad once, then on each frame picks its fade phase, binds the texture and paints the
 * fade's grey, leaving movement and submission to the subclasses.
 */
#include "fx/timed_quad.h"

namespace qm {

TimedQuad::TimedQuad(QuadTemplate quadTemplate) : quad(copyTemplate(quadTemplate)) {}

TimedQuad::~TimedQuad() = default;

void TimedQuad::place(uint32_t start, uint32_t fadeIn, uint32_t hold, uint32_t fadeOut,
                      float offsetX, float offsetY, float scaleX, float scaleY) {
    setWindow(start, fadeIn, hold, fadeOut);
    fadeInRate = 255.0f / float(fadeIn);
    fadeOutRate = 255.0f / float(fadeOut);
    for (D3DLVERTEX& v : quad) {
        v.x = (offsetX + v.x) * scaleX;
        v.y = (offsetY + v.y) * scaleY;
    }
}

FadePhase TimedQuad::beginFrame(uint32_t t, const Texture& texture, int32_t& grey) {
    // Both ends belong to the window; outside it stage 0 is left untouched.
    if (t < startMs || t > endMs) return FadePhase::Hidden;
    device->SetTexture(0, texture.texture);
    const FadePhase phase = phaseAt(t);
    if (phase == FadePhase::FadeIn) {
        // With start 1000 and fade-in 1000, t = 1500 gives 382.5 - 255 = 127.5, cut to 127.
        grey = int32_t(float(t) * fadeInRate - float(startMs) * fadeInRate);
        paintQuad(quad, greyColour(grey));
    } else if (phase == FadePhase::FadeOut) {
        paintQuad(quad, greyColour(int32_t(float(endMs) * fadeOutRate - float(t) * fadeOutRate)));
    }
    // In the hold the colours stay as the last fade-in frame left them.
    return phase;
}

}  // namespace qm
