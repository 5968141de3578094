#include "gl/gl_window_present.h"

#include <cstdint>

namespace qm {

void presentScaled(const GlOffscreenTarget& target, int ww, int wh) {
    if (ww <= 0 || wh <= 0) return;
    // The shape is the whole back buffer's; a smaller drawn picture (a
    // render scale) is scaled up to the same place.
    const int bw = target.fullWidth(), bh = target.fullHeight();
    const int sw = target.width(), sh = target.height();
    int dw = ww, dh = int(int64_t(ww) * bh / bw);
    if (dh > wh) {
        dh = wh;
        dw = int(int64_t(wh) * bw / bh);
    }
    const int dx = (ww - dw) / 2, dy = (wh - dh) / 2;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target.framebuffer());
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, ww, wh);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The back buffer's first row is the top one; the window's the bottom.
    glBlitFramebuffer(0, 0, sw, sh, dx, dy + dh, dx + dw, dy, GL_COLOR_BUFFER_BIT,
                      sw == dw && sh == dh ? GL_NEAREST : GL_LINEAR);
    target.bind();
}

}  // namespace qm
