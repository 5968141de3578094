// Passes over one geometry folded into one draw. A scene that draws the same
// triangles two or three times in a row, first opaque and then blended onto
// itself (an emboss: a bump, the shifted inverted bump added, a texture
// multiplied in), makes the rasteriser cover, blend and store every pixel
// once per pass. When the passes differ only in what they sample and how
// they blend, one program can compute the whole chain per pixel: each
// pass's colour dithered to the 5-6-5 steps, then the blends worked out on
// those steps the way the target's blend unit does (8-bit channels, the
// stored value cut to 5 or 6 bits), and the result stored once, opaque.
//
// What decides whether batches fold is plain bookkeeping, here; drawing the
// chain is the device's (gl/gl_device_chain.cpp), and only for chains it
// has prepared on a target whose blend unit computes as the chain program
// does (gl/gl_blend_model.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "d3d/draw_chain.h"
#include "gl/gl_batch.h"
#include "gl/gl_program_key.h"
#include "gl/gl_stream_vertex.h"

namespace qm {

// The blends a later pass of a chain may have.
enum class GlChainBlend : uint32_t {
    None = 0,            // not a blend a chain folds
    Add = 1,             // ONE, ONE
    DoubleModulate = 2,  // DESTCOLOR, SRCCOLOR: twice the product
};

// Whether a draw with this state and program key can be any pass of a
// chain: triangles, no depth test, one stage, no fog, no highlight,
// dithered.
bool chainPass(const GlDrawState& state, const GlProgramKey& key);

// The chain blend of a batch's gl_fixed bits (None with blending off).
GlChainBlend chainBlendOf(uint32_t fixed);

// Whether a batch drawn with `key` (its texture modes and highlight set as
// the device draws it) can be a chain's first pass: triangles, no depth
// test, no blending, one stage, no fog, no highlight, dithered.
bool chainHeads(const GlBatch& batch, const GlProgramKey& key);

// Whether a batch can follow `head` in its chain: the same triangles (every
// vertex the same but for its texture coordinates and slots), transforms,
// lighting, viewport, cull and shading, one stage, no fog or highlight,
// dithered, blended in one of the ways above.
bool chainFollows(const GlBatch& head, const GlProgramKey& headKey, const GlBatch& batch,
                  const GlProgramKey& key);

// What selects a chain program: each pass's program key and later blends.
struct GlChainKey {
    uint32_t passes = 0;
    GlProgramKey keys[kMaxChainPasses];
    GlChainBlend blends[kMaxChainPasses] = {};  // [0] is None

    bool sameProgram(const GlChainKey& other) const;
};

// A vertex of a chain draw: the first pass's vertex, then the texture
// coordinates (those its stage reads) and slot of each later pass.
struct GlChainVertex {
    GlStreamVertex first;
    float uv[kMaxChainPasses - 1][2];
    TextureSlot slots[kMaxChainPasses - 1];
};
static_assert(sizeof(GlChainVertex) == 72);

// The chain's vertices, from its passes' batches (all of one vertex count).
void chainVertices(const GlBatch* const passes[], const GlChainKey& key,
                   std::vector<GlChainVertex>& out);

}  // namespace qm
