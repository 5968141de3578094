// Key 7, from about 240.4 s to 287 s: a rippling water surface embossed by
// a wandering point light, a knot of 400 glowing sprites that shrinks
// through its centre and grows again mirrored while the camera circles it,
// 21 greetings to other groups, eight white flashes, and from 280 s a
// quad that fades everything to black.
#pragma once

#include <array>
#include <memory>

#include "driver/demo.h"
#include "fx/alpha_fade_quad.h"
#include "fx/fade_quad.h"
#include "fx/text_writer.h"
#include "render/normal_grid_buffer.h"

namespace qm {

struct KnotSprite {
    float x = 0, y = 0, z = 0;
    float red = 0, green = 0, blue = 0;  // 0..1
};

struct WaterState {
    double enterTime = 0;

    std::unique_ptr<Texture> bump;          // "bump-shifted.jpg"
    std::unique_ptr<Texture> water;         // "eau.jpg"
    std::unique_ptr<Texture> bumpInverted;  // "bump-inverted-shifted.jpg"
    std::unique_ptr<Texture> sprite;        // "lens2.jpg"
    std::unique_ptr<Texture> white;         // "blanc.jpg", taken over from the spheres

    // 11 x 11 vertices; vertex (i, j), column i along x and row j along y,
    // is number 11 j + i.
    std::unique_ptr<NormalGridBuffer> grid;
    // How far the light pushes each vertex's first texture pair.
    std::array<float, 121> du{};
    std::array<float, 121> dv{};

    std::array<std::unique_ptr<TextWriter>, 21> greetings;
    std::array<std::unique_ptr<FadeQuad>, 8> flashes;
    std::unique_ptr<AlphaFadeQuad> closing;

    // The knot's two shapes: A while it is the right way out, B while the
    // scale is negative.
    std::array<KnotSprite, 400> setA;
    std::array<KnotSprite, 400> setB;

    D3DLIGHT light{};
};

// The greetings, in the order they appear.
extern const std::array<const char*, 21> kGreetings;

void waterEnter(Demo& demo);
void waterFrame(Demo& demo);
void waterLeave(Demo& demo);

// The knot vertex that seeds sprite i of 400 on a mesh of n vertices: every
// vertex seeds 400 / n sprites in turn (one each when n passes 400), and
// sprites past the last vertex start again from the first.
uint32_t knotVertexOf(uint32_t sprite, uint32_t n);

// The fade-in factor at demo time t for a scene entered at te: rising from
// 0 at the entry to 1 at 243 s, 1 after; 0 while t is not past te.
double waterFadeFactor(double t, double te);

}  // namespace qm
