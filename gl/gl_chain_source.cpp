#include "gl/gl_chain_source.h"

#include "gl/gl_shader_dialect.h"

namespace qm {

namespace {

// The blend unit works on 8-bit channels: it reads a stored 5-6-5 step
// widened by repeating its high bits (k << 3 | k >> 2, k << 2 | k >> 4),
// takes the shader's colour k / 31 (k / 63) rounded to 8 bits, multiplies
// two 8-bit values with the product rounded to 8 bits, adds with
// saturation, and stores the 8-bit result cut to its top 5 or 6 bits. All
// values are whole numbers below 2^17, which floats hold exactly; the one
// inexact product (k * 255 / 31) lies at least 1/62 from a rounding point.
const char* kStepArithmetic = R"(
vec3 widenSteps(vec3 k) {
    return k * vec3(8.0, 4.0, 8.0) + floor(k * vec3(0.25, 0.0625, 0.25));
}
vec3 roundSteps(vec3 k) {
    return floor(k * vec3(255.0 / 31.0, 255.0 / 63.0, 255.0 / 31.0) + 0.5);
}
vec3 product8(vec3 a, vec3 b) {
    vec3 t = a * b + 128.0;
    return floor((t + floor(t / 256.0)) / 256.0);
}
)";

// The arithmetic, then blendSteps with one branch for each row of
// kChainBlends.
std::string blendFunctions() {
    std::string s = kStepArithmetic;
    s += "vec3 blendSteps(vec3 src, vec3 dst, int blend) {\n"
         "    vec3 s = roundSteps(src), d = widenSteps(dst);\n"
         "    vec3 sum = vec3(0.0);\n";
    for (size_t i = 0; i < kChainBlends.size(); ++i)
        s += "    if (blend == " + std::to_string(i) + ") sum = " + kChainBlends[i].expression +
             ";\n";
    s += "    return floor(min(sum, 255.0) * vec3(0.125, 0.25, 0.125));\n}\n";
    return s;
}

// The expressions one pass's colour is made of: its texture coordinates
// and slot, as the chain's fragment shader reads them.
struct PassInputs {
    const char* uv;
    const char* slot;
};

constexpr PassInputs kPassInputs[kMaxChainPasses] = {
    {"vUv0", "vSlot[0]"},
    {"vChainUv.xy", "vChainSlot[0]"},
    {"vChainUv.zw", "vChainSlot[1]"},
};

}  // namespace

const std::string& glChainBlendFunctions() {
    static const std::string functions = blendFunctions();
    return functions;
}

void glChainVertexSource(const GlChainKey& key, const GlShaderLimits& limits, std::string& s) {
    s.clear();
    glVertexDeclarations(key.keys[0], s);
    s += "layout(location = 6) in vec4 aChainUv;\n"
         "layout(location = 7) in uvec2 aChainSlot;\n"
         "out vec4 vChainUv;\n"
         "flat out uvec2 vChainSlot;\n";
    s += "\nvoid main() {";
    glVertexBody(key.keys[0], s);
    s += "    vChainUv = aChainUv;\n    vChainSlot = aChainSlot;\n";
    glVertexPosition(limits, s);
    s += "}\n";
}

void glChainFragmentSource(const GlChainKey& key, std::string& s) {
    const char* interp = key.keys[0].flat ? "flat " : "";
    s.clear();
    s += kGlslHeader;
    for (uint32_t p = 0; p < key.passes; ++p)
        if (key.keys[p].textures[0] == GlTextureMode::Array)
            s += "uniform sampler2DArray uTex" + std::to_string(p) + ";\n";
    s += "in vec2 vUv0;\nflat in uvec2 vSlot;\nin vec4 vChainUv;\nflat in uvec2 vChainSlot;\n";
    s += interp;
    s += "in vec4 vDiffuse;\nout vec4 fragColor;\n";
    s += glDitherFunction();
    s += glChainBlendFunctions();
    for (uint32_t p = 0; p < key.passes; ++p) {
        const GlProgramKey& k = key.keys[p];
        const GlStageKey& stage = k.stages[0];
        const std::string n = std::to_string(p);
        s += "vec3 pass" + n + "() {\n    vec4 diffuse = vDiffuse;\n    vec4 prev = diffuse;\n";
        if (k.stageReadsTexture(0) && k.textures[0] == GlTextureMode::Array) {
            // As the pass's own program samples: a vertex without a texture
            // has the layer None, which the sampler clamps to the white
            // last layer.
            const bool derivative = stage.derivativeSampling != 0;
            s += derivative ? "    vec4 tex = texture(uTex" : "    vec4 tex = textureLod(uTex";
            s += n + ", vec3(" + kPassInputs[p].uv + ", float(" + kPassInputs[p].slot + "))";
            s += derivative ? ");\n" : ", 0.0);\n";
        } else {
            s += "    vec4 tex = vec4(1.0);\n";
        }
        s += "    vec3 c = ";
        glAppendOperation(s, stage.colorOp, stage.colorArg1, stage.colorArg2, ".rgb");
        s += ";\n    return ditherSteps(c);\n}\n";
    }
    s += "void main() {\n    vec3 k = pass0();\n";
    for (uint32_t p = 1; p < key.passes; ++p)
        s += "    k = blendSteps(pass" + std::to_string(p) + "(), k, " +
             std::to_string(uint32_t(key.blends[p])) + ");\n";
    s += "    fragColor = vec4(k * vec3(1.0 / 31.0, 1.0 / 63.0, 1.0 / 31.0), 1.0);\n}\n";
}

}  // namespace qm
