// Batching must never change a pixel: every sequence of draws is drawn twice,
// once as the device batches it and once with the batch drawn after every
// call, and the two pictures must be the same to the last bit.
#include <functional>

#include "gl/gl_device.h"
#include "tests/gl/gl_fixture.h"

namespace qm::test {
namespace {

// Plays a sequence of draws through the GL device and keeps the resulting picture and the number
// of GL draw calls. Sequences receive the fixture itself and draw through quadAt, which is where
// the reference run differs: there it flushes after each quad. Everything else must be equal
// between the two runs, so startState resets what the sequences alter.
class BatchDifferential : public GlFixture {
  protected:
    void SetUp() override {
        GlFixture::SetUp();
        gl = dynamic_cast<GlDevice*>(dev);
        // A fatal failure in SetUp keeps the test body from running, so nothing later has to check
        // gl for null.
        ASSERT_NE(gl, nullptr);
        // More same-sized textures than 8-bit slots can tell apart, each its
        // own colour, and one of another size (another array).
        for (int i = 0; i < 300; ++i)
            solids.push_back(solidTexture(solidColour(i)));
        other = texture(4, 4, std::vector<uint16_t>(16, pack565(40, 200, 90)));
    }

  public:
    // Public, like the helpers below, because the sequences reach them through a BatchDifferential
    // reference, and protected access from a test's derived class does not extend to that.
    static D3DCOLOR solidColour(int i);
    // What the sequences draw with.
    Direct3DDevice* device() { return dev; }
    void modulateTexture(uint32_t stage) {
        dev->SetTextureStageState(stage, D3DTSS_COLOROP, D3DTOP_MODULATE);
        dev->SetTextureStageState(stage, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        // Stage 0 multiplies by the vertex colour, later stages by the result of the stage before.
        // Alpha is the vertex alpha throughout.
        dev->SetTextureStageState(stage, D3DTSS_COLORARG2, stage ? D3DTA_CURRENT : D3DTA_DIFFUSE);
        dev->SetTextureStageState(stage, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        dev->SetTextureStageState(stage, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    }
    // One draw of the sequence: a quad, and in the reference run the batch
    // drawn at once.
    void quadAt(float x1, float y1, float x2, float y2, D3DCOLOR diffuse, float z = 0.5f) {
        drawStrip(quad(x1, y1, x2, y2, z, diffuse));
        ++draws;
        // Flushing here leaves no later quad a batch to join, so the reference run spends one draw
        // call per quad.
        if (flushEach) gl->flush();
    }
    std::vector<Direct3DTexture*> solids;
    Direct3DTexture* other = nullptr;

  protected:
    // The device state every sequence starts from.
    void startState() {
        // Sequences leave depth test, blending and stages changed, and the same sequence is run
        // twice, so the second run would otherwise start from the first one's leftovers. Blend
        // factors are not reset: they matter only with blending on, and the sequence that turns it
        // on sets both.
        dev->SetRenderState(D3DRENDERSTATE_ZENABLE, 1);
        dev->SetRenderState(D3DRENDERSTATE_ZFUNC, D3DCMP_LESSEQUAL);
        dev->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 0);
        modulateTexture(0);
        dev->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
        dev->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
        dev->SetTexture(0, nullptr);
        dev->SetTexture(1, nullptr);
    }
    struct Run {
        std::vector<uint8_t> image;
        uint64_t drawCalls = 0;
    };
    Run run(const std::function<void(BatchDifferential&)>& sequence, bool eachAlone) {
        flushEach = eachAlone;
        draws = 0;
        startState();
        clear(0x00203040);
        // Draws whatever is still pending before the counter is read, so that it is not charged to
        // the sequence.
        gl->flush();
        const uint64_t before = gl->counters().drawCalls;
        sequence(*this);
        // The last batch is still waiting at this point. Without this flush it would be missing
        // from the counter.
        gl->flush();
        Run r;
        r.drawCalls = gl->counters().drawCalls - before;
        read();
        // A copy, since the next run reads its picture into the same buffer.
        r.image = pixels;
        return r;
    }

    // The same object as dev, seen as the GL class for flush and the draw call counters.
    GlDevice* gl = nullptr;
    bool flushEach = false;
    int draws = 0;
};

using Sequence = std::function<void(BatchDifferential&)>;

}  // namespace

D3DCOLOR BatchDifferential::solidColour(int i) {
    // Red first repeats at i = 251, and there green differs from its value at 0 (6 against 0), so
    // the 300 colours stay distinct as computed. Index 7, for example, gives (120, 197, 203).
    return rgbaColor(uint32_t(i * 53 % 251), uint32_t(i * 97 % 241), uint32_t(i * 29 % 239));
}

namespace {

TEST_F(BatchDifferential, BatchedPictureIsThePictureOfSingleDraws) {
    // Besides being the same both ways, one pixel of each picture must be
    // what the last draw over it says.
    const struct {
        const char* name;
        Sequence draw;
        int probeX, probeY;
        D3DCOLOR probe;
    } cases[] = {
        {"untextured after textured",
         [](BatchDifferential& t) {
             t.device()->SetTexture(0, t.solids[0]);
             t.quadAt(0, 0, 40, 40, 0xFFFFFFFF);
             t.device()->SetTexture(0, nullptr);
             t.quadAt(20, 20, 64, 64, 0xFFFFFFFF);
         },
         50, 50, 0xFFFFFF},
        {"textured after untextured",
         [](BatchDifferential& t) {
             t.quadAt(0, 0, 40, 40, 0xFF80FF80);
             t.device()->SetTexture(0, t.solids[7]);
             t.quadAt(20, 20, 64, 64, 0xFFFFFFFF);
         },
         30, 30, BatchDifferential::solidColour(7)},
        {"textures alternate with none",
         [](BatchDifferential& t) {
             // Quads of 14 x 18 on a grid of 10 x 14 overlap their neighbours, so a change in
             // drawing order shows. The last, i = 23, uses texture 23 x 11 = 253 and covers x 50
             // to 64, y 42 to 60, around the probe.
             for (int i = 0; i < 24; ++i) {
                 t.device()->SetTexture(0, i % 3 == 1 ? nullptr : t.solids[size_t(i * 11 % 300)]);
                 t.quadAt(float(i % 6 * 10), float(i / 6 * 14), float(i % 6 * 10 + 14),
                          float(i / 6 * 14 + 18), 0xFFFFFFFF);
             }
         },
         55, 50, BatchDifferential::solidColour(253)},
        {"two stages, the second with and without a texture",
         [](BatchDifferential& t) {
             t.modulateTexture(1);
             t.device()->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADD);
             t.device()->SetTexture(0, t.solids[3]);
             t.device()->SetTexture(1, t.solids[290]);
             t.quadAt(0, 0, 40, 40, 0xFF808080);
             t.device()->SetTexture(1, nullptr);
             t.quadAt(24, 0, 64, 40, 0xFF808080);
             t.device()->SetTexture(0, nullptr);
             t.device()->SetTexture(1, t.solids[260]);
             t.quadAt(0, 24, 40, 64, 0xFF808080);
             // Stage 0 has no texture here and passes on the diffuse grey of 128. Stage 1 adds
             // (40, 200, 90), giving 168, 328 clamped to 255, and 218, the probed colour.
             t.device()->SetTexture(1, t.other);
             t.quadAt(24, 24, 64, 64, 0xFF808080);
         },
         50, 50, rgbaColor(168, 255, 218)},
        {"state changes between draws",
         [](BatchDifferential& t) {
             t.device()->SetTexture(0, t.solids[40]);
             t.quadAt(0, 0, 64, 64, 0xFFFFFFFF, 0.6f);
             t.device()->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
             t.device()->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
             t.device()->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE);
             t.device()->SetTexture(0, nullptr);
             // At depth 0.7 behind the first quad's 0.6, this one fails the LESSEQUAL test.
             // Batching it under the later GREATER state would make it appear.
             t.quadAt(8, 8, 56, 56, 0xFF302010, 0.7f);
             t.device()->SetRenderState(D3DRENDERSTATE_ZFUNC, D3DCMP_GREATER);
             t.device()->SetTexture(0, t.solids[41]);
             t.quadAt(16, 16, 48, 48, 0xFFFFFFFF, 0.7f);
             t.device()->SetTexture(0, nullptr);
             t.quadAt(20, 4, 44, 60, 0xFF102030, 0.7f);
             t.device()->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 0);
             t.device()->SetTexture(0, t.other);
             t.quadAt(24, 24, 40, 40, 0xFFFFFFFF, 0.9f);
             t.device()->SetTexture(0, t.solids[42]);
             t.quadAt(28, 0, 36, 64, 0xFFFFFFFF, 0.9f);
             t.device()->SetTexture(0, t.solids[299]);
             // Still under GREATER: 0.8 passes over the 0.6 left at the probe but fails where the
             // quads at 0.9 were drawn, so both outcomes occur within one quad.
             t.quadAt(0, 28, 64, 36, 0xFFFFFFFF, 0.8f);
         },
         4, 32, BatchDifferential::solidColour(299)},
        {"more than 256 textures",
         [](BatchDifferential& t) {
             for (int i = 0; i < 300; ++i) {
                 // Cells of 3 x 4 with quads of 4 x 5 overlap by one pixel. Quad 299 starts at
                 // (57, 56), so the probe at (59, 58) lies inside it. A slot number cut to 8 bits
                 // would confuse texture 256 with texture 0.
                 const int x = i % 20 * 3, y = i / 20 * 4;
                 t.device()->SetTexture(0, t.solids[size_t(i)]);
                 t.quadAt(float(x), float(y), float(x + 4), float(y + 5), 0xFFFFFFFF);
             }
         },
         59, 58, BatchDifferential::solidColour(299)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Run batched = run(c.draw, false);
        const Run alone = run(c.draw, true);
        // Proves that the reference really drew each quad on its own. The count is the second
        // run's, as run starts it from 0 each time.
        EXPECT_EQ(alone.drawCalls, uint64_t(draws));
        EXPECT_LT(batched.drawCalls, alone.drawCalls) << "the sequence must batch to show a fault";
        int differing = 0, first = -1;
        // Three bytes make one pixel, so i / 3 is the pixel index that the message below splits
        // into column and row.
        for (size_t i = 0; i < batched.image.size(); i += 3)
            if (!std::equal(&batched.image[i], &batched.image[i] + 3, &alone.image[i])) {
                if (first < 0) first = int(i / 3);
                ++differing;
            }
        EXPECT_EQ(differing, 0) << "first at x " << first % kSize << ", y " << first / kSize;
        // Two runs that were wrong in the same way would compare equal, so one pixel is also held
        // against a colour known beforehand.
        EXPECT_RGB_NEAR(at(c.probeX, c.probeY), stored(rgbOf(c.probe)), "the last draw");
    }
}

}  // namespace
}  // namespace qm::test
