// A textured quad that fades its grey level in, holds and fades out.
//
//   auto flash = makeToolkitObject<FadeQuad>(demo.scratchQuad, renderDevice.device,
//                                  57000, 500, 500, 1, 0, 0, 3.5f, 3.5f);
//   flash->draw(uint32_t(t * 1000), *white);    // each frame, a Texture
//
// Sets no render state; the scene chooses blending and depth. From startMs to
// endMs the texture is left set on stage 0, even at startMs, which draws
// nothing.
#pragma once

#include "fx/timed_quad.h"

namespace qm {

class FadeQuad : public TimedQuad {
  public:
    explicit FadeQuad(QuadTemplate quadTemplate);
    virtual ~FadeQuad();

    // Times in milliseconds; every vertex goes to
    // ((offsetX + x) * scaleX, (offsetY + y) * scaleY).
    void setup(uint32_t start, uint32_t fadeIn, uint32_t hold, uint32_t fadeOut, float offsetX,
               float offsetY, float scaleX, float scaleY);
    void draw(uint32_t t, const Texture& texture);
};

}  // namespace qm
