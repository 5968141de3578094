// Program keys that differ only in what the program text never reads share
// one program: the text key writes the same shaders as the key itself, keys
// whose texts differ keep their own, and the device builds one program for
// two draws that differ only in an unread argument.
#include <gtest/gtest.h>

#include <string>

#include "d3d/d3d.h"
#include "d3d/device_state.h"
#include "d3d/draw_signature.h"
#include "gl/gl_device.h"
#include "gl/gl_program_cache.h"
#include "gl/gl_shader_source.h"
#include "tests/gl/gl_fixture.h"

namespace qm::test {
namespace {

struct Texts {
    std::string vertex, fragment;
};

// Both sources are written from the same key, so a field that either shader reads shows up in the
// comparison.
Texts textsOf(const GlProgramKey& key) {
    Texts t;
    glVertexSource(key, {}, t.vertex);
    glFragmentSource(key, {}, t.fragment);
    return t;
}

void expectSameText(const GlProgramKey& key) {
    const Texts given = textsOf(key);
    const Texts text = textsOf(glProgramTextKey(key));
    // A failed ASSERT leaves only this helper, so the caller's loops go on with the next key. The
    // packed key in the message tells which one failed.
    ASSERT_EQ(given.vertex, text.vertex) << "key " << std::hex << key.packed();
    ASSERT_EQ(given.fragment, text.fragment) << "key " << std::hex << key.packed();
}

// Every operation (and one no operation is) with every argument on stage 0,
// stage 1 on and off, both textures sampled.
TEST(ProgramTextKey, WritesTheSameText) {
    for (uint32_t colorOp = 1; colorOp <= 8; ++colorOp)
        for (uint32_t alphaOp = 1; alphaOp <= 8; ++alphaOp)
            for (uint32_t args = 0; args < 81; ++args)
                for (uint32_t second : {uint32_t(D3DTOP_DISABLE), uint32_t(D3DTOP_MODULATE)}) {
                    GlProgramKey k;
                    GlStageKey& s = k.stages[0];
                    s.colorOp = colorOp;
                    s.alphaOp = alphaOp;
                    // The four arguments are the base-3 digits of args, lowest first, so 81 values
                    // cover every combination: 47 gives 2, 0, 2 and 1.
                    s.colorArg1 = args % 3;
                    s.colorArg2 = args / 3 % 3;
                    s.alphaArg1 = args / 9 % 3;
                    s.alphaArg2 = args / 27 % 3;
                    // Sampling follows the parity of args instead of adding a loop of its own, so
                    // both values occur without doubling the number of keys.
                    s.derivativeSampling = args & 1;
                    k.stages[1] = {second, D3DTA_TEXTURE, D3DTA_CURRENT, alphaOp, 2, 1, 1, 1};
                    k.textures[0] = k.textures[1] = GlTextureMode::Array;
                    expectSameText(k);
                }
    // Range fog stays set for all three fog kinds, so the keys include ones where it has no vertex
    // fog to act on.
    for (GlFogKind fog : {GlFogKind::None, GlFogKind::Vertex, GlFogKind::Table})
        for (uint32_t lit = 0; lit < 2; ++lit) {
            GlProgramKey k;
            k.fog = fog;
            k.rangeFog = 1;
            k.lit = lit;
            k.specular = 1;
            // In Direct3D a disabled colour operation ends the chain of stages, yet the other
            // fields here and all of stage 1 are still filled in. The text must come out the same
            // with such leftovers in the key.
            k.stages[0] = {
                D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_MODULATE, 2, 1, 1, 1};
            k.stages[1] = {D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_MODULATE, 2, 1, 1, 1};
            k.textures[0] = GlTextureMode::Array;
            expectSameText(k);
        }
}

// MODULATE reads both colour arguments while SELECTARG1 reads only the first alpha argument.
// Changing colorArg2 therefore changes the program, and changing alphaArg2 does not.
GlProgramKey selectFirst(uint32_t colorArg2, uint32_t alphaArg2) {
    GlProgramKey k;
    k.stages[0] = {D3DTOP_MODULATE, D3DTA_TEXTURE, colorArg2, D3DTOP_SELECTARG1,
                   D3DTA_TEXTURE,   alphaArg2,     0,         0};
    k.stages[1].colorOp = D3DTOP_DISABLE;
    k.textures[0] = GlTextureMode::Array;
    return k;
}

TEST(ProgramTextKey, MergesOnlyWhatTheTextDoesNotRead) {
    struct Case {
        const char* what;
        GlProgramKey a, b;
        bool shared;
    };
    // Within each fog pair only rangeFog differs, so the fog kind alone decides whether the pair
    // shares a program.
    GlProgramKey fogged = selectFirst(D3DTA_DIFFUSE, D3DTA_DIFFUSE);
    fogged.fog = GlFogKind::Vertex;
    GlProgramKey rangeFogged = fogged;
    rangeFogged.rangeFog = 1;
    GlProgramKey tableFog = selectFirst(D3DTA_DIFFUSE, D3DTA_DIFFUSE);
    tableFog.fog = GlFogKind::Table;
    GlProgramKey tableRangeFog = tableFog;
    tableRangeFog.rangeFog = 1;
    const Case cases[] = {
        {"unread alpha argument", selectFirst(D3DTA_DIFFUSE, D3DTA_DIFFUSE),
         selectFirst(D3DTA_DIFFUSE, D3DTA_CURRENT), true},
        {"read colour argument", selectFirst(D3DTA_DIFFUSE, D3DTA_DIFFUSE),
         selectFirst(D3DTA_CURRENT, D3DTA_DIFFUSE), false},
        {"range fog without vertex fog", tableFog, tableRangeFog, true},
        {"range fog with vertex fog", fogged, rangeFogged, false},
    };
    for (const Case& c : cases) {
        const bool shared = glProgramTextKey(c.a).packed() == glProgramTextKey(c.b).packed();
        EXPECT_EQ(shared, c.shared) << c.what;
        // The texts are written from the unreduced keys, which checks the expected answer itself:
        // keys may merge only where the texts are equal, and must stay apart where they are not.
        EXPECT_EQ(textsOf(c.a).fragment == textsOf(c.b).fragment &&
                      textsOf(c.a).vertex == textsOf(c.b).vertex,
                  c.shared)
            << c.what;
    }
}

class ProgramTextKeyDeviceTest : public GlFixture {};

// Two signatures whose alpha operation selects its first argument, one
// with the second argument CURRENT and one with DIFFUSE: one program.
TEST_F(ProgramTextKeyDeviceTest, BuildsOneProgramForBoth) {
    auto* gl = static_cast<GlDevice*>(dev);
    DeviceState s = readDeviceState(*dev);
    // Only this copy of the state is edited; the device's own states stay as they were.
    s.stageStates[0][D3DTSS_ALPHAOP] = D3DTOP_SELECTARG1;
    s.stageStates[0][D3DTSS_ALPHAARG2] = D3DTA_DIFFUSE;
    const DrawSignature first = drawSignature(s, D3DPT_TRIANGLELIST, D3DFVF_LVERTEX, 0,
                                              {texture_shape::kPresent, texture_shape::kNone});
    s.stageStates[0][D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
    const DrawSignature second = drawSignature(s, D3DPT_TRIANGLELIST, D3DFVF_LVERTEX, 0,
                                               {texture_shape::kPresent, texture_shape::kNone});
    // If the signatures were equal, the second prepare would be a repeat, and a count of one
    // program would prove nothing.
    ASSERT_FALSE(first == second);
    // The count is taken as a difference, so programs built before this point do not matter.
    const uint64_t before = gl->counters().programsBuilt;
    EXPECT_TRUE(dev->PrepareDraw(first));
    // The second signature is still new to the device, so preparing it reports work done even
    // though it finds its program already built.
    EXPECT_TRUE(dev->PrepareDraw(second));
    EXPECT_EQ(gl->counters().programsBuilt - before, 1u);
}

}  // namespace
}  // namespace qm::test
