// What the window and the headless context share once their GL context is
// current: the offscreen 16-bit back buffer, the device drawing into it, and
// reading it back.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "d3d/graphics_context.h"
#include "gl/gl_device.h"
#include "gl/gl_offscreen_target.h"

namespace qm {

class GlTargetContext : public GraphicsContext {
  public:
    Direct3DDevice& device() override { return *gl; }
    int width() const override { return target->width(); }
    int height() const override { return target->height(); }
    // Needs the GL context current.
    void readBackBuffer(std::vector<uint8_t>& rgb) override {
        gl->flush();
        target->read(rgb);
        target->bind();
    }
    std::string rendererName() const override {
        const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        return name ? name : "OpenGL";
    }

  protected:
    // With the GL context current: the back buffer and its device, bound.
    void createTarget(int width, int height) {
        target = std::make_unique<GlOffscreenTarget>(width, height);
        gl = std::make_unique<GlDevice>(width, height);
        target->bind();
    }
    // The device first, then the back buffer; the GL context must be current.
    void releaseTarget() {
        gl.reset();
        target.reset();
    }

    std::unique_ptr<GlOffscreenTarget> target;
    std::unique_ptr<GlDevice> gl;
};

}  // namespace qm
