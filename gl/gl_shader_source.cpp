#include "gl/gl_shader_source.h"

#include <cstdio>

#include "d3d/d3d.h"
#include "gl/gl_shader_dialect.h"

namespace qm {

namespace {

// The fog factor of the key's formula (1 keeps the colour, 0 is all fog):
// only the one formula is compiled, since a shader pays for every branch
// of it on every pixel.
const char* fogFunction(uint32_t formula) {
    switch (formula) {
        case D3DFOG_EXP:
            return R"(
float fogFactor(float d) {
    return exp(-uFog.z * d);
}
)";
        case D3DFOG_EXP2:
            return R"(
float fogFactor(float d) {
    float e = uFog.z * d;
    return exp(-e * e);
}
)";
        default:
            // Linear; a closed range (end at or before start) fogs
            // everything past it.
            return R"(
float fogFactor(float d) {
    if (uFog.y <= uFog.x) return d < uFog.y ? 1.0 : 0.0;
    return clamp((uFog.y - d) / (uFog.y - uFog.x), 0.0, 1.0);
}
)";
    }
}

// A 4x4 ordered (Bayer) dither to the 16-bit target. Each channel's 8-bit
// value c8 lies between the widened forms of two 5-6-5 steps (k << 3 | k >> 2
// for five bits, k << 2 | k >> 4 for six); the pixel takes the upper step
// when its share of the way there reaches the pattern's threshold at this
// place on screen, 1 - (b + 0.5) / 16 for Bayer entry b (0 8 2 10 / 12 4 14 6
// / 3 11 1 9 / 15 7 13 5, rows down the screen). So a colour between two
// steps becomes a pattern of both, the same in every frame, and a colour on a
// step stays on it. The result is the step k / 31 (or k / 63), which the
// target stores exactly.
//
// The widened steps are floor(33k / 4) and floor(65k / 16), so for each entry
// the rule is floor(c8 * 4/33 + o) and floor(c8 * 16/65 + o) with a constant
// offset o, which any value in a range 1/33 or 1/65 wide gives at every c8
// from 0 to 255. An offset affine in the entry's four bits lands in all
// sixteen ranges at once, at least a sixth of a range from either end, so
// the sum stays 1/390 or more from a whole number and float rounding cannot
// move it across one.
//
// Every pixel pays for each operation here, so there are no more than the
// result needs, except the clamp: without it some pixels of the intro and
// the water come out otherwise than with it, once programs without the
// highlight (whose sum with it was clamped too) draw most batches. The step
// is scaled by the reciprocal rather than divided (a division costs several
// multiplications): k * (1 / 31) is within a unit in the last place
// of k / 31, and whatever the target or a blend makes of it, k itself, a sum
// or a product with 8-bit factors, is a fraction whose odd denominator keeps
// it far more than that from a rounding boundary.
//
// ditherSteps gives the steps k themselves, for shaders that go on
// computing with what the target would hold.
const char* kDitherFunction = R"(
vec3 ditherSteps(vec3 c) {
    ivec2 cell = ivec2(gl_FragCoord.xy) & 3;
    int a = cell.x ^ cell.y;
    // The Bayer entry's bits, lowest first.
    vec4 bits = vec4(ivec4(cell.y >> 1, a >> 1, cell.y, a) & 1);
    vec2 o = vec2(3.25 / 33.0 + dot(bits, vec4(0.5, 4.0, 8.5, 16.5) / 33.0),
                  91.0 / 390.0 + dot(bits, vec4(2.0, 4.0, 98.0, 194.0) / 390.0));
    vec3 c8 = round(clamp(c, 0.0, 1.0) * 255.0);
    return floor(c8 * vec3(4.0 / 33.0, 16.0 / 65.0, 4.0 / 33.0) + o.xyx);
}
vec3 ditherTo565(vec3 c) {
    return ditherSteps(c) * vec3(1.0 / 31.0, 1.0 / 63.0, 1.0 / 31.0);
}
)";

const char* argument(uint32_t arg) {
    switch (arg) {
        case D3DTA_DIFFUSE:
            return "diffuse";
        case D3DTA_CURRENT:
            return "prev";
        case D3DTA_TEXTURE:
            return "tex";
        default:
            return "vec4(1.0)";
    }
}

}  // namespace

void glAppendOperation(std::string& s, uint32_t op, uint32_t arg1, uint32_t arg2,
                       const char* channels) {
    const char* a1 = argument(arg1);
    const char* a2 = argument(arg2);
    auto both = [&](const char* open, const char* between, const char* close) {
        s += open;
        s += a1;
        s += channels;
        s += between;
        s += a2;
        s += channels;
        s += close;
    };
    switch (op) {
        case D3DTOP_SELECTARG2:
            s += a2;
            s += channels;
            break;
        case D3DTOP_MODULATE:
            both("(", " * ", ")");
            break;
        case D3DTOP_MODULATE2X:
            both("min(2.0 * ", " * ", ", 1.0)");
            break;
        case D3DTOP_MODULATE4X:
            both("min(4.0 * ", " * ", ", 1.0)");
            break;
        case D3DTOP_ADD:
            both("min(", " + ", ", 1.0)");
            break;
        default:
            s += a1;
            s += channels;
            break;
    }
}

namespace {

void appendNumber(std::string& s, uint32_t value) {
    char digits[12];
    std::snprintf(digits, sizeof digits, "%u", value);
    s += digits;
}

}  // namespace

const char* glDitherFunction() {
    return kDitherFunction;
}

const char* glNativeRounding() {
    // To 8 bits rounded, then the low 3 (2 for green) dropped; the value a
    // quarter step above the 5-6-5 level, which any rounding to 5-6-5 keeps.
    return "    vec3 bits8 = floor(clamp(fragColor.rgb, 0.0, 1.0) * 255.0 + 0.5);\n"
           "    fragColor.rgb = (floor(bits8 / vec3(8.0, 4.0, 8.0)) + 0.25) / vec3(31.0, 63.0, "
           "31.0);\n";
}

void glVertexDeclarations(const GlProgramKey& key, std::string& s) {
    const char* interp = key.flat ? "flat " : "";
    s += kGlslHeader;
    s += R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aDiffuse;
layout(location = 3) in vec4 aSpecular;
layout(location = 4) in vec4 aUv;
layout(location = 5) in uvec2 aSlot;
uniform mat4 uWorldView;
uniform mat4 uProj;
uniform vec4 uClipMap;
uniform vec4 uMatDiffuse;
uniform vec4 uMatAmbient;
uniform vec4 uMatEmissive;
uniform vec3 uAmbient;
uniform vec3 uLightColor;
uniform vec3 uLightPos;
uniform vec3 uLightDir;
uniform vec4 uLightAtt;
uniform vec4 uLightInfo;
uniform vec4 uFog;
out vec2 vUv0;
out vec2 vUv1;
flat out uvec2 vSlot;
out float vFog;
out float vDepth;
)";
    s += interp;
    s += "out vec4 vDiffuse;\n";
    s += interp;
    s += "out vec3 vSpecular;\n";
    if (key.lit && (key.manyLights || key.litSpecular))
        s += "uniform vec4 uMatSpecular;\n"
             "uniform vec4 uLights[40];\n"  // colour, position, direction, terms, info
             "uniform int uLightCount;\n";
    s += fogFunction(key.fogFormula);
}

namespace {

// The direction L to a light and its attenuation att at the eye-space
// point pv: directional (info.x 3), point, or spot (info.x 2, cone cosines
// in info.z and info.w), with range and falloff terms. The light's fields
// are read from uniforms or locals named NAME + Pos, Dir, Att, Info.
void appendLightDirection(const std::string& name, std::string& s) {
    std::string text = R"(        vec3 L;
        float att = 1.0;
        if (@Info.x == 3.0) {
            L = -@Dir;
        } else {
            vec3 toLight = @Pos - pv.xyz;
            float d = length(toLight);
            L = toLight / max(d, 1e-6);
            float range = @Att.w;
            // Range 0 means no limit; all-zero terms mean no falloff.
            if (range > 0.0 && d > range) {
                att = 0.0;
            } else if (any(notEqual(@Att.xyz, vec3(0.0)))) {
                float dn = range > 0.0 ? (range - d) / range : 1.0;
                att = clamp(@Att.x + @Att.y * dn + @Att.z * dn * dn, 0.0, 1.0);
            }
            if (@Info.x == 2.0) {
                float rho = dot(-L, @Dir);
                if (rho <= @Info.w) att = 0.0;
                else if (rho < @Info.z)
                    att *= (rho - @Info.w) / (@Info.z - @Info.w);
            }
        }
)";
    for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at))
        text.replace(at, 1, name);
    s += text;
}

void appendLightLoop(bool highlight, std::string& s) {
    // Each light adds material diffuse x light colour x N.L x attenuation
    // and, with a highlight, material specular x light colour x (N.H)^power
    // x attenuation, H halfway between the light and the eye; both sums
    // are clamped. The eye is at the origin of eye space.
    s += R"(
    vec3 n = normalize(mat3(uWorldView) * aNormal);
    vec3 c = uMatAmbient.rgb * uAmbient + uMatEmissive.rgb;
    vec3 highlight = vec3(0.0);
    vec3 toEye = normalize(-pv.xyz);
    for (int i = 0; i < uLightCount; ++i) {
        vec3 lightColor = uLights[5 * i].rgb;
        vec3 lightPos = uLights[5 * i + 1].xyz;
        vec3 lightDir = uLights[5 * i + 2].xyz;
        vec4 lightAtt = uLights[5 * i + 3];
        vec4 lightInfo = uLights[5 * i + 4];
)";
    appendLightDirection("light", s);
    s += R"(        float nl = dot(n, L);
        if (nl <= 0.0 || att <= 0.0) continue;
        c += uMatDiffuse.rgb * lightColor * nl * att;
)";
    if (highlight)
        s += R"(
        float nh = dot(n, normalize(L + toEye));
        if (nh > 0.0) highlight += uMatSpecular.rgb * lightColor * pow(nh, uMatSpecular.w) * att;
)";
    s += R"(
    }
    vDiffuse = vec4(clamp(c, 0.0, 1.0), uMatDiffuse.a);
    vSpecular = clamp(highlight, 0.0, 1.0);
)";
}

}  // namespace

void glVertexBody(const GlProgramKey& key, std::string& s) {
    s += R"(
    vec4 pv = uWorldView * vec4(aPos, 1.0);
    vec4 clip = uProj * pv;
)";
    if (key.lit && (key.manyLights || key.litSpecular)) {
        appendLightLoop(key.litSpecular != 0, s);
    } else if (key.lit) {
        s += R"(
    vec3 n = normalize(mat3(uWorldView) * aNormal);
    vec3 c = uMatAmbient.rgb * uAmbient + uMatEmissive.rgb;
    if (uLightInfo.y > 0.5) {
)";
        appendLightDirection("uLight", s);
        s += R"(        c += uMatDiffuse.rgb * uLightColor * max(dot(n, L), 0.0) * att;
    }
    vDiffuse = vec4(clamp(c, 0.0, 1.0), uMatDiffuse.a);
    vSpecular = vec3(0.0);
)";
    } else {
        s += "    vDiffuse = aDiffuse";
        s += kVertexColourOrder;
        s += ";\n    vSpecular = aSpecular";
        s += kVertexColourOrder;
        s += ".rgb;\n";
    }
    s += key.stages[0].texCoordIndex ? "    vUv0 = aUv.zw;\n" : "    vUv0 = aUv.xy;\n";
    s += key.stages[1].texCoordIndex ? "    vUv1 = aUv.zw;\n" : "    vUv1 = aUv.xy;\n";
    s += "    vSlot = aSlot;\n";
    if (key.fog == GlFogKind::Vertex)
        s += key.rangeFog ? "    vFog = fogFactor(length(pv.xyz));\n"
                          : "    vFog = fogFactor(pv.z);\n";
    else
        s += "    vFog = 1.0;\n";
    s += key.fogByZ ? "    vDepth = clip.z / clip.w;\n" : "    vDepth = clip.w;\n";
}

void glVertexPosition(const GlShaderLimits& limits, std::string& s) {
    s += R"(
    clip.xy = clip.xy * uClipMap.xy + clip.w * uClipMap.zw;
)";
    if (limits.remapDepth) s += "    clip.z = 2.0 * clip.z - clip.w;\n";
    s += "    gl_Position = clip;\n";
}

void glVertexSource(const GlProgramKey& key, const GlShaderLimits& limits, std::string& s) {
    s.clear();
    glVertexDeclarations(key, s);
    s += "\nvoid main() {";
    glVertexBody(key, s);
    glVertexPosition(limits, s);
    s += "}\n";
}

void glFragmentSource(const GlProgramKey& key, const GlShaderLimits&, std::string& s) {
    const char* interp = key.flat ? "flat " : "";
    const uint32_t active = key.activeStages();
    // Sampler declarations go before the functions that use them.
    s.clear();
    s += kGlslHeader;
    for (uint32_t st = 0; st < active && st < 2; ++st)
        if (key.textures[st] == GlTextureMode::Array) {
            s += "uniform sampler2DArray uTex";
            appendNumber(s, st);
            s += ";\n";
        }
    s += R"(
in vec2 vUv0;
in vec2 vUv1;
flat in uvec2 vSlot;
in float vFog;
in float vDepth;
uniform vec4 uFog;
uniform vec3 uFogColor;
out vec4 fragColor;
)";
    s += interp;
    s += "in vec4 vDiffuse;\n";
    s += interp;
    s += "in vec3 vSpecular;\n";
    s += fogFunction(key.fogFormula);
    if (key.dither) s += kDitherFunction;
    if (key.colorKey)
        // A texel whose 8-bit channels lie within its texture's key is not
        // drawn (under bilinear filtering: where the filtered colour does).
        s += R"(
uniform vec4 uColorKeyLow[2];
uniform vec4 uColorKeyHigh[2];
bool keyed(vec4 tex, int st) {
    vec3 c = round(tex.rgb * 255.0);
    return uColorKeyLow[st].w > 0.5 && all(greaterThanEqual(c, uColorKeyLow[st].rgb)) &&
           all(lessThanEqual(c, uColorKeyHigh[st].rgb));
}
)";
    for (uint32_t st = 0; st < 2; ++st) {
        const char* uv = st == 0 ? "vUv0" : "vUv1";
        const bool derivative = key.stages[st].derivativeSampling != 0;
        s += "vec4 sample";
        appendNumber(s, st);
        s += "() {\n";
        if (st < active && key.textures[st] == GlTextureMode::Array) {
            // A vertex without a texture has the layer None, which the
            // sampler clamps to the array's white last layer.
            s += "    return ";
            s += derivative ? "texture(" : "textureLod(";
            s += "uTex";
            appendNumber(s, st);
            s += ", vec3(";
            s += uv;
            s += ", float(vSlot[";
            appendNumber(s, st);
            s += "]))";
            s += derivative ? ")" : ", 0.0)";
            s += ";\n";
        } else {
            s += "    return vec4(1.0);\n";
        }
        s += "}\n";
    }

    s += "void main() {\n    vec4 diffuse = vDiffuse;\n    vec4 cur = diffuse;\n";
    for (uint32_t st = 0; st < active; ++st) {
        const GlStageKey& k = key.stages[st];
        s += "    {\n        vec4 prev = cur;\n";
        if (key.stageReadsTexture(st)) {
            s += "        vec4 tex = sample";
            appendNumber(s, st);
            s += "();\n";
            if (key.colorKey) {
                s += "        if (keyed(tex, ";
                appendNumber(s, st);
                s += ")) discard;\n";
            }
        } else {
            s += "        vec4 tex = vec4(1.0);\n";
        }
        s += "        cur.rgb = ";
        glAppendOperation(s, k.colorOp, k.colorArg1, k.colorArg2, ".rgb");
        s += ";\n";
        if (k.alphaOp != D3DTOP_DISABLE) {
            s += "        cur.a = ";
            glAppendOperation(s, k.alphaOp, k.alphaArg1, k.alphaArg2, ".a");
            s += ";\n";
        }
        s += "    }\n";
    }
    if (key.specular) s += "    cur.rgb = min(cur.rgb + vSpecular, 1.0);\n";
    if (key.fog == GlFogKind::Table)
        s += "    cur.rgb = mix(uFogColor, cur.rgb, fogFactor(vDepth));\n";
    else if (key.fog == GlFogKind::Vertex)
        s += "    cur.rgb = mix(uFogColor, cur.rgb, clamp(vFog, 0.0, 1.0));\n";
    if (key.dither) s += "    cur.rgb = ditherTo565(cur.rgb);\n";
    s += "    fragColor = cur;\n";
    if (key.write565) s += glNativeRounding();
    s += "}\n";
}

}  // namespace qm
