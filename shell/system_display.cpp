#include "shell/system_display.h"

#include <memory>
#include <string>

#include "gl/contexts.h"
#include "os/window_system.h"

namespace qm {

namespace {

// The renderer string of a small headless context, asked once per process:
// every display is served by the same renderer, and the set-up dialog should
// open without waiting for a second context.
std::string probeSystemRenderer() {
    static const std::string name = [] {
        std::unique_ptr<GraphicsContext> probe = createHeadlessContext(16, 16);
        return probe->rendererName();
    }();
    return name;
}

}  // namespace

DisplayPlatform systemDisplayPlatform() {
    DisplayPlatform p;
    p.displays = enumerateDisplays;
    p.probeRenderer = probeSystemRenderer;
    p.openWindow = [](Window& w, int width, int height, bool vsync, PictureFit fit) {
        return createWindowContext(w, width, height, vsync, fit);
    };
    return p;
}

}  // namespace qm
