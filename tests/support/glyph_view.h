// Where the glyph quads of recorded caption draws lie across the view, for
// checking that a caption at rest is whole on screen.
#pragma once

#include <algorithm>
#include <vector>

#include "d3d/d3d.h"
#include "d3d/matrix_product.h"
#include "d3d/recording_device.h"

namespace qm {

// The least and the greatest x of a pre-lit quad's four corners after the
// draw's world, view and projection, divided by w: -1 and 1 are the view's
// left and right edges.
struct ViewSpan {
    float left = 0, right = 0;
};

inline ViewSpan viewSpanX(const RecordedCall& draw) {
    const D3DMATRIX m =
        multiply(multiply(draw.state.world, draw.state.view), draw.state.projection);
    const D3DLVERTEX* v = draw.vertexAs<D3DLVERTEX>();
    ViewSpan span{1e30f, -1e30f};
    for (int i = 0; i < 4; ++i) {
        const float x = v[i].x * m(0, 0) + v[i].y * m(1, 0) + v[i].z * m(2, 0) + m(3, 0);
        const float w = v[i].x * m(0, 3) + v[i].y * m(1, 3) + v[i].z * m(2, 3) + m(3, 3);
        span.left = std::min(span.left, x / w);
        span.right = std::max(span.right, x / w);
    }
    return span;
}

// How far the non-blank glyphs among the draws reach past the view's side
// edges (0 when all lie inside |x| <= 1); blank draws use `blank`.
inline float farthestPastTheSides(const std::vector<const RecordedCall*>& glyphDraws,
                                  const Direct3DTexture* blank) {
    float past = 0;
    for (const RecordedCall* d : glyphDraws) {
        if (d->state.textures[0] == blank) continue;
        const ViewSpan s = viewSpanX(*d);
        past = std::max({past, -1 - s.left, s.right - 1});
    }
    return past;
}

}  // namespace qm
