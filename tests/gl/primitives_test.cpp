/*
 * Compares what the device draws, clears and writes as text with pixel values worked out on the
 * CPU. The tests that look at the picture share one order: clear, draw, then read() before at() is
 * asked for a pixel. The surface test draws nothing and goes through the surface's own pixel and
 * lock calls instead.
 */
#include "gl/gl_text_renderer.h"
#include "tests/gl/gl_fixture.h"

namespace qm::test {
namespace {

bool lit(const Rgb& c) {
    // White sums to 765 and black to 0, so the threshold lies far from both and small rounding in
    // a channel cannot change the answer.
    return c.r + c.g + c.b > 300;
}

// Stage 0 shows the texture alone, point-sampled, so texels reach the pixels
// as they are.
void showTexelsPointSampled(Direct3DDevice* dev) {
    // SELECTARG1 ignores the second argument, so the vertex colour does not tint the texels.
    dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    dev->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_POINT);
    dev->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_POINT);
}

// Pixel centres sit on integer coordinates and the fill rule is top-left:
// a quad from (x1, y1) to (x2, y2) covers pixels x1..x2-1 and y1..y2-1.
TEST_F(GlFixture, QuadCoversPixelsByTopLeftRule) {
    struct Case {
        float x1, y1, x2, y2;
    };
    // The second quad is the smallest that covers anything: only pixel (10, 3).
    const Case cases[] = {{2, 2, 5, 5}, {10, 3, 11, 4}, {20, 20, 40, 23}, {0, 60, 64, 64}};
    for (const Case& c : cases) {
        clear(0);
        // With the depth test off, only the fill rule decides which pixels change.
        dev->SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
        drawStrip(quad(c.x1, c.y1, c.x2, c.y2, 0.5f, 0x00FFFFFF));
        read();
        // The whole target is walked, so a pixel lit outside the quad fails as well as one missing
        // inside it.
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const bool inside = x >= c.x1 && x < c.x2 && y >= c.y1 && y < c.y2;
                ASSERT_EQ(lit(at(x, y)), inside) << "pixel " << x << "," << y << " of quad " << c.x1
                                                 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
            }
    }
}

TEST_F(GlFixture, LineListDrawsOnePixelLines) {
    clear(0);
    dev->SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
    // Each pair of vertices is a line of its own. The end point is not drawn: the first line
    // lights x 4 to 19 of row 10, the second y 5 to 24 of column 30.
    const D3DLVERTEX line[] = {
        {ndcX(4), ndcY(10), 0.5f, 0, 0x00FFFFFF, 0, 0, 0},
        {ndcX(20), ndcY(10), 0.5f, 0, 0x00FFFFFF, 0, 0, 0},
        {ndcX(30), ndcY(5), 0.5f, 0, 0x00FFFFFF, 0, 0, 0},
        {ndcX(30), ndcY(25), 0.5f, 0, 0x00FFFFFF, 0, 0, 0},
    };
    dev->DrawPrimitive(D3DPT_LINELIST, D3DFVF_LVERTEX, line, 4, 0);
    read();
    for (int x = 0; x < kSize; ++x) {
        // Column 30 is let through here and in the rows above and below because the vertical line
        // crosses all three.
        EXPECT_EQ(lit(at(x, 10)), (x >= 4 && x < 20) || x == 30) << "row 10, x " << x;
        EXPECT_FALSE(lit(at(x, 9)) && x != 30) << "row 9, x " << x;
        EXPECT_FALSE(lit(at(x, 11)) && x != 30) << "row 11, x " << x;
    }
    for (int y = 0; y < kSize; ++y)
        EXPECT_EQ(lit(at(30, y)), y >= 5 && y < 25) << "column 30, y " << y;
}

TEST_F(GlFixture, ClearTouchesOnlyItsRectangles) {
    clear(0x00000000);
    // The right and bottom edges are exclusive: the first rectangle clears x 4 to 9 and y 4 to 7.
    const D3DRECT rects[] = {{4, 4, 10, 8}, {30, 40, 64, 64}};
    rd->viewport->Clear2(2, rects, D3DCLEAR_TARGET, 0x00FF0000, 1.0f, 0);
    read();
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            bool inside = false;
            for (const D3DRECT& r : rects)
                inside |= x >= r.x1 && x < r.x2 && y >= r.y1 && y < r.y2;
            // The clear colour is pure red over black, so the red channel alone tells the two
            // apart.
            ASSERT_EQ(at(x, y).r > 128, inside) << x << "," << y;
        }
}

// A texture's 5-6-5 pixels reach the 5-6-5 back buffer unchanged when drawn
// one texel per pixel with point sampling.
TEST_F(GlFixture, TexturePixelsKeepTheirExactColours) {
    const std::vector<uint16_t> texels = {0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0000, 0x8410,
                                          0x0841, 0x7BEF, 0xA534, 0x1234, 0xFEDC, 0x4208,
                                          0xC618, 0x39E7, 0x5555, 0xAAAA};
    clear(0);
    dev->SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
    showTexelsPointSampled(dev);
    dev->SetTexture(0, texture(4, 4, texels));
    // Four texels over four pixels each way, so each pixel shows one texel.
    drawStrip(quad(8, 8, 12, 12, 0.5f, 0x00FFFFFF));
    read();
    for (int i = 0; i < 16; ++i) {
        uint8_t r, g, b;
        unpack565(texels[size_t(i)], r, g, b);
        // Texels run row by row: texel 6 is column 2 of row 1 and lands on pixel (10, 9).
        const Rgb got = at(8 + i % 4, 8 + i / 4);
        EXPECT_EQ(got.r, r) << "texel " << i;
        EXPECT_EQ(got.g, g) << "texel " << i;
        EXPECT_EQ(got.b, b) << "texel " << i;
    }
}

TEST_F(GlFixture, TextureCoordinatesWrap) {
    // Left column red, right column blue; u runs 0..2 over the quad.
    const std::vector<uint16_t> texels = {0xF800, 0x001F, 0xF800, 0x001F};
    clear(0);
    dev->SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
    showTexelsPointSampled(dev);
    dev->SetTextureStageState(0, D3DTSS_ADDRESS, D3DTADDRESS_WRAP);
    dev->SetTexture(0, texture(2, 2, texels));
    drawStrip(quad(0, 0, 64, 64, 0.5f, 0x00FFFFFF, 0, 2, 1));
    read();
    // Texel column = floor(2u * 2) mod 2, sampled at the pixel centre.
    for (int x = 0; x < kSize; ++x) {
        // This gives stripes 16 pixels wide: x 15 has u 0.484 and is red, x 16 has u 0.516 and is
        // blue. From x 32 on u is above 1, where red returns only if the coordinate wraps.
        const double u = (x + 0.5) / 64 * 2;
        const bool red = int(std::floor(u * 2)) % 2 == 0;
        EXPECT_EQ(at(x, 32).r > 128, red) << "x " << x;
        EXPECT_EQ(at(x, 32).b > 128, !red) << "x " << x;
    }
}

TEST_F(GlFixture, SurfacePixelsReadAndWriteAsColorref) {
    DDSURFACEDESC2 desc{};
    desc.dwWidth = 4;
    desc.dwHeight = 4;
    desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE;
    std::unique_ptr<DirectDrawSurface> s;
    ASSERT_EQ(dev->CreateSurface(desc, s), DD_OK);
    // The pixel calls sit between GetDC and ReleaseDC, and the DC is given back before Lock, since
    // DirectDraw does not lock a surface whose DC is held.
    ASSERT_EQ(s->GetDC(), DD_OK);
    // COLORREF is 0x00BBGGRR; the surface keeps 5-6-5, so what comes back is
    // the colour with the low bits of each channel refilled from the high.
    const COLORREF written = 0x00336699;
    const COLORREF back = s->SetPixel(1, 2, written);
    EXPECT_EQ(s->GetPixel(1, 2), back);
    EXPECT_EQ(back, rgb565ToColorref(colorrefTo565(written)));
    // Columns run 0 to 3, so x 4 is the first one outside.
    EXPECT_EQ(s->GetPixel(4, 0), CLR_INVALID);
    EXPECT_EQ(s->ReleaseDC(), DD_OK);
    DDSURFACEDESC2 locked{};
    ASSERT_EQ(s->Lock(locked, 0), DD_OK);
    // Row 2, column 1, counted in 16-bit pixels. The index takes rows to be four pixels with no
    // padding, which the pitch of 8 bytes below confirms.
    EXPECT_EQ(static_cast<uint16_t*>(locked.lpSurface)[2 * 4 + 1], colorrefTo565(written));
    EXPECT_EQ(locked.lPitch, 8);
    s->Unlock();
}

TEST_F(GlFixture, TextGoesOnTheBackBuffer) {
    clear(0);
    dev->DrawText(10, 20, 0x0000FF00, "H1");
    read();
    const char text[] = "H1";
    for (int c = 0; c < 2; ++c) {
        const uint8_t* rows = glyphRows(text[c]);
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 6; ++col) {
                // A glyph is 5 by 7 in a cell of 6 by 8, so the last column and row must stay
                // dark. Bit 4 of a row is its leftmost pixel.
                const bool on = row < 7 && col < 5 && (rows[row] & (0x10 >> col));
                const Rgb p = at(10 + c * 6 + col, 20 + row);
                EXPECT_EQ(p.g > 128, on) << text[c] << " row " << row << " col " << col;
                EXPECT_LT(p.r + p.b, 20);
            }
    }
}

}  // namespace
}  // namespace qm::test
