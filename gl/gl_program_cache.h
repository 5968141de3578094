// Compiled programs, one per program key, made on first use and kept for the
// life of the device.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "gl/gl_shader_source.h"

namespace qm {

struct GlProgram {
    GLuint id = 0;
    GLint worldView = -1, proj = -1, clipMap = -1;
    GLint matDiffuse = -1, matAmbient = -1, matEmissive = -1, ambient = -1;
    GLint lightColor = -1, lightPos = -1, lightDir = -1, lightAtt = -1, lightInfo = -1;
    GLint fog = -1, fogColor = -1;
};

class GlProgramCache {
  public:
    explicit GlProgramCache(const GlShaderLimits& limits) : limits(limits) {}
    ~GlProgramCache();
    GlProgramCache(const GlProgramCache&) = delete;
    GlProgramCache& operator=(const GlProgramCache&) = delete;

    // The program for a key; throws std::runtime_error with the compiler's
    // log when the generated text does not build (a fault of ours).
    const GlProgram& get(const GlProgramKey& key);
    size_t size() const { return programs.size(); }

  private:
    GlProgram build(const GlProgramKey& key);
    GlShaderLimits limits;
    std::unordered_map<uint64_t, GlProgram> programs;
};

// Compiles and links a vertex and fragment shader; throws with the log.
GLuint glBuildProgram(const std::string& vertex, const std::string& fragment);

}  // namespace qm
