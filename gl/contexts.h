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

}  // namespace qm
