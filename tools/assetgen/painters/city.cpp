// VILL_ and VOIT_: the night city's facades, shops, signs, roofs, streets,
// and the cars' liveries.
#include <cmath>
#include <string>

#include "tools/assetgen/painters/common.h"
#include "tools/assetgen/painters/lettering.h"
#include "tools/assetgen/painters/painters.h"

namespace assetgen {

namespace {

// Picks the branch of wallColour that supplies the base surface. Facades take it from their
// FacadeSpec, while shop fronts, neon signs and the poster wall pass a fixed value, so a change to
// one branch shows in every picture that uses that material.
enum class Wall { Stone, Brick, Plaster, Timber, Block };
enum class Window { Square, Arched, Pointed };

// Gives the bare wall colour at one point, with no windows or cornices; callers scale or paint
// over the result. It depends only on its arguments, so the same seed gives the same wall again.
Rgb wallColour(Wall wall, float u, float v, std::uint32_t seed) {
    float shade = 0.0f;
    switch (wall) {
        case Wall::Stone: {
            const float b = stoneBlocks(u, v, seed, 6, 24, 0.05f, &shade);
            return hex(0x5A5650) * (0.55f + 0.35f * b + 0.15f * shade);
        }
        case Wall::Brick: {
            const float b = stoneBlocks(u, v, seed, 16, 64, 0.12f, &shade);
            return mix(hex(0x3A1A12), hex(0x5A2A1A), shade) * (0.4f + 0.6f * b);
        }
        case Wall::Plaster: {
            const float n = fbm(u * 12.0f, v * 12.0f, seed, 5, 12);
            // The stain noise runs faster in v than in u, and the smoothstep leaves anything below
            // 0.5 clean, so dirt gathers in separate patches instead of greying the whole wall.
            const float stain = smoothstep(0.5f, 0.9f, fbm(u * 3.0f, v * 8.0f, seed + 1, 4, 3));
            return mix(hex(0x6A6250), hex(0x3A3830), stain) * (0.8f + 0.3f * n);
        }
        case Wall::Timber: {
            const float n = fbm(u * 12.0f, v * 12.0f, seed, 4, 12);
            Rgb c = hex(0x8A8068) * (0.8f + 0.3f * n);
            // Dark beams: posts, rails and braces.
            const float post = std::fabs(std::fmod(u * 5.0f, 1.0f) - 0.5f);
            // Each distance peaks at 0.5 on the border between cells, so beams lie along the
            // borders: u * 5 puts posts at u = 0, 0.2, 0.4 and so on, and v * 8 puts rails every
            // 0.125.
            const float rail = std::fabs(std::fmod(v * 8.0f, 1.0f) - 0.5f);
            const float brace = std::fabs(std::fmod(u * 5.0f + v * 8.0f, 1.0f) - 0.5f);
            // The brace follows u * 5 + v * 8, which crosses a panel from corner to corner. The
            // last factor is a bool used as 0 or 1: it keeps braces in rows 0, 2, 4 and 6 and
            // leaves the rows between plain.
            const float beam =
                std::max({smoothstep(0.45f, 0.47f, post), smoothstep(0.44f, 0.46f, rail),
                          smoothstep(0.46f, 0.48f, brace) * (std::fmod(v * 8.0f, 2.0f) < 1.0f)});
            return mix(c, hex(0x2A1A10), beam);
        }
        case Wall::Block: {
            const float n = fbm(u * 20.0f, v * 20.0f, seed, 4, 20);
            const float panel =
                smoothstep(0.48f, 0.5f, std::fabs(std::fmod(v * 16.0f, 1.0f) - 0.5f));
            return hex(0x303438) * (0.8f + 0.3f * n) * (1.0f - 0.3f * panel);
        }
    }
    // Reached only by a value outside the enumerators, since each case returns; it keeps the
    // function from ending without a result.
    return Rgb();
}

// The recipe for one facade. It is filled by position in braces, so reordering the fields would
// silently change the pictures or break the calls. Floors and columns must both be at least 1,
// because facade divides by them.
struct FacadeSpec {
    Wall wall;
    Window window;
    int floors, columns;
    float lit;  // share of lit windows
    Rgb light;  // colour of the lit rooms
    std::uint32_t seed;
};

// Paints a grid of bays in two passes: random choices per window are drawn first, then each pixel
// finds its bay and looks them up. Drawing inside the shading lambda would give noise instead of
// whole lit windows.
Image facade(const FacadeSpec& s, int size) {
    Image img(size, size);
    Rng rng(s.seed);
    const float floorH = 1.0f / float(s.floors), colW = 1.0f / float(s.columns);
    std::vector<float> lit(std::size_t(s.floors * s.columns));
    std::vector<float> curtain(lit.size());
    for (std::size_t i = 0; i < lit.size(); ++i) {
        // A dark window skips the brightness draw, so the sequence shifts with the outcome.
        // Changing the lit share therefore also changes which windows have curtains, even with the
        // same seed. Zero in lit means dark.
        const bool on = rng.uniform() < s.lit;
        lit[i] = on ? rng.range(0.6f, 1.2f) : 0.0f;
        curtain[i] = rng.uniform();
    }
    img.shade([&](float u, float v) {
        Rgb c = wallColour(s.wall, u, v, s.seed);
        // A cornice at every floor and a darker roof line at the top.
        const float fy = std::fmod(v, floorH) / floorH;
        // The edges are given high to low, so these smoothsteps fall as fy grows. At fy = 0.04 the
        // shadow term is gone and the highlight is full, giving 1.1 times the wall colour just
        // under the dark line.
        c *= 1.0f - 0.35f * smoothstep(0.04f, 0.0f, fy) +
             0.1f * smoothstep(0.06f, 0.03f, std::fabs(fy - 0.04f));
        // v grows downwards, so row 0 is the top floor. The clamp guards against v / floorH
        // rounding up to the floor count near the far edge, which would index past the end of lit.
        const int row = std::min(s.floors - 1, int(v / floorH)),
                  col = std::min(s.columns - 1, int(u / colW));
        const float wx = (std::fmod(u, colW) / colW - 0.5f) * 2.0f;  // -1..1 across the bay
        // Centring on 0.55 makes wy run from -1.1 to 0.9. With hh = 0.62 a square window spans fy
        // 0.24 to 0.86, a little low in its floor.
        const float wy = (fy - 0.55f) * 2.0f;                        // -1..1 down the floor
        const float hw = 0.48f, hh = 0.62f;
        float d;
        if (s.window == Window::Square) {
            // In every window shape d is negative inside and positive outside, and the glass,
            // frame and edge softening below rely on that sign.
            d = std::max(std::fabs(wx) - hw, std::fabs(wy) - hh);
        } else {
            // The height where the straight sides end and the curve begins: -0.62 + 0.48 * 0.9 =
            // -0.188. It is derived from both half sizes, so changing either one moves the curve
            // too.
            const float spring = -hh + hw * 0.9f;
            const float body = std::max(std::fabs(wx) - hw, std::max(wy - hh, spring - wy));
            float top;
            if (s.window == Window::Arched)
                top = std::hypot(wx, (wy - spring) * 1.0f) - hw;
            else
                top = std::max(std::hypot(wx + hw, wy - spring) - 2.0f * hw,
                               std::hypot(wx - hw, wy - spring) - 2.0f * hw);
            // Cuts the circles off below the spring line so that they cannot bulge past the body;
            // the min then joins the two parts into one outline.
            top = std::max(top, wy - spring);
            d = std::min(body, top);
        }
        const float inWindow = smoothstep(0.03f, -0.01f, d);
        // The frame is a band just outside the glass: full at d = 0.03 and gone by d = 0.1.
        // Multiplying by 1 - inWindow keeps it off the pane.
        const float frame = smoothstep(0.1f, 0.03f, std::fabs(d + 0.0f)) * (1.0f - inWindow);
        const std::size_t k = std::size_t(row * s.columns + col);
        // Ground-floor windows stay dark even when their lit entry is set, so the lit share
        // applies to the floors above.
        const bool ground = row == s.floors - 1;
        Rgb glass = hex(0x0A0E18) +
                    hex(0x303848) * (0.2f * (1.0f - std::fabs(wx)));  // dark pane reflecting sky
        if (lit[k] > 0.0f && !ground) {
            // A lit room: warm light, a curtain or a silhouette shading part of it.
            const float inner = 1.0f - 0.4f * std::pow(std::fabs(wx), 2.0f) - 0.2f * wy;
            glass = s.light * (lit[k] * inner);
            // About two lit rooms in five get a darker strip, down to 55% light, around wx = -0.3.
            // It is left of centre, so the mullion does not hide it.
            if (curtain[k] < 0.4f)
                glass *= 0.55f + 0.45f * smoothstep(0.2f, 0.3f, std::fabs(wx + 0.3f));
        }
        // Mullions.
        const float mull = std::max(smoothstep(0.05f, 0.02f, std::fabs(wx)),
                                    smoothstep(0.05f, 0.02f, std::fabs(wy + 0.1f)));
        // The bars are mixed in after the room light, so they stand dark against a lit pane.
        glass = mix(glass, hex(0x1A1814), mull * 0.9f);
        Rgb out = mix(c, glass, inWindow);
        out = mix(out, c * 1.35f, frame * 0.6f);
        // The ground floor: a door in the middle bay.
        if (ground && col == s.columns / 2) {
            const float door =
                smoothstep(0.02f, -0.02f, std::max(std::fabs(wx) - 0.6f, -wy - 0.9f));
            out = mix(out, hex(0x1A1008) * (0.7f + 0.3f * fbm(u * 40.0f, v * 4.0f, s.seed + 9, 3)),
                      door);
        }
        return out;
    });
    return img;
}

// A shop front: the upper wall, a sign board with its name, and a lit window.
Image shop(const char* name, Rgb boardColour, Rgb windowLight, Rgb letter, int size,
           std::uint32_t seed, bool shutter, bool cross) {
    Image img = facade({Wall::Plaster, Window::Square, 4, 3, 0.3f, hex(0xFFC070), seed}, size);
    const float s = float(size);
    Layer board(size, size), text(size, size);
    board.stamp(0, s * 0.5f, s, s * 0.64f, [&](V2 p) {
        return sdBox(p, {s * 0.5f, s * 0.57f}, {s * 0.48f, s * 0.055f});
    });
    drawTextFit(text, FontId::SerifBold, s * 0.075f, name, s * 0.5f, s * 0.595f, s * 0.85f,
                s * 0.004f);
    paintLayer(img, board, boardColour);
    // The blurred copy goes on first as a halo and the sharp letters are painted over it, so the
    // name stays readable.
    addLayer(img, text.blurred(3.0f), letter, 0.6f);
    paintLayer(img, text, letter * 1.2f);
    // The window below the board, and its glow on the pavement side.
    Image win(size, size);
    win.shade([&](float u, float v) {
        // A negative red marks pixels outside the window. The copy loop below tests for it, so
        // real window colours must never have red below zero.
        if (v < 0.64f || v > 0.98f) return Rgb(-1.0f);
        // The shutter returns before windowLight is read, so a closed shop's light colour has no
        // effect.
        if (shutter) {
            // v * s is the pixel row, so a slat is about 7 pixels high (2 * pi / 0.9) whatever the
            // picture size.
            const float slat = 0.6f + 0.4f * std::sin(v * s * 0.9f);
            return hex(0x4A4C50) * slat * (0.8f + 0.3f * fbm(u * 10.0f, v * 40.0f, seed + 5, 3));
        }
        const float inDoor = std::fabs(u - 0.82f) < 0.08f ? 1.0f : 0.0f;
        const float frame = (std::fabs(u - 0.5f) > 0.47f || v > 0.96f || v < 0.655f) ? 1.0f : 0.0f;
        if (frame > 0.0f) return hex(0x1A1410);
        Rgb inside = windowLight * (0.7f + 0.4f * (1.0f - v)) * (1.0f - 0.6f * inDoor);
        // Shelves and goods as dark shapes.
        const float shelf = std::fmod(v * 30.0f, 1.0f) < 0.12f ? 0.5f : 1.0f;
        // Flooring v * 30 keeps the noise constant down each shelf, so goods vary along u as
        // upright shapes and change from one shelf to the next. The shelf lines use the same 30
        // rows and must stay in step.
        inside *= shelf * (0.75f + 0.35f * valueNoise(u * 40.0f, std::floor(v * 30.0f), seed + 6));
        return inside;
    });
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (win.at(x, y).r >= 0.0f) img.at(x, y) = win.at(x, y);
    if (cross) {
        Layer c(size, size);
        const V2 o{s * 0.12f, s * 0.42f};
        c.stamp(o.x - 20, o.y - 20, o.x + 20, o.y + 20, [&](V2 p) {
            // The min of two box distances joins an upright and a level bar into one cross.
            return std::min(sdBox(p, o, {s * 0.05f, s * 0.016f}),
                            sdBox(p, o, {s * 0.016f, s * 0.05f}));
        });
        addLayer(img, c.blurred(6.0f), hex(0x20FF60), 0.8f);
        paintLayer(img, c, hex(0x80FFA0));
    }
    return img;
}

// Builds a sign on a dimmed brick wall in layers of light: wide glow, narrow glow, then a bright
// core. The letters use the first colour and the border the second.
Image neon(const char* word, Rgb tube, Rgb second, int size, std::uint32_t seed) {
    Image img(size, size);
    img.shade([&](float u, float v) { return wallColour(Wall::Brick, u, v, seed) * 0.35f; });
    const float s = float(size);
    Layer l(size, size);
    drawTextFit(l, FontId::Sans, s * 0.24f, word, s * 0.5f, s * 0.58f, s * 0.86f, s * 0.01f);
    // Neon is a tube: keep the outline of the letters only.
    Layer tubeL(size, size);
    const Layer b = l.blurred(1.5f);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            tubeL.at(x, y) = clamp01(1.0f - std::fabs(b.at(x, y) - 0.5f) * 4.0f);
    Layer frame(size, size);
    frame.stamp(0, 0, s, s, [&](V2 p) {
        return std::fabs(sdRoundBox(p, {s * 0.5f, s * 0.5f}, {s * 0.46f, s * 0.2f}, s * 0.05f)) -
               1.2f;
    });
    addLayer(img, tubeL.blurred(10.0f), tube, 1.2f);
    addLayer(img, tubeL.blurred(3.0f), tube, 0.8f);
    // Mixing the core towards white makes it look hotter than its coloured halo.
    addLayer(img, tubeL, mix(tube, Rgb(1.0f), 0.6f), 1.0f);
    addLayer(img, frame.blurred(6.0f), second, 0.8f);
    addLayer(img, frame, mix(second, Rgb(1.0f), 0.5f), 0.9f);
    return img;
}

Image roof(int kind, int size) {
    Image img(size, size);
    img.shade([&](float u, float v) {
        if (kind == 3) {  // zinc with standing seams
            const float seam =
                smoothstep(0.03f, 0.0f, std::fabs(std::fmod(u * 8.0f, 1.0f) - 0.5f) - 0.47f);
            const float n = fbm(u * 10.0f, v * 30.0f, 401, 4, 10);
            return hex(0x5A6068) * (0.6f + 0.4f * n) * (1.0f + 0.5f * seam);
        }
        // Tiles or slates in overlapping rows.
        const float rows = kind == 1 ? 16.0f : 12.0f, cols = kind == 1 ? 10.0f : 8.0f;
        const float y = v * rows;
        const int row = int(y);
        const float x = u * cols + ((row & 1) ? 0.5f : 0.0f);
        const float fx = x - std::floor(x), fy = y - float(row);
        const float shade =
            rand01(int(std::floor(x)) % int(cols), row % int(rows), 402 + unsigned(kind));
        // Each row starts black under the one above, is full by 15% of its height and falls to
        // half at its lower edge, which reads as overlap.
        float edge = smoothstep(0.0f, 0.15f, fy) * (1.0f - 0.5f * smoothstep(0.85f, 1.0f, fy));
        if (kind == 2) edge *= 0.6f + 0.4f * std::sin(fx * kPi);  // round clay tiles
        const float gap = smoothstep(0.0f, 0.06f, std::min(fx, 1.0f - fx));
        const Rgb base = kind == 1 ? mix(hex(0x22262E), hex(0x3A404A), shade)
                                   : mix(hex(0x5A2A1A), hex(0x7A3A22), shade);
        return base * (0.35f + 0.75f * edge * gap) *
               (0.85f + 0.3f * fbm(u * 30.0f, v * 30.0f, 403, 3, 30));
    });
    return img;
}

Rgb asphalt(float u, float v, std::uint32_t seed) {
    const float n = fbm(u * 32.0f, v * 32.0f, seed, 5, 32);
    // The eighth power makes bright chips rare: a random 0.5 falls to 0.004, while 0.9 keeps 0.43.
    // Each value covers one cell of a 256 by 256 grid.
    const float chips = std::pow(rand01(int(u * 256.0f), int(v * 256.0f), seed + 1), 8.0f);
    return hex(0x1E2024) * (0.7f + 0.5f * n) + Rgb(0.05f * chips);
}

// Lays markings or water over one shared asphalt. Kind 1 is the marked lane, kind 2 the crossing,
// and any other value gives the wet road.
Image road(int kind, int size) {
    Image img(size, size);
    img.shade([&](float u, float v) {
        Rgb c = asphalt(u, v, 411);
        if (kind == 1) {
            // Dashed centre line along v, worn.
            const float line = smoothstep(0.02f, 0.015f, std::fabs(u - 0.5f)) *
                               (std::fmod(v * 2.0f, 1.0f) < 0.55f);
            const float wear = 0.6f + 0.4f * fbm(u * 40.0f, v * 40.0f, 412, 3, 40);
            // Wear is used twice, darkening the paint and thinning its cover, so worn spots let
            // the asphalt through.
            c = mix(c, hex(0xD8D0B8) * wear, line * wear);
            // Edge lines.
            const float edge = smoothstep(0.015f, 0.01f, std::fabs(std::fabs(u - 0.5f) - 0.46f));
            c = mix(c, hex(0xC8C0A8), edge * 0.8f);
        } else if (kind == 2) {
            // Zebra crossing across the road.
            const float bar =
                std::fmod(u * 8.0f, 1.0f) < 0.5f && v > 0.25f && v < 0.75f ? 1.0f : 0.0f;
            c = mix(c, hex(0xD8D8D0) * (0.7f + 0.3f * fbm(u * 30.0f, v * 30.0f, 413, 3, 30)), bar);
        } else {
            // Wet: puddles that mirror the sodium lamps.
            const float puddle = smoothstep(0.6f, 0.66f, fbm(u * 4.0f, v * 4.0f, 414, 4, 4));
            // The streaks depend on u alone, so they run the full length of the road and meet when
            // tiles repeat in v. They peak at u = 0.3 and, weaker, at 0.78.
            const float streak = std::exp(-std::pow((u - 0.3f) * 8.0f, 2.0f)) +
                                 0.7f * std::exp(-std::pow((u - 0.78f) * 10.0f, 2.0f));
            c = mix(c, hex(0x0A0C12) + pal::kSodium * (0.3f * streak), puddle * 0.8f);
            c += pal::kSodium * (0.03f * streak);
        }
        return c;
    });
    return img;
}

}  // namespace

// Declared ahead because the public painter below wraps it and is defined first.
static Image paintCityPicture(const Entry& e);

// The facades, the streets and the cobbles are mostly seen far off or at a
// grazing angle: their finest detail is softened so it does not crawl.
Image paintCityTexture(const Entry& e) {
    Image img = paintCityPicture(e);
    if (e.index <= 6) softenFineDetail(img, 0.4f);                    // facades
    if (e.index >= 17 && e.index <= 19) softenFineDetail(img, 0.4f);  // streets
    if (e.index == 21) softenFineDetail(img, 0.4f);                   // cobbles
    return img;
}

// Maps an entry's index to its picture. The width is used for both sides, so each image is square.
// Each picture has its own fixed seeds, which makes repeated runs give the same result.
static Image paintCityPicture(const Entry& e) {
    const int n = e.width;
    switch (e.index) {
        case 1:
            return facade({Wall::Stone, Window::Square, 5, 4, 0.4f, hex(0xFFB860), 501}, n);
        case 2:
            return facade({Wall::Brick, Window::Arched, 4, 3, 0.5f, hex(0xFFC878), 502}, n);
        case 3:
            return facade({Wall::Plaster, Window::Square, 4, 4, 0.2f, hex(0xFFA850), 503}, n);
        case 4:
            return facade({Wall::Stone, Window::Pointed, 4, 3, 0.35f, hex(0xFFD090), 504}, n);
        case 5:
            return facade({Wall::Block, Window::Square, 8, 6, 0.3f, hex(0xB0D8FF), 505}, n);
        case 6:
            return facade({Wall::Timber, Window::Square, 3, 3, 0.55f, hex(0xFFB050), 506}, n);
        case 7:
            return shop("Café de la Lune", hex(0x1A3020), hex(0xFFB060), hex(0xF0D8A0), n, 507,
                        false, false);
        case 8:
            return shop("Boulangerie", hex(0x3A1A20), hex(0xFFD890), hex(0xF8E0B0), n, 508, false,
                        false);
        case 9:
            return shop("Pharmacie", hex(0x103020), hex(0xE0FFF0), hex(0xE0F8E8), n, 509, false,
                        true);
        case 10:
            return shop("Quincaillerie", hex(0x202028), hex(0x000000), hex(0xB0B0B8), n, 510, true,
                        false);
        case 11:
            return neon("HOTEL", hex(0xFF2030), hex(0xFF6020), n, 511);
        case 12:
            return neon("BAR", hex(0x3070FF), hex(0xFF40C0), n, 512);
        case 13:
            return neon("CINEMA", hex(0x30FF60), hex(0xFFD030), n, 513);
        case 14:
            return roof(1, n);
        case 15:
            return roof(2, n);
        case 16:
            return roof(3, n);
        case 17:
            return road(1, n);
        case 18:
            return road(2, n);
        case 19:
            return road(3, n);
        case 20: {  // pavement slabs, kerb along u = 0
            Image img(n, n);
            img.shade([](float u, float v) {
                float shade = 0.0f;
                const float b = stoneBlocks(u, v, 520, 4, 4, 0.02f, &shade);
                Rgb c = hex(0x55545A) * (0.55f + 0.35f * b + 0.15f * shade);
                // The kerb replaces the slabs for u below 0.12, and its first 0.02 is halved in
                // brightness to form a dark outer edge.
                if (u < 0.12f)
                    c = hex(0x6A6A70) * (0.7f + 0.3f * fbm(u * 40.0f, v * 10.0f, 521, 3)) *
                        (u < 0.02f ? 0.5f : 1.0f);
                return c;
            });
            return img;
        }
        case 21: {  // cobblestones
            Image img(n, n);
            img.shade([](float u, float v) {
                const Cell c = worley(u * 14.0f, v * 14.0f, 522, 14, 0.6f);
                // The two nearest-point distances are equal on the border between cells, so d2 -
                // d1 is zero in the joints and grows towards the middle of a stone.
                const float dome = smoothstep(0.0f, 0.35f, c.d2 - c.d1);
                // The low eight bits of the cell's id give one grey per stone instead of a change
                // within it.
                const float tone = float(c.id & 255) / 255.0f;
                return mix(hex(0x3A3834), hex(0x5A5650), tone) * (0.2f + 0.9f * dome) +
                       hex(0xFF9A30) * (0.08f * std::pow(dome, 6.0f));
            });
            return img;
        }
        case 22: {  // blank wall with torn posters
            Image img(n, n);
            Rng rng(523);
            img.shade([](float u, float v) { return wallColour(Wall::Plaster, u, v, 524) * 0.8f; });
            const Rgb paper[4] = {hex(0xB8A070), hex(0x8A2A22), hex(0x2A4A7A), hex(0xD0C8B0)};
            // Posters are painted in order, so later ones cover earlier ones, and the fifth reuses
            // the first paper colour. The random draws are separate statements, which fixes their
            // order and so the layout.
            for (int p = 0; p < 5; ++p) {
                const float x0 = rng.range(0.05f, 0.6f) * float(n);
                const float y0 = rng.range(0.2f, 0.6f) * float(n);
                const float pw = rng.range(0.25f, 0.4f) * float(n), ph = pw * 1.4f;
                const Rgb col = paper[p % 4];
                const std::uint32_t seed = 530 + unsigned(p);
                // A poster can start at 0.6 of the height and be 0.56 tall, so the min is needed
                // to stop it at the picture's bottom edge.
                for (int y = int(y0); y < std::min(n, int(y0 + ph)); ++y)
                    for (int x = int(x0); x < std::min(n, int(x0 + pw)); ++x) {
                        const float tear = fbm(float(x) * 0.05f, float(y) * 0.05f, seed, 4);
                        const float fy = (float(y) - y0) / ph;
                        // The threshold rises from 0.35 at the top to 0.65 at the foot, so more
                        // paper is missing lower down. Skipped pixels keep whatever was there,
                        // wall or an older poster.
                        if (tear < 0.35f + 0.3f * fy * fy) continue;
                        Rgb c = col *
                                (0.7f + 0.3f * fbm(float(x) * 0.1f, float(y) * 0.1f, seed + 1, 3));
                        if (std::fmod((float(y) - y0) / ph * 7.0f, 1.0f) < 0.12f && fy > 0.15f)
                            c *= 0.5f;
                        img.at(x, y) = c;
                    }
                // A fresh layer per poster lets each title be painted before the next poster goes
                // over it.
                Layer t(n, n);
                drawTextFit(t, FontId::SerifBold, float(n) * 0.05f, p % 2 ? "CIRQUE" : "BAL MASQUÉ",
                            x0 + pw * 0.5f, y0 + ph * 0.18f, pw * 0.9f);
                paintLayer(img, t, hex(0x101010), 0.8f);
            }
            return img;
        }
        case 23: {  // statue stone with verdigris streaks
            Image img(n, n);
            // The statue's sheen is added over it, so the stone is kept dark
            // and matt, cut by chisel grooves and pitted, with rain-dark
            // streaks and a little verdigris: it reads as carved stone.
            img.shade([](float u, float v) {
                const float n1 = fbm(u * 8.0f, v * 8.0f, 540, 6, 8);
                const float streak = smoothstep(0.5f, 0.8f, fbm(u * 20.0f, v * 2.0f, 541, 4, 20));
                // Across one tile the wave makes 18 turns in u and 6 in v, whole numbers that let
                // the slanted grooves meet at the edges. The noise bends them, and the eighth
                // power narrows each crest to a thin cut.
                const float groove =
                    std::pow(0.5f + 0.5f * std::sin((u * 3.0f + v) * 2.0f * kPi * 6.0f +
                                                    4.0f * fbm(u * 4.0f, v * 4.0f, 542, 3, 4)),
                             8.0f);
                const float pits = smoothstep(0.62f, 0.72f, fbm(u * 24.0f, v * 24.0f, 543, 3, 24));
                const Rgb stone = hex(0x4E4A44) * (0.6f + 0.5f * n1) * (1.0f - 0.3f * groove) *
                                  (1.0f - 0.4f * pits);
                return mix(stone, hex(0x2A5A4A), streak * 0.45f);
            });
            return img;
        }
        case 24: {  // night sky backdrop, tiles around u
            Image img(n, n);
            // The sky must be painted first, because the lamp glow is added to its pixels. The
            // sixth power keeps that glow low: about 0.004 at half height against nearly 0.25 at
            // the bottom.
            paintNightSky(img, 550, 1.0f, 0.6f, 0.9f);
            // A glow of the city's sodium lamps at the bottom edge.
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x)
                    img.at(x, y) += pal::kSodium * (0.25f * std::pow(float(y) / float(n), 6.0f));
            return img;
        }
        // Catches any index without its own case, not just 25.
        default: {  // 25: the square's paving in fan-shaped rows
            Image img(n, n);
            img.shade([](float u, float v) {
                const float x = u * 4.0f, y = v * 4.0f;
                const float fx = x - std::floor(x), fy = y - std::floor(y);
                // Rings are centred on the top middle of each of the 4 by 4 cells. The farthest
                // corner lies at hypot(0.5, 1) * 6 = 6.7, so a fan has up to seven rings, numbered
                // 0 to 6.
                const float r = std::hypot(fx - 0.5f, fy) * 6.0f;
                const float ring = r - std::floor(r);
                // The factor grows with the ring, 3 for ring 0 and 13 for ring 5, so outer rings
                // are cut into more stones instead of ever longer ones.
                const float a = std::atan2(fx - 0.5f, fy) * (3.0f + std::floor(r) * 2.0f);
                const float seg = a - std::floor(a);
                const float stone = smoothstep(0.0f, 0.1f, std::min(ring, 1.0f - ring)) *
                                    smoothstep(0.0f, 0.1f, std::min(seg, 1.0f - seg));
                const float tone = rand01(int(std::floor(r)), int(std::floor(a)), 560);
                return mix(hex(0x3E3C3A), hex(0x5E5A54), tone) * (0.25f + 0.8f * stone);
            });
            return img;
        }
    }
}

// Paints one livery shared by three cars, then adds what differs by kind. Inside the lambda later
// bands overwrite earlier ones, so the order of the tests decides what shows.
Image paintCarTexture(const Entry& e) {
    const int n = e.width;
    Image img(n, n);
    const int kind = e.index;  // 1 car, 2 taxi, 3 police
    const Rgb paint = kind == 1 ? hex(0x6A0A14) : kind == 2 ? hex(0xE8B810) : hex(0xE8ECF0);
    img.shade([&](float u, float v) {
        // Body paint with a soft sheen, a window band above, a sill line.
        Rgb c = paint * (0.75f + 0.35f * std::sin(v * kPi));
        if (v < 0.34f) {
            const float pillar = std::fabs(std::fmod(u * 3.0f, 1.0f) - 0.5f) > 0.44f ? 1.0f : 0.0f;
            c = mix(hex(0x0C1018) + hex(0x5A6A88) * (0.3f * smoothstep(0.1f, 0.3f, v - u * 0.2f)),
                    hex(0x101010), pillar);
        }
        if (std::fabs(v - 0.37f) < 0.012f) c = hex(0xB0B8C0);  // chrome strip
        const float door =
            std::fabs(std::fmod(u * 3.0f, 1.0f) - 0.5f) > 0.485f && v > 0.34f && v < 0.86f ? 1.0f
                                                                                           : 0.0f;
        c *= 1.0f - 0.6f * door;
        // Comes after the doors and replaces the colour outright, so no paint shows below 0.86.
        if (v > 0.86f)
            c = hex(0x101010) *
                (0.8f + 0.4f * fbm(u * 40.0f, v * 40.0f, 570, 2));  // sills and tyres
        if (kind == 2 && v > 0.5f && v < 0.6f) {
            // The band is 0.1 high, and times 20 that makes two rows of squares. The 24 columns
            // are an even number, so the checks still alternate where u wraps.
            const bool check = (int(u * 24.0f) + int((v - 0.5f) * 20.0f)) % 2 == 0;
            c = check ? hex(0x101010) : hex(0xF0F0E8);
        }
        if (kind == 3 && v > 0.48f && v < 0.62f)
            c = hex(0x1030A0) * (0.9f + 0.2f * std::sin(v * 60.0f));
        return c;
    });
    Layer t(n, n);
    if (kind == 2)
        drawTextFit(t, FontId::SerifBold, float(n) * 0.12f, "TAXI", float(n) * 0.5f,
                    float(n) * 0.78f, float(n) * 0.5f, 2.0f);
    if (kind == 3)
        drawTextFit(t, FontId::Sans, float(n) * 0.1f, "POLICE", float(n) * 0.5f, float(n) * 0.77f,
                    float(n) * 0.7f, 2.0f);
    // For the plain car nothing has been drawn into the layer, so this call leaves its paint
    // unmarked.
    paintLayer(img, t, kind == 2 ? hex(0x101010) : hex(0x0A1A60));
    if (kind == 3) {
        // Roof lights: a blue and a red lamp at the top corners.
        addGlow(img, {float(n) * 0.1f, 6.0f}, 8.0f, hex(0x2050FF), 1.0f);
        addGlow(img, {float(n) * 0.9f, 6.0f}, 8.0f, hex(0xFF2020), 1.0f);
    }
    return img;
}

}  // namespace assetgen
