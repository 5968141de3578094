#include "gl/gl_draw_state.h"

#include "gl/gl_api.h"

#include <cmath>
#include <cstring>

#include "d3d/matrix_product.h"
#include "d3d/pixel565.h"

namespace qm {

namespace {

uint32_t glCompare(uint32_t f) {
    switch (f) {
        case D3DCMP_NEVER:
            return GL_NEVER;
        case D3DCMP_LESS:
            return GL_LESS;
        case D3DCMP_EQUAL:
            return GL_EQUAL;
        case D3DCMP_GREATER:
            return GL_GREATER;
        case D3DCMP_NOTEQUAL:
            return GL_NOTEQUAL;
        case D3DCMP_GREATEREQUAL:
            return GL_GEQUAL;
        case D3DCMP_ALWAYS:
            return GL_ALWAYS;
        default:
            return GL_LEQUAL;
    }
}

uint32_t glAddress(uint32_t a) {
    switch (a) {
        case D3DTADDRESS_MIRROR:
            return GL_MIRRORED_REPEAT;
        case D3DTADDRESS_CLAMP:
            return GL_CLAMP_TO_EDGE;
        default:
            return GL_REPEAT;
    }
}

void colour(D3DCOLOR c, float* out) {
    out[0] = float((c >> 16) & 0xFF) / 255.0f;
    out[1] = float((c >> 8) & 0xFF) / 255.0f;
    out[2] = float(c & 0xFF) / 255.0f;
    out[3] = float(c >> 24) / 255.0f;
}

void colour(const D3DCOLORVALUE& c, float* out) {
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}

// ---- program key and samplers

// Table fog reads z where the projection leaves w at 1 (its 4th column is
// 0, 0, 0, 1), and w otherwise.
bool affineProjection(const D3DMATRIX& p) {
    return p._14 == 0 && p._24 == 0 && p._34 == 0 && p._44 == 1;
}

void composeProgramKey(const DeviceState& s, GlProgramKey& k, GlFogUniforms& fog,
                       GlTargetState& target) {
    k.flat = s.render(D3DRENDERSTATE_SHADEMODE) == D3DSHADE_FLAT;
    k.specular = s.render(D3DRENDERSTATE_SPECULARENABLE) != 0;
    k.dither = s.render(D3DRENDERSTATE_DITHERENABLE) != 0;
    k.colorKey = s.render(D3DRENDERSTATE_COLORKEYENABLE) != 0;
    if (s.render(D3DRENDERSTATE_FOGENABLE)) {
        if (s.render(D3DRENDERSTATE_FOGTABLEMODE) != D3DFOG_NONE) {
            k.fog = GlFogKind::Table;
            k.fogFormula = s.render(D3DRENDERSTATE_FOGTABLEMODE);
            fog.fog[0] = bitsFloat(s.render(D3DRENDERSTATE_FOGTABLESTART));
            fog.fog[1] = bitsFloat(s.render(D3DRENDERSTATE_FOGTABLEEND));
            fog.fog[2] = bitsFloat(s.render(D3DRENDERSTATE_FOGTABLEDENSITY));
            k.fogByZ = affineProjection(s.projection);
        } else if (s.light(D3DLIGHTSTATE_FOGMODE) != D3DFOG_NONE) {
            k.fog = GlFogKind::Vertex;
            k.fogFormula = s.light(D3DLIGHTSTATE_FOGMODE);
            k.rangeFog = s.render(D3DRENDERSTATE_RANGEFOGENABLE) != 0;
            fog.fog[0] = bitsFloat(s.light(D3DLIGHTSTATE_FOGSTART));
            fog.fog[1] = bitsFloat(s.light(D3DLIGHTSTATE_FOGEND));
            fog.fog[2] = bitsFloat(s.light(D3DLIGHTSTATE_FOGDENSITY));
        }
        fog.fog[3] = float(k.fogFormula);
        colour(s.render(D3DRENDERSTATE_FOGCOLOR), fog.fogColor);
    }
    for (uint32_t st = 0; st < 2; ++st) {
        GlStageKey& sk = k.stages[st];
        sk.colorOp = s.stage(st, D3DTSS_COLOROP);
        sk.colorArg1 = s.stage(st, D3DTSS_COLORARG1) & 7;
        sk.colorArg2 = s.stage(st, D3DTSS_COLORARG2) & 7;
        sk.alphaOp = s.stage(st, D3DTSS_ALPHAOP);
        sk.alphaArg1 = s.stage(st, D3DTSS_ALPHAARG1) & 7;
        sk.alphaArg2 = s.stage(st, D3DTSS_ALPHAARG2) & 7;
        sk.texCoordIndex = s.stage(st, D3DTSS_TEXCOORDINDEX) & 1;
        const bool magLinear = s.stage(st, D3DTSS_MAGFILTER) == D3DTFG_LINEAR;
        const bool minLinear = s.stage(st, D3DTSS_MINFILTER) == D3DTFN_LINEAR;
        sk.derivativeSampling = magLinear != minLinear;
        target.address[st] = glAddress(s.stage(st, D3DTSS_ADDRESS));
        target.magFilter[st] = magLinear ? GL_LINEAR : GL_NEAREST;
        target.minFilter[st] = minLinear ? GL_LINEAR : GL_NEAREST;
    }
    // Stages past the first disabled one are not evaluated: keep their
    // leftovers out of the key so they neither split batches nor programs.
    for (uint32_t st = k.activeStages(); st < 2; ++st) {
        k.stages[st] = GlStageKey{};
        k.stages[st].colorOp = D3DTOP_DISABLE;
        target.address[st] = target.magFilter[st] = target.minFilter[st] = 0;
    }
}

// ---- depth, blend and cull

uint32_t composeFixed(const DeviceState& s) {
    using namespace gl_fixed;
    uint32_t f = 0;
    if (s.render(D3DRENDERSTATE_ZENABLE)) {
        f |= kDepthTest;
        if (s.render(D3DRENDERSTATE_ZWRITEENABLE)) f |= kDepthWrite;
    }
    f |= (s.render(D3DRENDERSTATE_ZFUNC) & 0xF) << kDepthFuncShift;
    // The blend factors count only while blending is on.
    if (s.render(D3DRENDERSTATE_ALPHABLENDENABLE)) {
        f |= kBlend;
        f |= (s.render(D3DRENDERSTATE_SRCBLEND) & 0xF) << kSrcBlendShift;
        f |= (s.render(D3DRENDERSTATE_DESTBLEND) & 0xF) << kDestBlendShift;
    }
    const uint32_t cull = s.render(D3DRENDERSTATE_CULLMODE);
    if (cull == D3DCULL_CW || cull == D3DCULL_CCW) f |= cull << kCullShift;
    return f;
}

// ---- viewport and clip-volume mapping

void composeTarget(const GlDrawInputs& in, GlTargetState& target, GlTransformUniforms& t) {
    float vx = 0, vy = 0, vw = float(in.targetWidth), vh = float(in.targetHeight);
    float clipX = -1, clipY = 1, clipW = 2, clipH = 2, minZ = 0, maxZ = 1;
    if (in.viewport) {
        vx = float(in.viewport->dwX);
        vy = float(in.viewport->dwY);
        vw = float(in.viewport->dwWidth);
        vh = float(in.viewport->dwHeight);
        if (in.viewport->dvClipWidth != 0 && in.viewport->dvClipHeight != 0) {
            clipX = in.viewport->dvClipX;
            clipY = in.viewport->dvClipY;
            clipW = in.viewport->dvClipWidth;
            clipH = in.viewport->dvClipHeight;
        }
        minZ = in.viewport->dvMinZ;
        maxZ = in.viewport->dvMaxZ;
        if (minZ == 0 && maxZ == 0) maxZ = 1;
    }
    target.viewport[0] = int32_t(vx);
    target.viewport[1] = int32_t(vy);
    target.viewport[2] = int32_t(vw);
    target.viewport[3] = int32_t(vh);
    target.depthRange[0] = minZ;
    target.depthRange[1] = maxZ;
    // The picture is drawn upside down in GL's terms, row 0 of the back
    // buffer being the top row of the screen, so GL's window has y down as
    // the old pipeline's screen has; read-back takes the rows as they are,
    // the window blit flips them. Pixel centres of the old pipeline sit on
    // integer coordinates, half a pixel from GL's, and GL's own tie rule
    // (llvmpipe's, seen with y down) is then the top-left rule on every
    // edge; the fill-rule test holds the device to it. The shift moves
    // the whole primitive, so texture coordinates land on the same pixel
    // centres as in the old pipeline and a texel tie (u exactly on a texel
    // edge) picks the same texel.
    //
    // The web build keeps the samples 1/128 pixel to the right of the
    // centres, which puts a sloped edge's tie inside a left edge and
    // outside a right one whatever the browser's rasteriser does with it;
    // the shift moves the texture coordinates with it, so a texel tie
    // there may pick the neighbouring texel.
#ifdef __EMSCRIPTEN__
    const float nudge = 1.0f / 128.0f;
#else
    const float nudge = 0.0f;
#endif
    t.clipMap[0] = 2.0f / clipW;
    t.clipMap[1] = -2.0f / clipH;
    t.clipMap[2] = -2.0f * clipX / clipW - 1.0f + (1.0f - 2.0f * nudge) / vw;
    t.clipMap[3] = 2.0f * (clipY - clipH) / clipH + 1.0f + 1.0f / vh;
}

// ---- transforms (row vectors: GL reads the same memory as the transpose)

void composeTransforms(const DeviceState& s, GlTransformUniforms& t) {
    const D3DMATRIX wv = multiply(s.world, s.view);
    std::memcpy(t.worldView, &wv, 64);
    std::memcpy(t.proj, &s.projection, 64);
}

// ---- lighting

void composeLight(const D3DLIGHT& l, const D3DMATRIX& v, GlLightUniforms& out) {
    colour(l.dcvColor, out.color);
    const D3DVECTOR p = l.dvPosition, d = l.dvDirection;
    out.pos[0] = p.x * v._11 + p.y * v._21 + p.z * v._31 + v._41;
    out.pos[1] = p.x * v._12 + p.y * v._22 + p.z * v._32 + v._42;
    out.pos[2] = p.x * v._13 + p.y * v._23 + p.z * v._33 + v._43;
    float dir[3] = {d.x * v._11 + d.y * v._21 + d.z * v._31,
                    d.x * v._12 + d.y * v._22 + d.z * v._32,
                    d.x * v._13 + d.y * v._23 + d.z * v._33};
    const float len = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
    for (int i = 0; i < 3; ++i)
        out.dir[i] = len > 0 ? dir[i] / len : 0;
    out.att[0] = l.dvAttenuation0;
    out.att[1] = l.dvAttenuation1;
    out.att[2] = l.dvAttenuation2;
    out.att[3] = l.dvRange;
    out.info[0] = float(l.dltType);
    out.info[1] = 1;
    out.info[2] = std::cos(l.dvTheta / 2);
    out.info[3] = std::cos(l.dvPhi / 2);
}

void composeLighting(const GlDrawInputs& in, GlLightingUniforms& out) {
    const DeviceState& s = *in.state;
    if (in.material) {
        colour(in.material->diffuse, out.matDiffuse);
        colour(in.material->ambient, out.matAmbient);
        colour(in.material->emissive, out.matEmissive);
        colour(in.material->specular, out.matSpecular);
        out.matSpecular[3] = in.material->power;
    }
    colour(s.light(D3DLIGHTSTATE_AMBIENT), out.ambient);
    out.ambient[3] = 0;
    out.lightCount = int32_t(in.lightCount < kMaxActiveLights ? in.lightCount : kMaxActiveLights);
    for (int32_t i = 0; i < out.lightCount; ++i)
        composeLight(*in.lights[i], s.view, out.lights[i]);
}

}  // namespace

// The back buffer has no alpha channel: destination alpha reads 1.
uint32_t glBlendFactor(uint32_t f) {
    switch (f) {
        case D3DBLEND_ZERO:
            return GL_ZERO;
        case D3DBLEND_SRCCOLOR:
            return GL_SRC_COLOR;
        case D3DBLEND_INVSRCCOLOR:
            return GL_ONE_MINUS_SRC_COLOR;
        case D3DBLEND_SRCALPHA:
            return GL_SRC_ALPHA;
        case D3DBLEND_INVSRCALPHA:
            return GL_ONE_MINUS_SRC_ALPHA;
        case D3DBLEND_DESTALPHA:
            return GL_ONE;
        case D3DBLEND_INVDESTALPHA:
            return GL_ZERO;
        case D3DBLEND_DESTCOLOR:
            return GL_DST_COLOR;
        case D3DBLEND_INVDESTCOLOR:
            return GL_ONE_MINUS_DST_COLOR;
        default:
            return GL_ONE;
    }
}

bool sameBatch(const GlDrawState& a, const GlDrawState& b) {
    if (std::memcmp(&a.key, &b.key, sizeof a.key) != 0) return false;
    if (a.primitive != b.primitive || (a.fixed ^ b.fixed) != 0) return false;
    if (std::memcmp(&a.target, &b.target, sizeof a.target) != 0) return false;
    if (std::memcmp(&a.transform, &b.transform, sizeof a.transform) != 0) return false;
    if (a.key.lit && std::memcmp(&a.lighting, &b.lighting, sizeof a.lighting) != 0) return false;
    if (a.key.colorKey && std::memcmp(&a.colorKey, &b.colorKey, sizeof a.colorKey) != 0)
        return false;
    return a.key.fog == GlFogKind::None || std::memcmp(&a.fog, &b.fog, sizeof a.fog) == 0;
}

void composeDrawState(const GlDrawInputs& in, GlDrawState& out) {
    const DeviceState& s = *in.state;
    const uint32_t lit = out.key.lit;
    out = GlDrawState{};
    out.key.lit = lit;
    composeProgramKey(s, out.key, out.fog, out.target);
    out.fixed = composeFixed(s);
    composeTarget(in, out.target, out.transform);
    composeTransforms(s, out.transform);
    composeLighting(in, out.lighting);
    setLit(out, lit);
}

void setLit(GlDrawState& s, uint32_t lit) {
    const GlLightingUniforms& l = s.lighting;
    s.key.lit = lit;
    s.key.manyLights = lit && l.lightCount > 1;
    // A highlight needs a light, a coloured material specular and SPECULARENABLE.
    s.key.litSpecular = lit && s.key.specular && l.lightCount > 0 &&
                        (l.matSpecular[0] > 0 || l.matSpecular[1] > 0 || l.matSpecular[2] > 0);
}

void setColorKey(GlDrawState& s, uint32_t stage, const uint32_t* lowHigh565) {
    float* low = s.colorKey.low[stage];
    float* high = s.colorKey.high[stage];
    for (int i = 0; i < 4; ++i)
        low[i] = high[i] = 0;
    if (!lowHigh565) return;
    // The 8-bit channels the texture layer holds for a 5-6-5 texel.
    auto widen = [](uint32_t c, float* out) {
        uint8_t r, g, b;
        unpack565(uint16_t(c), r, g, b);
        out[0] = r;
        out[1] = g;
        out[2] = b;
        out[3] = 1;
    };
    widen(lowHigh565[0], low);
    widen(lowHigh565[1], high);
}

uint32_t depthFuncOf(uint32_t fixed) {
    return glCompare((fixed & gl_fixed::kDepthFunc) >> gl_fixed::kDepthFuncShift);
}

uint32_t srcBlendOf(uint32_t fixed) {
    return glBlendFactor((fixed & gl_fixed::kSrcBlend) >> gl_fixed::kSrcBlendShift);
}

uint32_t destBlendOf(uint32_t fixed) {
    return glBlendFactor((fixed & gl_fixed::kDestBlend) >> gl_fixed::kDestBlendShift);
}

uint32_t cullFrontFaceOf(uint32_t fixed) {
    // The back buffer holds the picture top row first (see the clip-volume
    // mapping), so GL's window has y down like the old screen but turns
    // every winding round: a triangle clockwise on screen is
    // counter-clockwise to GL, and GL_CW as front face culls it.
    switch ((fixed & gl_fixed::kCull) >> gl_fixed::kCullShift) {
        case D3DCULL_CW:
            return GL_CW;
        case D3DCULL_CCW:
            return GL_CCW;
        default:
            return 0;
    }
}

}  // namespace qm
