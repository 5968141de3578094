/*
 * Leaves timing, placement and drawing to TimedQuad: setup passes its arguments on to place, and
 * draw submits the quad unless beginFrame reports the window as Hidden.
 */
#include "fx/fade_quad.h"

namespace qm {

FadeQuad::FadeQuad(QuadTemplate quadTemplate) : TimedQuad(quadTemplate) {}

FadeQuad::~FadeQuad() = default;

void FadeQuad::setup(uint32_t start, uint32_t fadeIn, uint32_t hold, uint32_t fadeOut,
                     float offsetX, float offsetY, float scaleX, float scaleY) {
    place(start, fadeIn, hold, fadeOut, offsetX, offsetY, scaleX, scaleY);
}

void FadeQuad::draw(uint32_t t, const Texture& texture) {
    int32_t grey = 0;
    if (beginFrame(t, texture, grey) != FadePhase::Hidden) submit();
}

}  // namespace qm
