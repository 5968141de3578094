// What the window and the headless context share once their GL context is
// current: the offscreen 16-bit back buffer, the device drawing into it, and
// reading it back.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "d3d/graphics_context.h"
#include "d3d/picture_fit.h"
#include "gl/gl_device.h"
#include "gl/gl_offscreen_target.h"

namespace qm {

class GlTargetContext : public GraphicsContext {
  public:
    Direct3DDevice& device() override { return *gl; }
    int width() const override { return target->width(); }
    int height() const override { return target->height(); }
    int frameWidth() const override { return frameW; }
    int frameHeight() const override { return frameH; }
    // Needs the GL context current.
    void readBackBuffer(std::vector<uint8_t>& rgb) override {
        gl->flush();
        if (frameW == target->fullWidth() && frameH == target->fullHeight()) {
            target->read(rgb);
        } else {
            rgb.assign(size_t(frameW) * 3 * size_t(frameH), 0);
            target->read(rgb.data() + (size_t(place.y) * size_t(frameW) + size_t(place.x)) * 3,
                         frameW);
        }
        target->bind();
    }
    std::string rendererName() const override {
        const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        return name ? name : "OpenGL";
    }

    // The render scale (gl/contexts.h): a picture of width x height, within
    // the back buffer, drawn from the next frame on.
    void setDrawnSize(int width, int height) {
        target->setDrawnSize(width, height);
        gl->resizeTarget(target->width(), target->height());
    }

  protected:
    // With the GL context current: the back buffer of the picture's size in
    // a frame of width x height, and its device, bound.
    void createTarget(int width, int height, PictureFit fit) {
        frameW = width;
        frameH = height;
        place = placePicture(width, height, fit);
        target = std::make_unique<GlOffscreenTarget>(place.width, place.height);
        gl = std::make_unique<GlDevice>(place.width, place.height);
        target->bind();
    }
    // The device first, then the back buffer; the GL context must be current.
    void releaseTarget() {
        gl.reset();
        target.reset();
    }

    std::unique_ptr<GlOffscreenTarget> target;
    std::unique_ptr<GlDevice> gl;
    int frameW = 0, frameH = 0;
    PictureRect place;
};

}  // namespace qm
