// LAYER1..4, the night city's additive overlays (portrait 2:3, on black).
#include <cmath>

#include "tools/assetgen/painters/common.h"
#include "tools/assetgen/painters/lettering.h"
#include "tools/assetgen/painters/painters.h"
#include "tools/assetgen/painters/relief.h"

namespace assetgen {

namespace {

// Paints the moon, then blends a noise cloud over it, so the cloud covers the disc instead of
// adding light to it. The blend weight stops at 0.85, which leaves at least 0.15 of the moon
// shining through the thickest cloud.
Image moonLayer() {
    Image c = makeCanvas(512, 2.0f / 3.0f);
    const int w = c.width(), h = c.height();
    paintMoon(c, {float(w) * 0.5f, 240.0f}, 120.0f, 1.4f);
    // Cloud drifting across its lower half, lit from behind.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Both coordinates are divided by the height, so the noise has the same scale both
            // ways; the factors 3 and 9 then stretch the cloud into streaks about three times as
            // wide as they are high.
            const float u = float(x) / float(h), v = float(y) / float(h);
            const float n = fbm(u * 3.0f, v * 9.0f, 311, 6);
            // A soft horizontal band round v = 0.58. On 512 rows that is row 297, inside the lower
            // half of the moon (240 to 360); 0.14 of the height away the weight has dropped to
            // about 0.37.
            const float band = std::exp(-std::pow((v - 0.58f) * 7.0f, 2.0f));
            const float cloud = smoothstep(0.45f, 0.7f, n) * band;
            c.at(x, y) = mix(c.at(x, y), hex(0x2A3450) * (0.4f + n), cloud * 0.85f);
        }
    return c;
}

// Order matters: the two solids must come first, because bump() and detail() change only pixels a
// solid already covers, and occlusion() must come after them because it reads the finished
// heights. The bumps add up, so their order among themselves is free.
Image faceLayer() {
    // A carved stone face with closed eyes, as on a cathedral's statues,
    // moonlit from the upper left and fading into the dark at its edge.
    Image c = makeCanvas(512, 2.0f / 3.0f);
    const int w = c.width(), h = c.height();
    const float cx = float(w) * 0.5f;
    Relief r(w, h);
    r.ellipsoid({cx, 248.0f}, {96.0f, 142.0f}, 0.0f, 92.0f, 0);
    // The nose: at its upper end the limb rises to 80 + 8 = 88, level with the skull there, and at
    // its tip to 90 + 13 = 103, some 14 above it. The blend of 8 melts the sides into the face.
    r.limb({cx, 206.0f}, {cx, 282.0f}, 8.0f, 13.0f, 80.0f, 90.0f, 0, 8.0f);
    for (float side : {-1.0f, 1.0f}) {
        r.bump({cx + 12.0f * side, 283.0f}, {10.0f, 8.0f}, 5.0f);     // nostril wing
        r.bump({cx + 78.0f * side, 340.0f}, {40.0f, 62.0f}, -18.0f);  // the jaw narrowing
        r.bump({cx + 38.0f * side, 200.0f}, {38.0f, 11.0f}, 7.0f, -0.12f * side);  // brow
        r.bump({cx + 38.0f * side, 224.0f}, {27.0f, 15.0f}, -15.0f);               // socket
        r.bump({cx + 38.0f * side, 226.0f}, {20.0f, 9.0f}, 9.0f);                  // lid
        r.bump({cx + 38.0f * side, 232.0f}, {19.0f, 1.6f}, -3.0f, 0.08f * side);   // lash line
        r.bump({cx + 58.0f * side, 258.0f}, {28.0f, 20.0f}, 7.0f);                 // cheekbone
        r.bump({cx + 52.0f * side, 302.0f}, {22.0f, 26.0f}, -6.0f);                // cheek
        r.bump({cx + 84.0f * side, 198.0f}, {18.0f, 32.0f}, -7.0f);                // temple
        r.bump({cx + 20.0f * side, 300.0f}, {10.0f, 10.0f}, -4.0f);                // smile fold
    }
    r.bump({cx, 296.0f}, {6.0f, 7.0f}, -4.0f);  // the groove under the nose
    r.bump({cx, 309.0f}, {28.0f, 9.0f}, 6.0f);
    r.bump({cx, 324.0f}, {24.0f, 10.0f}, 7.0f);
    r.bump({cx, 316.0f}, {27.0f, 2.4f}, -5.0f);
    r.bump({cx, 338.0f}, {22.0f, 6.0f}, -4.0f);
    r.bump({cx, 358.0f}, {32.0f, 22.0f}, 8.0f);
    r.detail([](int x, int y, int) {
        return 0.8f * fbm(float(x) * 0.12f, float(y) * 0.12f, 331, 3) +
               0.6f * ridged(float(x) * 0.03f, float(y) * 0.03f, 332, 3);
    });
    const std::vector<float> ao = r.occlusion(10.0f, 16.0f);
    const float lx = -0.5f, ly = -0.6f, lz = 0.62f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float a = r.coverage(x, y);
            if (a <= 0.0f) continue;
            float nx, ny, nz;
            r.normal(x, y, nx, ny, nz);
            const float ll = std::sqrt(lx * lx + ly * ly + lz * lz);
            const float diff = std::max(0.0f, (nx * lx + ny * ly + nz * lz) / ll);
            // The half vector between the light and the viewer at (0, 0, 1), hence the 1 added to
            // z after the light is brought to unit length; exponent 30 keeps the highlight small.
            const float hx = lx / ll, hy = ly / ll, hz = lz / ll + 1.0f;
            const float hl = std::sqrt(hx * hx + hy * hy + hz * hz);
            const float spec = std::pow(std::max(0.0f, (nx * hx + ny * hy + nz * hz) / hl), 30.0f);
            const float occ = ao[std::size_t(y) * std::size_t(w) + std::size_t(x)];
            const float stone = 0.8f + 0.3f * fbm(float(x) * 0.05f, float(y) * 0.05f, 333, 4);
            Rgb col = hex(0xC8D2E8) * (stone * (0.04f + 0.95f * diff) * (0.5f + 0.5f * occ)) +
                      hex(0xE0E8FF) * (spec * 0.25f * occ);
            // Fade towards the edge of the head and the throat.
            const float dx = (float(x) - cx) / 100.0f, dy = (float(y) - 250.0f) / 150.0f;
            // The ellipse measured here is 100 by 150, a little larger than the 96 by 142 head. At
            // the side of the head the distance is 0.96, so about 0.10 of the light is left and
            // the outline does not end in a hard edge.
            const float fade = 1.0f - smoothstep(0.6f, 1.05f, std::sqrt(dx * dx + dy * dy));
            c.at(x, y) = col * (a * fade);
        }
    Image soft = c;
    soft.blur(24.0f);
    c.add(soft, 0.25f);
    return c;
}

Image titlePlate() {
    Image c = makeCanvas(512, 2.0f / 3.0f);
    const int w = c.width(), h = c.height();
    const float cx = float(w) * 0.5f;
    Layer plate(w, h);
    plate.stamp(0, 0, float(w), float(h), [&](V2 p) {
        return sdRoundBox(p, {cx, 256.0f}, {140.0f, 90.0f}, 10.0f);
    });
    Image bronze(w, h);
    // The metal is painted over the whole canvas and cut to shape by the plate's coverage below,
    // which also leaves black outside it, as an additive layer needs.
    bronze.shade([&](float u, float v) {
        const float n = fbm(u * 20.0f, v * 20.0f, 321, 4);
        const float verd = smoothstep(0.55f, 0.75f, fbm(u * 6.0f, v * 6.0f, 322, 4));
        return mix(hex(0x8A6A3A), hex(0x4A8A70), verd * 0.6f) * (0.6f + 0.5f * n);
    });
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            c.at(x, y) = bronze.at(x, y) * plate.at(x, y);
    Layer border(w, h);
    border.stamp(0, 0, float(w), float(h), [&](V2 p) {
        return std::fabs(sdRoundBox(p, {cx, 256.0f}, {126.0f, 76.0f}, 6.0f)) - 1.5f;
    });
    Layer text(w, h);
    drawTextFit(text, FontId::SerifBold, 46.0f, "QUILLMARA", cx, 262.0f, 220.0f, 2.0f);
    drawText(text, FontId::SerifItalic, 18.0f, "rue des Ombres", cx, 300.0f, 0.5f);
    drawText(text, FontId::Serif, 14.0f, "MDCCCXII", cx, 216.0f, 0.5f, 3.0f);
    engrave(c, border, 0.9f);
    engrave(c, text, 0.9f);
    // Moonlight glancing over the top edge.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            c.at(x, y) += hex(0x8FA8E0) * (plate.at(x, y) * 0.35f *
                                           std::exp(-std::fabs(float(y) - 170.0f) / 12.0f));
    return c;
}

Image elevationDrawing() {
    // A cathedral front as an architect would ink it: thin pale lines.
    Image c = makeCanvas(512, 2.0f / 3.0f);
    const int w = c.width(), h = c.height();
    const float cx = float(w) * 0.5f;
    Layer l(w, h);
    const float lw = 0.9f;
    auto line = [&](V2 a, V2 b) { l.taper(a, b, lw, lw); };
    auto ring = [&](V2 ctr, float r) {
        l.stamp(ctr.x - r - 2, ctr.y - r - 2, ctr.x + r + 2, ctr.y + r + 2,
                [&](V2 p) { return std::fabs(sdCircle(p, ctr, r)) - lw; });
    };
    auto arch = [&](float x, float spring, float bottom, float hw) {
        l.stamp(x - hw - 2, spring - hw * 2.0f, x + hw + 2, bottom + 2,
                [&](V2 p) { return std::fabs(sdGothicArch(p, x, spring, bottom, hw)) - lw; });
    };
    // Two towers and the nave front.
    for (float side : {-1.0f, 1.0f}) {
        // With the tower axes 95 from the middle and walls 40 to either side, the inner walls fall
        // 55 from cx, on the same lines as the nave walls below. Changing one means changing the
        // other.
        const float tx = cx + 95.0f * side;
        line({tx - 40.0f, 470.0f}, {tx - 40.0f, 120.0f});
        line({tx + 40.0f, 470.0f}, {tx + 40.0f, 120.0f});
        line({tx - 40.0f, 120.0f}, {tx, 40.0f});
        line({tx + 40.0f, 120.0f}, {tx, 40.0f});
        for (float y : {200.0f, 300.0f, 400.0f})
            line({tx - 40.0f, y}, {tx + 40.0f, y});
        arch(tx, 150.0f, 195.0f, 14.0f);
        arch(tx, 245.0f, 290.0f, 18.0f);
        arch(tx, 350.0f, 395.0f, 18.0f);
    }
    line({cx - 55.0f, 470.0f}, {cx - 55.0f, 170.0f});
    line({cx + 55.0f, 470.0f}, {cx + 55.0f, 170.0f});
    line({cx - 55.0f, 170.0f}, {cx, 110.0f});
    line({cx + 55.0f, 170.0f}, {cx, 110.0f});
    ring({cx, 240.0f}, 38.0f);
    ring({cx, 240.0f}, 14.0f);
    for (int k = 0; k < 12; ++k) {
        const float a = float(k) * kPi / 6.0f;
        line({cx + std::cos(a) * 14.0f, 240.0f + std::sin(a) * 14.0f},
             {cx + std::cos(a) * 38.0f, 240.0f + std::sin(a) * 38.0f});
    }
    arch(cx, 350.0f, 470.0f, 34.0f);
    arch(cx, 360.0f, 470.0f, 26.0f);
    line({cx - 150.0f, 470.0f}, {cx + 150.0f, 470.0f});
    // Dimension lines and the title block.
    line({cx - 150.0f, 490.0f}, {cx + 150.0f, 490.0f});
    line({cx - 150.0f, 484.0f}, {cx - 150.0f, 496.0f});
    line({cx + 150.0f, 484.0f}, {cx + 150.0f, 496.0f});
    line({cx + 150.0f, 40.0f}, {cx + 150.0f, 470.0f});
    drawText(l, FontId::SerifItalic, 13.0f, "Élévation de la façade ouest", cx, 506.0f, 0.5f);
    drawText(l, FontId::SerifItalic, 11.0f, "échelle 1:200", cx + 150.0f, 30.0f, 1.0f);
    Layer grid(w, h);
    for (int x = 0; x < w; x += 16)
        grid.taper({float(x), 0.0f}, {float(x), float(h)}, 0.35f, 0.35f);
    for (int y = 0; y < h; y += 16)
        grid.taper({0.0f, float(y)}, {float(w), float(y)}, 0.35f, 0.35f);
    addLayer(c, grid, hex(0x1A2A50), 0.5f);
    addLayer(c, l.blurred(3.0f), hex(0x4070D0), 0.7f);
    addLayer(c, l, hex(0xD8E6FF));
    // The sheet drawn a little smaller in the middle of the layer, so the
    // title block and the dimension lines stay clear of the black border.
    const float k = 0.84f, mx = float(w) * 0.5f, my = float(h) * 0.5f;
    Image framed(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Works backwards from each output pixel to the sheet, dividing by k. On 512 rows, row
            // 0 maps to about -48 and is left as the new image had it, while the title at row 506
            // ends up near row 466. The half pixel is there to scale about pixel centres and is
            // taken off again for sampling.
            const float sx = mx + (float(x) + 0.5f - mx) / k, sy = my + (float(y) + 0.5f - my) / k;
            if (sx >= 0.0f && sy >= 0.0f && sx < float(w) && sy < float(h))
                framed.at(x, y) = c.sample(sx - 0.5f, sy - 0.5f);
        }
    return framed;
}

}  // namespace

// Each layer is drawn on its own canvas and then brought to the entry's size by toStored(). An
// index other than 1 to 3 gets the elevation drawing, so a wrong index shows up as that picture
// and not as an error.
Image paintOverlayLayer(const Entry& e) {
    Image img;
    switch (e.index) {
        case 1:
            img = toStored(moonLayer(), e);
            break;
        case 2:
            img = toStored(faceLayer(), e);
            break;
        case 3:
            img = toStored(titlePlate(), e);
            break;
        default:
            img = toStored(elevationDrawing(), e);
            break;
    }
    // The layers are added over the street: black from 16 texels inside the
    // border outwards, so no quad's outline shows.
    fadeEdgesToBlack(img, 16.0f, 24.0f);
    return img;
}

}  // namespace assetgen
