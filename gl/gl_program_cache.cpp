#include "gl/gl_program_cache.h"

#include <stdexcept>
#include <string>

namespace qm {

namespace {

GLuint compile(GLenum type, const std::string& text) {
    GLuint shader = glCreateShader(type);
    const char* src = text.c_str();
    glShaderSource(shader, 1, &src, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[4096];
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        glDeleteShader(shader);
        throw std::runtime_error(std::string("shader does not compile: ") + log + "\n" + text);
    }
    return shader;
}

}  // namespace

GLuint glBuildProgram(const std::string& vertex, const std::string& fragment) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertex);
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragment);
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[4096];
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        glDeleteProgram(program);
        throw std::runtime_error(std::string("program does not link: ") + log);
    }
    return program;
}

GlProgramCache::~GlProgramCache() {
    for (auto& [key, program] : programs)
        glDeleteProgram(program.id);
}

const GlProgram& GlProgramCache::get(const GlProgramKey& key) {
    const uint64_t packed = key.packed();
    auto it = programs.find(packed);
    if (it != programs.end()) return it->second;
    return programs.emplace(packed, build(key)).first->second;
}

GlProgram GlProgramCache::build(const GlProgramKey& key) {
    GlProgram p;
    p.id = glBuildProgram(glVertexSource(key, limits), glFragmentSource(key, limits));
    auto loc = [&](const char* name) { return glGetUniformLocation(p.id, name); };
    p.worldView = loc("uWorldView");
    p.proj = loc("uProj");
    p.clipMap = loc("uClipMap");
    p.matDiffuse = loc("uMatDiffuse");
    p.matAmbient = loc("uMatAmbient");
    p.matEmissive = loc("uMatEmissive");
    p.ambient = loc("uAmbient");
    p.lightColor = loc("uLightColor");
    p.lightPos = loc("uLightPos");
    p.lightDir = loc("uLightDir");
    p.lightAtt = loc("uLightAtt");
    p.lightInfo = loc("uLightInfo");
    p.fog = loc("uFog");
    p.fogColor = loc("uFogColor");
    glUseProgram(p.id);
    for (int stage = 0; stage < 2; ++stage) {
        const GLint l = glGetUniformLocation(p.id, ("uTex" + std::to_string(stage)).c_str());
        if (l >= 0) glUniform1i(l, stage);
    }
    return p;
}

}  // namespace qm
