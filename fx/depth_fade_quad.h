// A FadeQuad that also flies in from depth 10 while it fades in: each
// fade-in frame keeps the part (1 - grey / 255) of the depth left, so the
// flight follows the frame rate.
//
//   auto layer = makeToolkitObject<DepthFadeQuad>(demo.scratchQuad, renderDevice.device,
//                                  337000, 1000, 5000, 1000, -0.22f, -0.115f, 1.6f, 1.6f);
//   layer->draw(uint32_t(t * 1000), *picture);
#pragma once

#include "fx/timed_quad.h"

namespace qm {

class DepthFadeQuad : public TimedQuad {
  public:
    explicit DepthFadeQuad(QuadTemplate quadTemplate);
    virtual ~DepthFadeQuad();

    // As FadeQuad::setup; every vertex starts at z = 10.
    void setup(uint32_t start, uint32_t fadeIn, uint32_t hold, uint32_t fadeOut, float offsetX,
               float offsetY, float scaleX, float scaleY);
    void draw(uint32_t t, const Texture& texture);

    float depth = 0;
};

}  // namespace qm
