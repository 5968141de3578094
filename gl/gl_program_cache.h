// Compiled programs, one per program text, made on first use and kept for
// the life of the device: keys that differ only in fields the text never
// reads (glProgramTextKey) share one program, so the rasteriser builds its
// code for it once. The table and the text buffers are allocated with the
// cache, so making a program in the middle of a scene allocates nothing of
// ours (the GL driver's compiler allocates what it needs).
#pragma once

#include "gl/gl_api.h"

#include <cstdint>
#include <string>
#include <vector>

#include "gl/gl_shader_source.h"

namespace qm {

struct GlProgram {
    GLuint id = 0;
    GLint worldView = -1, proj = -1, clipMap = -1;
    GLint matDiffuse = -1, matAmbient = -1, matEmissive = -1, ambient = -1;
    GLint lightColor = -1, lightPos = -1, lightDir = -1, lightAtt = -1, lightInfo = -1;
    GLint matSpecular = -1, lights = -1, lightCount = -1;
    GLint fog = -1, fogColor = -1;
    GLint colorKeyLow = -1, colorKeyHigh = -1;
};

class GlProgramCache {
  public:
    explicit GlProgramCache(const GlShaderLimits& limits);
    ~GlProgramCache();
    GlProgramCache(const GlProgramCache&) = delete;
    GlProgramCache& operator=(const GlProgramCache&) = delete;

    // The program for a key; throws std::runtime_error with the compiler's
    // log when the generated text does not build (a fault of ours).
    const GlProgram& get(const GlProgramKey& key);
    size_t size() const { return count; }

  private:
    struct Slot {
        uint64_t key = 0;
        bool used = false;
        GlProgram program;
    };
    GlProgram build(const GlProgramKey& key);
    // Open addressing in a power-of-two table kept under half full; it
    // doubles (allocating) only past the programs a demo run makes.
    Slot& slotOf(uint64_t packed);
    void enlarge();
    GlShaderLimits limits;
    std::vector<Slot> slots;
    size_t count = 0;
    std::string vertexText, fragmentText;
};

// The key with every field cleared that the program's text does not read:
// the second argument of a SELECTARG1 operation, the first of a SELECTARG2
// one, both of a disabled alpha operation, the range fog switch without
// vertex fog, and all of a stage that is not evaluated but the texture
// coordinates it passes on. glVertexSource and glFragmentSource write the
// same text for both keys.
GlProgramKey glProgramTextKey(const GlProgramKey& key);

// Compiles and links a vertex and fragment shader; throws with the log.
GLuint glBuildProgram(const char* vertex, const char* fragment);

// A linked program's uniform locations, its samplers uTex0 to uTex<units - 1>
// set to texture units 0 to units - 1 (the program is left in use).
GlProgram glProgramOf(GLuint id, int units);

}  // namespace qm
