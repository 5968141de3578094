// A quad that fades once over its whole window, in (mode 0) or out (mode 1),
// drawn with a multiplying blend: source x source alpha + destination x
// source colour, so it lights what lies under it by its own grey and turns
// it black where the grey reaches 0.
//
//   auto closing = makeToolkitObject<AlphaFadeQuad>(demo.scratchQuad, renderDevice.device,
//                                  105000, 1000, 3.5f, 3.0f, AlphaFadeQuad::kFadeOut);
//   closing->draw(uint32_t(t * 1000), *white);
//
// Inside its window (startMs included) it sets the texture on stage 0 and
// leaves D3DRENDERSTATE_SRCBLEND = D3DBLEND_SRCALPHA and
// D3DRENDERSTATE_DESTBLEND = D3DBLEND_SRCCOLOR set for whatever draws next.
#pragma once

#include <cstdint>

#include "fx/lvertex_quad.h"

namespace qm {

class AlphaFadeQuad {
  public:
    static constexpr int32_t kFadeIn = 0;
    static constexpr int32_t kFadeOut = 1;

    explicit AlphaFadeQuad(QuadTemplate quadTemplate);
    virtual ~AlphaFadeQuad();

    void setDevice(Direct3DDevice* d) { device = d; }

    // The window is start to start + duration (milliseconds); every vertex's
    // x and y are multiplied by the scales. A mode other than 0 or 1 draws
    // nothing (the blend factors are still set).
    void setup(uint32_t start, uint32_t duration, float scaleX, float scaleY, int32_t mode);
    void draw(uint32_t t, const Texture& texture);

    uint32_t endMs = 0;
    uint32_t startMs = 0;
    int32_t mode = 0;
    LQuad quad;
    float rate = 0;  // 255 / duration
    Direct3DDevice* device = nullptr;
};

}  // namespace qm
