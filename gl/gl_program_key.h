// Everything that decides the text of a GLSL program: the vertex path
// (lit or pre-lit), shading, fog, specular and the two texture stages. Every
// field is a 32-bit word so the key can sit in a state block that is
// compared byte for byte.
#pragma once

#include <cstdint>

namespace qm {

enum class GlFogKind : uint32_t { None = 0, Vertex = 1, Table = 2 };

// How a stage's textures reach the fragment shader in one batch.
enum class GlTextureMode : uint32_t {
    None = 0,   // no texture: TEXTURE reads opaque white
    Array = 1,  // an array texture, the layer given per vertex
};

struct GlStageKey {
    uint32_t colorOp = 0, colorArg1 = 0, colorArg2 = 0;
    uint32_t alphaOp = 0, alphaArg1 = 0, alphaArg2 = 0;
    uint32_t texCoordIndex = 0;
    uint32_t derivativeSampling = 0;  // MIN and MAG filters differ
};

struct GlProgramKey {
    uint32_t lit = 0;
    uint32_t flat = 0;
    GlFogKind fog = GlFogKind::None;
    uint32_t fogFormula = 0;  // D3DFOG_LINEAR, _EXP or _EXP2
    uint32_t rangeFog = 0;
    uint32_t specular = 0;
    uint32_t dither = 0;  // ordered dither before the 5-6-5 target rounds
    // The colour made an exact 5-6-5 value the way the native rasteriser
    // rounds, for a target that rounds otherwise (GlCapabilities::nativeRounding).
    uint32_t write565 = 0;
    // Lit programs: every light of the viewport in a loop (more than one
    // light is set), and the material's highlight from each of them. With
    // both 0 the one light's uniforms are read, as most lit draws need.
    uint32_t manyLights = 0;
    uint32_t litSpecular = 0;
    // Table fog by the depth-buffer z rather than w (an affine projection).
    uint32_t fogByZ = 0;
    // Texels matching their texture's colour key are not drawn.
    uint32_t colorKey = 0;
    GlStageKey stages[2];
    GlTextureMode textures[2] = {GlTextureMode::None, GlTextureMode::None};

    // Packs the key into one number for the program cache.
    uint64_t packed() const;
    // Number of stages evaluated: stops at the first COLOROP DISABLE.
    uint32_t activeStages() const;
    // Whether stage s reads its texture.
    bool stageReadsTexture(uint32_t s) const;
};

}  // namespace qm
