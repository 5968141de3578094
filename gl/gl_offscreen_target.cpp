/*
 * Makes a framebuffer of fixed size and copies its colour back to memory as RGB bytes.
 * setDrawnSize changes only two numbers; read compares them with the full size to decide whether
 * the picture must first be stretched through a second framebuffer. Reading leaves other
 * framebuffer bindings behind, so bind must come before the next draw.
 */
#include "gl/gl_offscreen_target.h"

#include <algorithm>
#include <stdexcept>

#include "gl/gl_look.h"

namespace qm {

GlOffscreenTarget::GlOffscreenTarget(int width, int height)
    : w(width), h(height), drawnW(width), drawnH(height) {
    if (w <= 0 || h <= 0) throw std::runtime_error("back buffer size must be positive");
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(1, &colour);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, glLook().eightBitTarget ? GL_RGBA8 : GL_RGB565, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        throw std::runtime_error("the back buffer cannot be made");
    glViewport(0, 0, w, h);
    glClearColor(0, 0, 0, 1);
    glApiClearDepth(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

GlOffscreenTarget::~GlOffscreenTarget() {
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(1, &colour);
    glDeleteRenderbuffers(1, &depth);
    if (scaledFbo) {
        glDeleteFramebuffers(1, &scaledFbo);
        glDeleteRenderbuffers(1, &scaledColour);
    }
}

void GlOffscreenTarget::bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
}

void GlOffscreenTarget::setDrawnSize(int width, int height) {
    // With a full width of 640, a request for 800 becomes 640 and 0 becomes 1. The constructor's
    // size check keeps the lower bound from passing the upper.
    drawnW = std::clamp(width, 1, w);
    drawnH = std::clamp(height, 1, h);
}

void GlOffscreenTarget::read(std::vector<uint8_t>& rgb) const {
    rgb.resize(size_t(w) * 3 * size_t(h));
    read(rgb.data(), w);
}

void GlOffscreenTarget::read(uint8_t* topLeft, int rowPixels) const {
    GLuint source = fbo;
    if (drawnW != w || drawnH != h) {
        if (!scaledFbo) {
            glGenFramebuffers(1, &scaledFbo);
            glGenRenderbuffers(1, &scaledColour);
            glBindRenderbuffer(GL_RENDERBUFFER, scaledColour);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
            glBindFramebuffer(GL_FRAMEBUFFER, scaledFbo);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                      scaledColour);
        }
        // Scaled up as presenting scales it (both keep the top row first).
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scaledFbo);
        // The scissor box also clips blits, so a leftover one would cut the scaled picture.
        glDisable(GL_SCISSOR_TEST);
        glBlitFramebuffer(0, 0, drawnW, drawnH, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        source = scaledFbo;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    // Rows are tightly packed: at GL's default alignment of 4, a row of 3 pixels would take 12
    // bytes instead of 9.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // A row length of 0 means the width read. For a picture 640 wide in rows of 800, GL skips 160
    // pixels after each row and leaves them untouched.
    glPixelStorei(GL_PACK_ROW_LENGTH, rowPixels == w ? 0 : rowPixels);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, topLeft);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
}

}  // namespace qm
