#include "gl/gl_draw_state.h"

#include <epoxy/gl.h>

#include <cmath>
#include <cstring>

#include "d3d/matrix_product.h"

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

}  // namespace

void composeDrawState(const GlDrawInputs& in, GlDrawState& out) {
    const DeviceState& s = *in.state;
    const uint32_t lit = out.key.lit;
    out = GlDrawState{};
    out.key.lit = lit;

    // ---- program key
    GlProgramKey& k = out.key;
    k.flat = s.render(D3DRENDERSTATE_SHADEMODE) == D3DSHADE_FLAT;
    k.specular = s.render(D3DRENDERSTATE_SPECULARENABLE) != 0;
    if (s.render(D3DRENDERSTATE_FOGENABLE)) {
        if (s.render(D3DRENDERSTATE_FOGTABLEMODE) != D3DFOG_NONE) {
            k.fog = GlFogKind::Table;
            k.fogFormula = s.render(D3DRENDERSTATE_FOGTABLEMODE);
            out.fog[0] = bitsFloat(s.render(D3DRENDERSTATE_FOGTABLESTART));
            out.fog[1] = bitsFloat(s.render(D3DRENDERSTATE_FOGTABLEEND));
            out.fog[2] = bitsFloat(s.render(D3DRENDERSTATE_FOGTABLEDENSITY));
        } else if (s.light(D3DLIGHTSTATE_FOGMODE) != D3DFOG_NONE) {
            k.fog = GlFogKind::Vertex;
            k.fogFormula = s.light(D3DLIGHTSTATE_FOGMODE);
            k.rangeFog = s.render(D3DRENDERSTATE_RANGEFOGENABLE) != 0;
            out.fog[0] = bitsFloat(s.light(D3DLIGHTSTATE_FOGSTART));
            out.fog[1] = bitsFloat(s.light(D3DLIGHTSTATE_FOGEND));
            out.fog[2] = bitsFloat(s.light(D3DLIGHTSTATE_FOGDENSITY));
        }
        out.fog[3] = float(k.fogFormula);
        colour(s.render(D3DRENDERSTATE_FOGCOLOR), out.fogColor);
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
        out.address[st] = glAddress(s.stage(st, D3DTSS_ADDRESS));
        out.magFilter[st] = magLinear ? GL_LINEAR : GL_NEAREST;
        out.minFilter[st] = minLinear ? GL_LINEAR : GL_NEAREST;
    }
    // Stages past the first disabled one are not evaluated: keep their
    // leftovers out of the key so they neither split batches nor programs.
    for (uint32_t st = k.activeStages(); st < 2; ++st) {
        k.stages[st] = GlStageKey{};
        k.stages[st].colorOp = D3DTOP_DISABLE;
        out.address[st] = out.magFilter[st] = out.minFilter[st] = 0;
    }

    // ---- fixed-function GL state
    out.zEnable = s.render(D3DRENDERSTATE_ZENABLE) != 0;
    out.zWrite = out.zEnable && s.render(D3DRENDERSTATE_ZWRITEENABLE) != 0;
    out.zFunc = glCompare(s.render(D3DRENDERSTATE_ZFUNC));
    out.blend = s.render(D3DRENDERSTATE_ALPHABLENDENABLE) != 0;
    if (out.blend) {
        out.srcBlend = glBlendFactor(s.render(D3DRENDERSTATE_SRCBLEND));
        out.destBlend = glBlendFactor(s.render(D3DRENDERSTATE_DESTBLEND));
    }
    // The picture is shown as GL draws it (only read-back flips rows), so a
    // triangle that runs clockwise on the old y-down screen runs clockwise
    // in GL's window too; GL_CCW as front face culls the clockwise ones.
    switch (s.render(D3DRENDERSTATE_CULLMODE)) {
        case D3DCULL_CW:
            out.cull = GL_CCW;
            break;
        case D3DCULL_CCW:
            out.cull = GL_CW;
            break;
        default:
            out.cull = 0;
    }

    // ---- viewport and clip-volume mapping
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
    out.viewport[0] = int32_t(vx);
    out.viewport[1] = int32_t(float(in.targetHeight) - vy - vh);
    out.viewport[2] = int32_t(vw);
    out.viewport[3] = int32_t(vh);
    out.depthRange[0] = minZ;
    out.depthRange[1] = maxZ;
    // Pixel centres of the old pipeline sit on integer coordinates, half a
    // pixel from GL's. The extra 1/128 pixel towards the top left makes an
    // edge that passes exactly through pixel centres keep the pixels on its
    // top and left side, whatever rule the GL rasteriser follows.
    const float nudge = 1.0f / 128.0f;
    out.clipMap[0] = 2.0f / clipW;
    out.clipMap[1] = 2.0f / clipH;
    out.clipMap[2] = -2.0f * clipX / clipW - 1.0f + (1.0f - 2.0f * nudge) / vw;
    out.clipMap[3] = -2.0f * (clipY - clipH) / clipH - 1.0f - (1.0f - 2.0f * nudge) / vh;

    // ---- transforms (row vectors: GL reads the same memory as the transpose)
    const D3DMATRIX wv = multiply(s.world, s.view);
    std::memcpy(out.worldView, &wv, 64);
    std::memcpy(out.proj, &s.projection, 64);

    // ---- lighting
    if (in.material) {
        colour(in.material->diffuse, out.matDiffuse);
        colour(in.material->ambient, out.matAmbient);
        colour(in.material->emissive, out.matEmissive);
    }
    colour(s.light(D3DLIGHTSTATE_AMBIENT), out.ambient);
    out.ambient[3] = 0;
    if (in.light) {
        const D3DLIGHT& l = *in.light;
        colour(l.dcvColor, out.lightColor);
        const D3DMATRIX& v = s.view;
        const D3DVECTOR p = l.dvPosition, d = l.dvDirection;
        out.lightPos[0] = p.x * v._11 + p.y * v._21 + p.z * v._31 + v._41;
        out.lightPos[1] = p.x * v._12 + p.y * v._22 + p.z * v._32 + v._42;
        out.lightPos[2] = p.x * v._13 + p.y * v._23 + p.z * v._33 + v._43;
        float dir[3] = {d.x * v._11 + d.y * v._21 + d.z * v._31,
                        d.x * v._12 + d.y * v._22 + d.z * v._32,
                        d.x * v._13 + d.y * v._23 + d.z * v._33};
        const float len = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
        for (int i = 0; i < 3; ++i)
            out.lightDir[i] = len > 0 ? dir[i] / len : 0;
        out.lightAtt[0] = l.dvAttenuation0;
        out.lightAtt[1] = l.dvAttenuation1;
        out.lightAtt[2] = l.dvAttenuation2;
        out.lightAtt[3] = l.dvRange;
        out.lightInfo[0] = float(l.dltType);
        out.lightInfo[1] = 1;
        out.lightInfo[2] = std::cos(l.dvTheta / 2);
        out.lightInfo[3] = std::cos(l.dvPhi / 2);
    }
}

}  // namespace qm
