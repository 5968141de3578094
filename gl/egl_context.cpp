// The headless context: EGL on the surfaceless platform, so no display is
// needed, with desktop OpenGL 3.3 core drawing into an offscreen 16-bit
// back buffer.
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <stdexcept>
#include <string>

#include "gl/contexts.h"
#include "gl/gl_target_context.h"

namespace qm {

namespace {

// Owns the EGL context and, where one is needed, a tiny pbuffer; the back buffer itself comes from
// GlTargetContext. Every entry point makes the context current first, as another may have been
// made current since.
class EglContext : public GlTargetContext {
  public:
    EglContext(int width, int height, PictureFit fit) {
        display = openDisplay();
        EGLint major = 0, minor = 0;
        if (!eglInitialize(display, &major, &minor))
            throw std::runtime_error("EGL cannot be initialised");
        // This must precede eglCreateContext, because EGL otherwise creates contexts for OpenGL
        // ES.
        if (!eglBindAPI(EGL_OPENGL_API)) throw std::runtime_error("EGL offers no desktop OpenGL");

        const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
        const std::string ext = extensions ? extensions : "";
        const bool noConfig = ext.find("EGL_KHR_no_config_context") != std::string::npos ||
                              ext.find("EGL_MESA_configless_context") != std::string::npos;
        const bool surfaceless = ext.find("EGL_KHR_surfaceless_context") != std::string::npos;

        EGLConfig config = EGL_NO_CONFIG_KHR;
        // The search is skipped only when a context needs neither a configuration nor a surface.
        // If surfaceless use is missing, the pbuffer below needs a real configuration even where
        // the context does not.
        if (!noConfig || !surfaceless) {
            const EGLint wanted[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                                     EGL_OPENGL_BIT, EGL_NONE};
            EGLint found = 0;
            if (!eglChooseConfig(display, wanted, &config, 1, &found) || found == 0)
                throw std::runtime_error("EGL has no configuration for OpenGL");
        }
        const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                     3,
                                     EGL_CONTEXT_MINOR_VERSION,
                                     3,
                                     EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                     EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                     EGL_NONE};
        context = eglCreateContext(display, config, EGL_NO_CONTEXT, attributes);
        if (context == EGL_NO_CONTEXT)
            throw std::runtime_error("EGL cannot create an OpenGL 3.3 core context");
        // Drawing goes to the offscreen target, so this 1 x 1 surface only gives eglMakeCurrent
        // something to bind.
        if (!surfaceless) {
            const EGLint size[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
            surface = eglCreatePbufferSurface(display, config, size);
        }
        // The version query and createTarget both need a current context, so they come after this.
        makeCurrent();
        if (epoxy_gl_version() < 33) throw std::runtime_error("OpenGL 3.3 core is not available");
        createTarget(width, height, fit);
    }

    // The target's GL objects must be released while this context is current. It is then unbound,
    // since EGL puts off destroying a context that is still current.
    ~EglContext() override {
        makeCurrent();
        releaseTarget();
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (surface != EGL_NO_SURFACE) eglDestroySurface(display, surface);
        eglDestroyContext(display, context);
        // The display is shared by every context of the process; it stays.
    }

    HRESULT present() override {
        makeCurrent();
        gl->flush();
        // A window's swap waits for the frame to be drawn; so does a headless
        // present, so that a benchmark times the whole frame.
        glFinish();
        return DD_OK;
    }
    void readBackBuffer(std::vector<uint8_t>& rgb) override {
        makeCurrent();
        GlTargetContext::readBackBuffer(rgb);
    }

  private:
    static EGLDisplay openDisplay() {
        EGLDisplay d = EGL_NO_DISPLAY;
        // Asking without a display returns null where EGL has no client extensions; that becomes
        // an empty string, and the default display is used.
        const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        const std::string client = clientExtensions ? clientExtensions : "";
        // One extension supplies the platform and the other the function that opens it, so both
        // are required.
        if (client.find("EGL_MESA_platform_surfaceless") != std::string::npos &&
            client.find("EGL_EXT_platform_base") != std::string::npos)
            d = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY,
                                         nullptr);
        // Also reached when the surfaceless platform was offered but gave no display.
        if (d == EGL_NO_DISPLAY) d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        if (d == EGL_NO_DISPLAY) throw std::runtime_error("no EGL display");
        return d;
    }

    void makeCurrent() {
        // The check avoids a needless switch. `surface` stays EGL_NO_SURFACE when no pbuffer was
        // made, which surfaceless support allows.
        if (eglGetCurrentContext() != context)
            if (!eglMakeCurrent(display, surface, surface, context))
                throw std::runtime_error("EGL cannot make the context current");
    }

    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE;
};

}  // namespace

std::unique_ptr<GraphicsContext> createHeadlessContext(int width, int height, PictureFit fit) {
    return std::make_unique<EglContext>(width, height, fit);
}

}  // namespace qm
