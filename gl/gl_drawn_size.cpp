// The render scale's way into a GL context (gl/contexts.h).
#include "gl/contexts.h"
#include "gl/gl_target_context.h"

namespace qm {

bool setDrawnSize(GraphicsContext& context, int width, int height) {
    auto* gl = dynamic_cast<GlTargetContext*>(&context);
    if (!gl) return false;
    gl->setDrawnSize(width, height);
    return true;
}

}  // namespace qm
