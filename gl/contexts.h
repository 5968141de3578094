// The two graphics contexts the GL device draws in: headless (EGL, no
// display needed) and on an application window.
#pragma once

#include <memory>

#include "d3d/graphics_context.h"
#include "d3d/picture_fit.h"
#include "d3d/window.h"

namespace qm {

// Both throw std::runtime_error with a one-line reason when the context or
// OpenGL 3.3 core cannot be had. width x height is the frame; the back
// buffer is the picture placed in it by `fit`.
std::unique_ptr<GraphicsContext> createHeadlessContext(int width, int height,
                                                       PictureFit fit = PictureFit::Stretch);
std::unique_ptr<GraphicsContext> createWindowContext(Window& window, int width, int height,
                                                     bool vsync,
                                                     PictureFit fit = PictureFit::Stretch);

// The render scale: from the next frame on, the device of `context` draws a
// picture of width x height (kept within 1 x 1 and the back buffer's size)
// in the back buffer's top-left corner, and presenting and reading back
// scale it up to the back buffer's size; width() and height() of the
// context are then that size. Called between a present and the next frame's
// first clear. False for a context of another kind (nothing changes).
bool setDrawnSize(GraphicsContext& context, int width, int height);

}  // namespace qm
