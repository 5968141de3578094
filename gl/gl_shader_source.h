// GLSL text for one program key. The vertex shader does the transform,
// lighting and vertex fog; the fragment shader the stage cascade, specular
// add and fog blend.
#pragma once

#include <string>

#include "gl/gl_program_key.h"

namespace qm {

// Stage s samples the array texture on unit s.
struct GlShaderLimits {
    bool remapDepth = false;  // no zero-to-one clip control: z' = 2z - w
};

std::string glVertexSource(const GlProgramKey& key, const GlShaderLimits& limits);
std::string glFragmentSource(const GlProgramKey& key, const GlShaderLimits& limits);

}  // namespace qm
