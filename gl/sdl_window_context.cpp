// The window context: an SDL OpenGL 3.3 core context on the application
// window. Frames are drawn into the same offscreen 16-bit back buffer as
// headless, and presenting scales it into the window with its shape kept.
#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <stdexcept>
#include <string>

#include "d3d/window.h"
#include "gl/contexts.h"
#include "gl/gl_target_context.h"
#include "gl/gl_window_present.h"

namespace qm {

namespace {

class SdlWindowContext : public GlTargetContext {
  public:
    SdlWindowContext(Window& w, int width, int height, bool vsync, PictureFit fit)
        : window(static_cast<SDL_Window*>(w.nativeHandle())) {
        // The attributes count for contexts created after them, so they come before
        // SDL_GL_CreateContext.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        // The window needs no depth buffer: frames are drawn offscreen and reach it as a colour
        // blit.
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        context = SDL_GL_CreateContext(window);
        if (!context)
            throw std::runtime_error(std::string("OpenGL 3.3 core is not available: ") +
                                     SDL_GetError());
        SDL_GL_MakeCurrent(window, context);
        if (epoxy_gl_version() < 33) {
            // A constructor that throws does not run its own destructor, so the context is deleted
            // by hand here.
            SDL_GL_DeleteContext(context);
            throw std::runtime_error("OpenGL 3.3 core is not available");
        }
        SDL_GL_SetSwapInterval(vsync ? 1 : 0);
        createTarget(width, height, fit);
    }

    ~SdlWindowContext() override {
        // Deleting GL objects acts on the current context, and the target has to go before the
        // context itself.
        SDL_GL_MakeCurrent(window, context);
        releaseTarget();
        SDL_GL_DeleteContext(context);
    }

    HRESULT present() override {
        gl->flush();
        int ww = 0, wh = 0;
        // Measured at each present, in pixels rather than window units, so a resized window gets a
        // fresh fit.
        SDL_GL_GetDrawableSize(window, &ww, &wh);
        if (ww <= 0 || wh <= 0) return DD_OK;
        presentScaled(*target, ww, wh);
        SDL_GL_SwapWindow(window);
        // presentScaled changed the viewport, scissor test, clear colour and framebuffer bindings
        // without going through gl, so what it knows of them no longer holds.
        gl->invalidateGlState();
        return DD_OK;
    }

  private:
    SDL_Window* window;
    SDL_GLContext context = nullptr;
};

}  // namespace

std::unique_ptr<GraphicsContext> createWindowContext(Window& window, int width, int height,
                                                     bool vsync, PictureFit fit) {
    return std::make_unique<SdlWindowContext>(window, width, height, vsync, fit);
}

}  // namespace qm
