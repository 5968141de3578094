// A FadeQuad that also narrows from a stretched width to its own while it
// fades in. The stretch is carried from frame to frame, so how it settles
// follows the frame rate: it grows from 2 while the grey is low, then sinks
// to a little above 1.
//
//   auto layer = makeToolkitObject<ZoomFadeQuad>(demo.scratchQuad, renderDevice.device,
//                                  315000, 1000, 5000, 1000, 0.3f, -0.23f, 1.3f, 1.15f);
//   layer->draw(uint32_t(t * 1000), *picture);
#pragma once

#include <array>

#include "fx/timed_quad.h"

namespace qm {

class ZoomFadeQuad : public TimedQuad {
  public:
    explicit ZoomFadeQuad(QuadTemplate quadTemplate);
    virtual ~ZoomFadeQuad();

    // As FadeQuad::setup; the placed x of every vertex is kept, the stretch
    // starts at 2 about x = offsetX.
    void setup(uint32_t start, uint32_t fadeIn, uint32_t hold, uint32_t fadeOut, float offsetX,
               float offsetY, float scaleX, float scaleY);
    void draw(uint32_t t, const Texture& texture);

    std::array<float, 4> baseX{};
    float zoom = 0;
    float centreX = 0;
};

}  // namespace qm
