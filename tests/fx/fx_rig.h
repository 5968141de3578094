// What the toolkit tests draw on: a recorder behind a render context, the
// intro's unit quad as template, and a glyph table with chosen slots filled.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "d3d/recording_device.h"
#include "data/texture.h"
#include "fx/lvertex_quad.h"
#include "render/render_device.h"

namespace qm {

struct FxRig {
    RecordingDevice rec;
    RenderDevice rd{nullptr, &rec, 640, 480};

    FxRig() { rd.create(0, 0, 0); }

    std::unique_ptr<Texture> makeTexture(uint16_t w = 1, uint16_t h = 1) {
        return std::make_unique<Texture>(rd, w, h);
    }

    // Starts the record afresh: what a draw did, and only that.
    void mark() { rec.clearCalls(); }

    std::vector<const RecordedCall*> draws() const { return rec.draws(); }

    const D3DLVERTEX* verticesOf(size_t draw) const {
        return rec.draws().at(draw)->vertexAs<D3DLVERTEX>();
    }
};

// Vertex 0 (1, 1), 1 (1, -1), 2 (-1, 1), 3 (-1, -1), white, with the texture
// corners the intro gives it.
inline LQuad unitQuad() {
    LQuad q{};
    const float xs[4] = {1, 1, -1, -1}, ys[4] = {1, -1, 1, -1};
    const float us[4] = {0.002f, 0.002f, 0.998f, 0.998f}, vs[4] = {0.998f, 0.002f, 0.998f, 0.002f};
    for (int i = 0; i < 4; ++i)
        q[i] = {xs[i], ys[i], 0, 0, 0x00FFFFFF, 0, us[i], vs[i]};
    return q;
}

}  // namespace qm
