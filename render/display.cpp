#include "render/display.h"

#include "render/fatal.h"

namespace qm {

Display::Display(GraphicsContext* ctx, Direct3DDevice* dev, int w, int h)
    : context(ctx), d3dDevice(dev) {
    width = w;
    height = h;
    srcRect = {0, 0, w, h};
}

// Listing the platform's drivers and opening a window or full screen belong
// to the application shell's display work; until it lands, a display for a
// window cannot be made.
Display::Display(Window* w) : window(w) {
    if (!w) fatal("DDraw : Invalid Window handle (0x%X)", 0u);
}

Display::~Display() {
    light.reset();
    drivers.reset();
}

void Display::open(int, int, int, bool) {
    fatal("Could not find any suitable D3D driver.");
}

void Display::setWindowRects(const Rect& source, const Rect& destination) {
    srcRect = source;
    dstRect = destination;
}

HRESULT Display::present() {
    lastResult = context ? context->present() : DD_OK;
    return lastResult;
}

}  // namespace qm
