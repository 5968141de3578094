// Where frames are drawn: a context with its device and a 16-bit back buffer
// (5-6-5 colour, 16-bit depth), either in a window or headless (no display
// needed); gl/contexts.h makes them. The frame is what a window shows and a
// capture writes: the back buffer at its place in it (d3d/picture_fit.h), black
// around. Presenting scales the back buffer into the window and keeps its
// shape, with black bars where the window's shape differs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "d3d/device3d.h"

namespace qm {

class Window;

class GraphicsContext {
  public:
    virtual ~GraphicsContext() = default;

    virtual Direct3DDevice& device() = 0;
    // Size of the back buffer in pixels.
    virtual int width() const = 0;
    virtual int height() const = 0;
    // Size of the frame the back buffer is placed in.
    virtual int frameWidth() const { return width(); }
    virtual int frameHeight() const { return height(); }
    // Shows the finished back buffer (a window context); a headless context
    // only finishes the frame. Returns DD_OK or a DDERR_ code.
    virtual HRESULT present() = 0;
    // The frame as 8-bit RGB, top row first, frameWidth * frameHeight * 3
    // bytes: the back buffer at its place, black around it.
    virtual void readBackBuffer(std::vector<uint8_t>& rgb) = 0;
    // The renderer's own description (the GL renderer string).
    virtual std::string rendererName() const = 0;
};

}  // namespace qm
