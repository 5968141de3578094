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

// Each writes the text into `out`, replacing what it held; a buffer kept
// from one program to the next and reserved ahead takes the text without
// allocating.
void glVertexSource(const GlProgramKey& key, const GlShaderLimits& limits, std::string& out);

// The named pieces a vertex shader is made of, each appended to `out`:
// the declarations (version, attributes, uniforms, outputs, the fog
// function), the statements of main() that compute the eye position `pv`,
// the clip position `clip` and every output, and the ones that place
// `clip` in the viewport and write gl_Position. glVertexSource is them in
// that order, main() around the last two; a chain's vertex shader puts its
// own declarations and outputs between them.
void glVertexDeclarations(const GlProgramKey& key, std::string& out);
void glVertexBody(const GlProgramKey& key, std::string& out);
void glVertexPosition(const GlShaderLimits& limits, std::string& out);
void glFragmentSource(const GlProgramKey& key, const GlShaderLimits& limits, std::string& out);

// Appends the expression of a stage operation on two arguments, each read
// through `channels` (".rgb" or ".a"): the arguments are the GLSL values
// `diffuse`, `prev` and `tex`.
void glAppendOperation(std::string& s, uint32_t op, uint32_t arg1, uint32_t arg2,
                       const char* channels);

// The GLSL function `vec3 ditherTo565(vec3)` the fragment shaders end with
// when DITHERENABLE is on: the colour on the 4x4 ordered pattern's 5-6-5 step;
// with it `vec3 ditherSteps(vec3)`, the steps themselves (0 to 31, 63, 31).
const char* glDitherFunction();

// Statements that end a fragment shader's main() on a target without the
// native rounding (GlProgramKey::write565): `fragColor` made an exact
// 5-6-5 value as the native rasteriser would store it.
const char* glNativeRounding();

}  // namespace qm
