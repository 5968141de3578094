// The contexts on the web: one WebGL 2 context on the page's canvas, made
// once and kept for the page's life (a canvas has one context of a kind).
// Both kinds draw into the 16-bit offscreen back buffer like the native
// ones. The window context sizes the canvas's pixels to its size on the page
// (times the device pixel ratio) and presents scaled with the shape kept
// (or, with --stretch, over the whole canvas, whatever its shape); the
// "headless" one, used to capture, makes the canvas exactly the frame's
// size and presents the back buffer in it, so the page shows the frame.
#include <emscripten/html5.h>
#include "gl/gl_api.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "d3d/window.h"
#include "gl/contexts.h"
#include "gl/gl_target_context.h"
#include "gl/gl_window_present.h"

namespace qm {

namespace {

constexpr const char* kCanvas = "#canvas";

void makeCanvasContextCurrent() {
    static EMSCRIPTEN_WEBGL_CONTEXT_HANDLE handle = 0;
    if (handle <= 0) {
        EmscriptenWebGLContextAttributes attributes;
        emscripten_webgl_init_context_attributes(&attributes);
        attributes.majorVersion = 2;
        attributes.minorVersion = 0;
        attributes.alpha = false;
        attributes.depth = false;
        attributes.stencil = false;
        // The back buffer is blitted into the canvas, which a multisampled
        // drawing buffer refuses.
        attributes.antialias = false;
        // The page hands a captured frame to a test after it was shown.
        attributes.preserveDrawingBuffer = true;
        handle = emscripten_webgl_create_context(kCanvas, &attributes);
        if (handle <= 0) throw std::runtime_error("WebGL 2 is not available in this browser");
    }
    emscripten_webgl_make_context_current(handle);
}

class CanvasContext : public GlTargetContext {
  public:
    CanvasContext(int width, int height, PictureFit fit, bool fitPage)
        : fitPage(fitPage), stretch(fit == PictureFit::Stretch) {
        makeCanvasContextCurrent();
        if (!fitPage) emscripten_set_canvas_element_size(kCanvas, width, height);
        createTarget(width, height, fit);
    }

    ~CanvasContext() override {
        makeCanvasContextCurrent();
        releaseTarget();
    }

    HRESULT present() override {
        gl->flush();
        int ww = 0, wh = 0;
        if (fitPage) {
            double cssWidth = 0, cssHeight = 0;
            emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
            const double ratio = emscripten_get_device_pixel_ratio();
            ww = int(std::lround(cssWidth * ratio));
            wh = int(std::lround(cssHeight * ratio));
            int cw = 0, ch = 0;
            emscripten_get_canvas_element_size(kCanvas, &cw, &ch);
            if ((cw != ww || ch != wh) && ww > 0 && wh > 0)
                emscripten_set_canvas_element_size(kCanvas, ww, wh);
        } else {
            emscripten_get_canvas_element_size(kCanvas, &ww, &wh);
        }
        if (fitPage && stretch)
            presentStretched(ww, wh);
        else
            presentScaled(*target, ww, wh);
        gl->invalidateGlState();
        return DD_OK;
    }

  private:
    // The back buffer over the whole canvas, whatever the canvas's shape.
    void presentStretched(int ww, int wh) {
        if (ww <= 0 || wh <= 0) return;
        const int bw = target->width(), bh = target->height();
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, target->framebuffer());
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, ww, wh);
        // The back buffer's first row is the top one; the canvas's the bottom.
        glBlitFramebuffer(0, 0, bw, bh, 0, wh, ww, 0, GL_COLOR_BUFFER_BIT,
                          bw == ww && bh == wh ? GL_NEAREST : GL_LINEAR);
        target->bind();
    }

    bool fitPage;
    bool stretch;
};

}  // namespace

std::unique_ptr<GraphicsContext> createHeadlessContext(int width, int height, PictureFit fit) {
    return std::make_unique<CanvasContext>(width, height, fit, false);
}

std::unique_ptr<GraphicsContext> createWindowContext(Window&, int width, int height, bool,
                                                     PictureFit fit) {
    // The browser paces frames to the display: there is no swap interval.
    return std::make_unique<CanvasContext>(width, height, fit, true);
}

}  // namespace qm
