// The back buffer of every context: a framebuffer with 16-bit 5-6-5 colour
// (8 bits a channel in the enhanced look, gl/gl_look.h) and a 16-bit depth
// buffer. The device draws it top row first (GL's row 0
// is the top of the screen), so it is read back as it is and shown flipped.
#pragma once

#include "gl/gl_api.h"

#include <cstdint>
#include <vector>

namespace qm {

class GlOffscreenTarget {
  public:
    // Needs a current GL context; throws std::runtime_error when the
    // framebuffer is incomplete.
    GlOffscreenTarget(int width, int height);
    ~GlOffscreenTarget();
    GlOffscreenTarget(const GlOffscreenTarget&) = delete;
    GlOffscreenTarget& operator=(const GlOffscreenTarget&) = delete;

    void bind() const;
    GLuint framebuffer() const { return fbo; }
    int width() const { return w; }
    int height() const { return h; }
    // 8-bit RGB, top row first.
    void read(std::vector<uint8_t>& rgb) const;
    // The same into rows of `rowPixels` pixels, the first pixel at `topLeft`
    // (the picture's place in a larger frame).
    void read(uint8_t* topLeft, int rowPixels) const;

  private:
    int w, h;
    GLuint fbo = 0, colour = 0, depth = 0;
};

}  // namespace qm
