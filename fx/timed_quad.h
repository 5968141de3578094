// What FadeQuad, ZoomFadeQuad and DepthFadeQuad share: the time window, the
// grey rates and the quad placed once by setup. Each variant adds its own
// movement during the fade-in.
#pragma once

#include <cstdint>

#include "fx/fade_window.h"
#include "fx/lvertex_quad.h"

namespace qm {

class TimedQuad : public FadeWindow {
  public:
    virtual ~TimedQuad();

    void setDevice(Direct3DDevice* d) { device = d; }

    uint32_t vertexCount = 4;
    LQuad quad;
    float fadeInRate = 0;   // grey levels per millisecond: 255 / fade-in
    float fadeOutRate = 0;  // 255 / fade-out
    Direct3DDevice* device = nullptr;

  protected:
    explicit TimedQuad(QuadTemplate quadTemplate);

    // Stores the window and rates and moves every vertex to
    // ((offsetX + x) * scaleX, (offsetY + y) * scaleY). Placing twice moves twice.
    void place(uint32_t start, uint32_t fadeIn, uint32_t hold, uint32_t fadeOut, float offsetX,
               float offsetY, float scaleX, float scaleY);

    // The frame's first half: inside the window (start included) the texture
    // goes to stage 0; in a fade the quad takes the frame's grey. Returns the
    // phase, Hidden when nothing is to be drawn; grey is set in the fade-in.
    FadePhase beginFrame(uint32_t t, const Texture& texture, int32_t& grey);

    void submit() { drawQuad(device, quad, vertexCount); }
};

}  // namespace qm
