// GLSL text for a chain program (gl/gl_pass_chain.h). The vertex shader is
// the first pass's own, with the later passes' texture coordinates and
// slots passed on, so positions, colours and coverage come out as that
// pass's do. The fragment shader computes each pass's colour as its own
// program would, dithers it to 5-6-5 steps and blends the steps as the
// target would have.
#pragma once

#include <string>

#include "gl/gl_pass_chain.h"
#include "gl/gl_shader_source.h"

namespace qm {

// Attribute locations of the later passes' coordinates and slots.
inline constexpr unsigned kChainUvAttribute = 6;
inline constexpr unsigned kChainSlotAttribute = 7;

void glChainVertexSource(const GlChainKey& key, const GlShaderLimits& limits, std::string& out);
void glChainFragmentSource(const GlChainKey& key, std::string& out);

// The GLSL functions of the target's blend arithmetic on 5-6-5 steps, and
// `vec3 blendSteps(vec3 src, vec3 dst, int blend)`, `blend` a row of
// kChainBlends: the steps the target holds after blending a pass of steps
// `src` onto steps `dst`.
const std::string& glChainBlendFunctions();

}  // namespace qm
