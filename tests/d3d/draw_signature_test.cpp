// Draw signatures: which states a draw's signature keeps, which it drops
// because they have no effect, and that a signature written into a state
// reads back as itself.
#include "d3d/draw_signature.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "d3d/recording_device.h"
#include "tests/support/surface_desc.h"

namespace qm {
namespace {

// Gives the position of a render state within a signature, so the checks below don't depend on the
// order of the list. A state the list lacks gives the size of the list, which is no valid index;
// callers name states that signatures keep.
constexpr size_t render(D3DRENDERSTATETYPE s) {
    for (size_t i = 0; i < kSignatureRenderStates.size(); ++i)
        if (kSignatureRenderStates[i] == s) return i;
    return kSignatureRenderStates.size();
}
// Does the same for the states of one stage, giving an index into g.stages[n].
constexpr size_t stage(D3DTEXTURESTAGESTATETYPE s) {
    for (size_t i = 0; i < kSignatureStageStates.size(); ++i)
        if (kSignatureStageStates[i] == s) return i;
    return kSignatureStageStates.size();
}

using texture_shape::kHeightPow2;
using texture_shape::kNone;
using texture_shape::kPresent;
using texture_shape::kWidthPow2;
constexpr uint8_t kSquare = kPresent | kWidthPow2 | kHeightPow2;

// One row of the table: set edits a default state, the next four members go to drawSignature
// beside it, and holds judges the result.
struct SignatureCase {
    const char* what;
    std::function<void(DeviceState&)> set;
    D3DPRIMITIVETYPE type;
    uint32_t fvf, flags;
    // One shape per stage, passed separately because the state itself doesn't tell a texture's
    // size.
    std::array<uint8_t, kTextureStages> shapes;
    std::function<bool(const DrawSignature&)> holds;
};

// Two stages that both read their texture: stage 0 MODULATE, stage 1 ADD.
void twoStages(DeviceState& s) {
    // Stage 1 is disabled by default, so its COLOROP has to be set before its other states can
    // count.
    s.stageStates[0][D3DTSS_COLOROP] = D3DTOP_MODULATE;
    s.stageStates[1][D3DTSS_COLOROP] = D3DTOP_ADD;
    s.stageStates[1][D3DTSS_COLORARG1] = D3DTA_TEXTURE;
    s.stageStates[1][D3DTSS_ADDRESS] = D3DTADDRESS_CLAMP;
}

// The rows come in pairs or groups: a state where it matters, then the same state where something
// else makes it irrelevant. A dropped state reads 0, which lets draws that differ just in such
// states share a signature.
const SignatureCase kCases[] = {
    {"blend factors count while blending is on",
     [](DeviceState& s) {
         s.renderStates[D3DRENDERSTATE_ALPHABLENDENABLE] = 1;
         s.renderStates[D3DRENDERSTATE_SRCBLEND] = D3DBLEND_SRCALPHA;
         s.renderStates[D3DRENDERSTATE_DESTBLEND] = D3DBLEND_ONE;
     },
     D3DPT_TRIANGLELIST,
     D3DFVF_LVERTEX,
     0,
     {kSquare, kNone},
     [](const DrawSignature& g) {
         return g.render[render(D3DRENDERSTATE_SRCBLEND)] == D3DBLEND_SRCALPHA &&
                g.render[render(D3DRENDERSTATE_DESTBLEND)] == D3DBLEND_ONE;
     }},
    {"blend factors are dropped with blending off",
     [](DeviceState& s) {
         // Turned off explicitly, while SRCBLEND keeps a real factor for the signature to drop.
         s.renderStates[D3DRENDERSTATE_ALPHABLENDENABLE] = 0;
         s.renderStates[D3DRENDERSTATE_SRCBLEND] = D3DBLEND_SRCALPHA;
     },
     D3DPT_TRIANGLELIST,
     D3DFVF_LVERTEX,
     0,
     {kSquare, kNone},
     [](const DrawSignature& g) {
         // The blend factors of Direct3D start at 1, so 0 can't be mistaken for a factor that was
         // kept.
         return g.render[render(D3DRENDERSTATE_SRCBLEND)] == 0 &&
                g.render[render(D3DRENDERSTATE_DESTBLEND)] == 0;
     }},
    {"on/off states read 0 or 1",
     [](DeviceState& s) {
         // Any value but 0 means on, so 5 must be folded to 1; otherwise two draws that look the
         // same would get different signatures.
         s.renderStates[D3DRENDERSTATE_DITHERENABLE] = 5;
         s.renderStates[D3DRENDERSTATE_SPECULARENABLE] = 0;
     },
     D3DPT_TRIANGLELIST,
     D3DFVF_LVERTEX,
     0,
     {kNone, kNone},
     [](const DrawSignature& g) {
         return g.render[render(D3DRENDERSTATE_DITHERENABLE)] == 1 &&
                g.render[render(D3DRENDERSTATE_SPECULARENABLE)] == 0;
     }},
    {"fog kinds count with fog on",
     [](DeviceState& s) {
         s.renderStates[D3DRENDERSTATE_FOGENABLE] = 1;
         s.renderStates[D3DRENDERSTATE_RANGEFOGENABLE] = 1;
         // Fog computed per vertex takes its mode from the light states, unlike table fog, whose
         // mode is a render state.
         s.lightStates[D3DLIGHTSTATE_FOGMODE] = D3DFOG_LINEAR;
     },
     D3DPT_TRIANGLELIST,
     D3DFVF_VERTEX,
     0,
     {kNone, kNone},
     [](const DrawSignature& g) {
         // The vertex fog mode has a field of its own, as it isn't among the render states of the
         // list.
         return g.fogMode == D3DFOG_LINEAR && g.render[render(D3DRENDERSTATE_RANGEFOGENABLE)] == 1;
     }},
    {"fog kinds are dropped with fog off",
     [](DeviceState& s) {
         // With fog off, both fog modes and the range flag hold values that must all come out as
         // 0.
         s.renderStates[D3DRENDERSTATE_FOGENABLE] = 0;
         s.renderStates[D3DRENDERSTATE_FOGTABLEMODE] = D3DFOG_EXP;
         s.renderStates[D3DRENDERSTATE_RANGEFOGENABLE] = 1;
         s.lightStates[D3DLIGHTSTATE_FOGMODE] = D3DFOG_LINEAR;
     },
     D3DPT_TRIANGLELIST,
     D3DFVF_VERTEX,
     0,
     {kNone, kNone},
     [](const DrawSignature& g) {
         return g.fogMode == 0 && g.render[render(D3DRENDERSTATE_FOGTABLEMODE)] == 0 &&
                g.render[render(D3DRENDERSTATE_RANGEFOGENABLE)] == 0;
     }},
    {"two evaluated stages keep their states and textures",
     twoStages,
     D3DPT_TRIANGLESTRIP,
     D3DFVF_LVERTEX,
     0,
     {kSquare, kPresent},
     [](const DrawSignature& g) {
         // The second shape has no power of two flags, which shows that the shapes are carried
         // stage by stage and unchanged.
         return g.stages[1][stage(D3DTSS_COLOROP)] == D3DTOP_ADD &&
                g.stages[1][stage(D3DTSS_ADDRESS)] == D3DTADDRESS_CLAMP &&
                g.textures == std::array<uint8_t, 2>{kSquare, kPresent};
     }},
    {"a disabled second stage keeps only its COLOROP and no texture",
     [](DeviceState& s) {
         // Run first so that stage 1 holds leftovers, an argument and an address mode, which
         // disabling it must make disappear from the signature.
         twoStages(s);
         s.stageStates[1][D3DTSS_COLOROP] = D3DTOP_DISABLE;
     },
     D3DPT_TRIANGLELIST,
     D3DFVF_LVERTEX,
     0,
     {kSquare, kSquare},
     [](const DrawSignature& g) {
         // Starts from zeros and sets COLOROP alone, so comparing the whole array also catches a
         // leftover state that no single check would look for.
         std::array<uint8_t, kSignatureStageStates.size()> disabled{};
         disabled[stage(D3DTSS_COLOROP)] = D3DTOP_DISABLE;
         return g.stages[1] == disabled && g.textures[1] == kNone && g.textures[0] == kSquare;
     }},
    {"a disabled first stage ends the evaluation of both",
     [](DeviceState& s) {
         twoStages(s);
         // Stage 1 still says ADD in the state. Since evaluation stops at the first disabled
         // stage, the signature must show both stages as disabled and neither texture.
         s.stageStates[0][D3DTSS_COLOROP] = D3DTOP_DISABLE;
     },
     D3DPT_TRIANGLELIST,
     D3DFVF_LVERTEX,
     0,
     {kSquare, kSquare},
     [](const DrawSignature& g) {
         std::array<uint8_t, kSignatureStageStates.size()> disabled{};
         disabled[stage(D3DTSS_COLOROP)] = D3DTOP_DISABLE;
         return g.stages[0] == disabled && g.stages[1] == disabled &&
                g.textures == std::array<uint8_t, 2>{kNone, kNone};
     }},
    {"strips and fans are triangles",
     [](DeviceState&) {},
     D3DPT_TRIANGLEFAN,
     D3DFVF_LVERTEX,
     0,
     {kNone, kNone},
     [](const DrawSignature& g) { return g.primitive == D3DPT_TRIANGLELIST; }},
    {"line strips are lines",
     [](DeviceState&) {},
     D3DPT_LINESTRIP,
     D3DFVF_LVERTEX,
     0,
     {kNone, kNone},
     [](const DrawSignature& g) { return g.primitive == D3DPT_LINELIST; }},
    {"points stay points",
     [](DeviceState&) {},
     D3DPT_POINTLIST,
     D3DFVF_LVERTEX,
     0,
     {kNone, kNone},
     [](const DrawSignature& g) { return g.primitive == D3DPT_POINTLIST; }},
    {"normals without colours are lit by the device",
     [](DeviceState&) {},
     D3DPT_TRIANGLELIST,
     D3DFVF_VERTEX,
     0,
     {kNone, kNone},
     [](const DrawSignature& g) { return g.lit == 1; }},
    {"pre-lit vertices are not",
     [](DeviceState&) {},
     D3DPT_TRIANGLELIST,
     D3DFVF_LVERTEX,
     0,
     {kNone, kNone},
     [](const DrawSignature& g) { return g.lit == 0; }},
    {"nor are normals drawn with DONOTLIGHT",
     [](DeviceState&) {},
     D3DPT_TRIANGLELIST,
     D3DFVF_VERTEX,
     D3DDP_DONOTLIGHT,
     {kNone, kNone},
     [](const DrawSignature& g) { return g.lit == 0; }},
};

// Checks each row twice: that the signature holds what the row claims, and that it survives being
// written to a state and taken again.
TEST(DrawSignature, KeepsTheStatesThatCountAndDropsTheOthers) {
    for (const SignatureCase& c : kCases) {
        DeviceState state;
        c.set(state);
        const DrawSignature g = drawSignature(state, c.type, c.fvf, c.flags, c.shapes);
        EXPECT_TRUE(c.holds(g)) << c.what << ": " << signatureSource(g);
        // Written into another state, the signature reads back as itself.
        DeviceState other;
        // Blending and stage 1 start switched on here, the opposite of the defaults, so
        // applySignature has to write the "off" values too. Starting from a fresh state would hide
        // it if they were left out.
        other.renderStates[D3DRENDERSTATE_ALPHABLENDENABLE] = 1;
        other.stageStates[1][D3DTSS_COLOROP] = D3DTOP_MODULATE;
        applySignature(g, other);
        // The primitive type, vertex format, flags and shapes are passed again because a
        // DeviceState doesn't hold them.
        EXPECT_EQ(drawSignature(other, c.type, c.fvf, c.flags, c.shapes), g) << c.what;
    }
}

// The two states differ in four places and in the shape for stage 1, yet must give equal
// signatures. A needless difference would split draws that one signature can serve.
TEST(DrawSignature, StatesWithNoEffectMakeNoNewSignature) {
    DeviceState a, b;
    b.renderStates[D3DRENDERSTATE_SRCBLEND] = D3DBLEND_INVSRCCOLOR;  // blending is off
    b.lightStates[D3DLIGHTSTATE_FOGMODE] = D3DFOG_EXP2;              // fog is off
    b.stageStates[1][D3DTSS_COLORARG1] = D3DTA_DIFFUSE;              // stage 1 is disabled
    b.renderStates[D3DRENDERSTATE_FOGCOLOR] = 0xFF00FF;              // a value, not a kind
    EXPECT_EQ(drawSignature(a, D3DPT_TRIANGLELIST, D3DFVF_LVERTEX, 0, {kSquare, kSquare}),
              drawSignature(b, D3DPT_TRIANGLELIST, D3DFVF_LVERTEX, 0, {kSquare, kNone}));
}

// Each side is judged separately, so 512x3 has just the width flag and 3x512 just the height flag.
// A side of 1 counts as a power of two.
TEST(DrawSignature, TextureShapeSaysWhichSidesArePowersOfTwo) {
    struct Shape {
        uint32_t width, height;
        uint8_t shape;
    };
    const Shape shapes[] = {
        {256, 256, kPresent | kWidthPow2 | kHeightPow2},
        {1, 1, kPresent | kWidthPow2 | kHeightPow2},
        {640, 480, kPresent},
        {512, 3, kPresent | kWidthPow2},
        {3, 512, kPresent | kHeightPow2},
    };
    for (const Shape& s : shapes)
        EXPECT_EQ(textureShape(s.width, s.height), s.shape) << s.width << "x" << s.height;
}

// The recorder gives every draw its signature, with the shapes of the
// textures set when it was made.
TEST(DrawSignature, TheRecorderSignsEachDrawWithItsTexturesShapes) {
    RecordingDevice rec;
    // The caller owns the surface, so a later reset of the pointer ends its life while the
    // recorder goes on.
    auto make = [&](uint32_t w, uint32_t h) {
        std::unique_ptr<DirectDrawSurface> surface;
        EXPECT_EQ(rec.CreateSurface(surfaceDesc(w, h), surface), DD_OK);
        return surface;
    };
    // 320 is not a power of two and 256 is, so the two textures have different shapes and a mix-up
    // of the stages would show.
    auto wide = make(320, 256), square = make(64, 64);
    Direct3DTexture *first = nullptr, *second = nullptr;
    wide->QueryTexture(&first);
    square->QueryTexture(&second);
    rec.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    // Without an operation here stage 1 would stay disabled, and its texture would be dropped from
    // the signature whatever its shape.
    rec.SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADD);
    rec.SetTexture(0, first);
    rec.SetTexture(1, second);
    const D3DLVERTEX v[3] = {};
    rec.DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_LVERTEX, v, 3, 0);
    // Unset between the draws: the first draw must keep the shape it had when it was made, and the
    // second must show none.
    rec.SetTexture(1, nullptr);
    rec.DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_LVERTEX, v, 3, 0);
    const auto draws = rec.draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0]->signature.textures,
              (std::array<uint8_t, 2>{kPresent | kHeightPow2, kSquare}));
    EXPECT_EQ(draws[1]->signature.textures,
              (std::array<uint8_t, 2>{kPresent | kHeightPow2, kNone}));
    // Rebuilding the signature from the recorded state and the known shapes must give the same
    // result, so the recorder and a direct call agree.
    EXPECT_EQ(draws[0]->signature,
              drawSignature(draws[0]->state, D3DPT_TRIANGLELIST, D3DFVF_LVERTEX, 0,
                            {kPresent | kHeightPow2, kSquare}));
    // A texture whose surface is gone has no shape any more.
    rec.SetTexture(1, second);
    // The texture is still set in stage 1 when its surface goes away. The next draw has to notice
    // this without a SetTexture call in between.
    square.reset();
    rec.DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_LVERTEX, v, 3, 0);
    // Asks the recorder again, because the list taken above was read before this draw.
    EXPECT_EQ(rec.draws().back()->signature.textures[1], kNone);
}

// SPECULARENABLE counts only for a draw whose highlight reaches the pixels:
// vertices with a specular colour other than black, not lit by the device.
TEST(DrawSignature, TheHighlightCountsOnlyWhereAVertexCarriesOne) {
    struct Case {
        const char* what;
        uint32_t fvf, flags;
        D3DCOLOR specular;  // of the last vertex; the others are black
        uint8_t kept;
    };
    // 0xFF000000 has full alpha but no colour and counts as black, while 0x00000100, green 1 of
    // 255, is already a highlight. Lit vertices bring no specular colour of their own.
    const Case cases[] = {
        {"pre-lit vertices with black highlights", D3DFVF_LVERTEX, 0, 0xFF000000, 0},
        {"one pre-lit vertex with a highlight", D3DFVF_LVERTEX, 0, 0x00000100, 1},
        {"vertices the device lights", D3DFVF_VERTEX, 0, 0, 0},
    };
    for (const Case& c : cases) {
        RecordingDevice rec;
        // On in each case, so a kept value of 0 can come from the vertices alone.
        rec.SetRenderState(D3DRENDERSTATE_SPECULARENABLE, 1);
        D3DLVERTEX lv[3] = {};
        // Just the last vertex carries the colour, so a look at the first vertex alone would miss
        // the highlight.
        lv[2].specular = c.specular;
        D3DVERTEX v[3] = {};
        // The vertex array must have the layout that the format names; D3DVERTEX has a normal
        // where D3DLVERTEX has its colours, so the specular value is unused for it.
        if (c.fvf == D3DFVF_LVERTEX)
            rec.DrawPrimitive(D3DPT_TRIANGLELIST, c.fvf, lv, 3, c.flags);
        else
            rec.DrawPrimitive(D3DPT_TRIANGLELIST, c.fvf, v, 3, c.flags);
        // Stops the test if the draw was refused, since the next check reads the first draw.
        ASSERT_EQ(rec.draws().size(), 1u) << c.what;
        EXPECT_EQ(rec.draws()[0]->signature.render[render(D3DRENDERSTATE_SPECULARENABLE)], c.kept)
            << c.what;
    }
}

}  // namespace
}  // namespace qm
