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
// Which signatures may fold is d3d/draw_chain.h's rule; what is GL's is
// here: whether batches share their geometry, and the chain's vertices.
// Drawing the chain is the device's (gl/gl_device_chain.cpp), and only for
// chains it has prepared on a target whose blend unit computes as the
// chain program does (gl/gl_blend_model.h), whose triangles cover no pixel
// twice (gl/gl_single_cover.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "d3d/draw_chain.h"
#include "gl/gl_batch.h"
#include "gl/gl_program_key.h"
#include "gl/gl_stream_vertex.h"

namespace qm {

// Whether a batch can be a chain's first pass (d3d/draw_chain.h, on the
// signature it carries).
bool chainHeads(const GlBatch& batch);

// Whether a batch can follow `head` in its chain: its signature follows
// the head's, and it draws the same triangles (every vertex the same but
// for its texture coordinates and slots) with the same transforms,
// lighting and viewport.
bool chainFollows(const GlBatch& head, const GlBatch& batch);

// What selects a chain program: each pass's program key, and the row of
// kChainBlends each later pass blends with.
struct GlChainKey {
    uint32_t passes = 0;
    GlProgramKey keys[kMaxChainPasses];
    size_t blends[kMaxChainPasses] = {};  // [0] is not read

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
