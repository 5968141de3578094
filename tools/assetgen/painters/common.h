#pragma once

#include <cstdint>
#include <functional>

#include "tools/assetgen/draw.h"
#include "tools/assetgen/font.h"
#include "tools/assetgen/image.h"
#include "tools/assetgen/manifest.h"
#include "tools/assetgen/noise.h"

// Shared pieces of the production's look: night skies, moons, stone,
// silhouettes with rim light, glows.
namespace assetgen {

// The palette.
namespace pal {
constexpr Rgb kNightTop = hex(0x03050D);
constexpr Rgb kNightHorizon = hex(0x1B2740);
constexpr Rgb kMoon = hex(0xE8EEF8);
constexpr Rgb kMoonlight = hex(0x9FB6E0);
constexpr Rgb kCandle = hex(0xFFB45A);
constexpr Rgb kSodium = hex(0xFF9A30);
constexpr Rgb kStone = hex(0x6E6A66);
constexpr Rgb kCode = hex(0x38FF6A);
}  // namespace pal

// A picture painted on an isotropic canvas of the quad's shape (aspect =
// width / height on screen), stretched to the stored size at the end.
Image makeCanvas(int height, float aspect, Rgb fill = Rgb());
Image toStored(const Image& canvas, const Entry& e);

// Night sky: gradient, stars, and moonlit clouds where cloud > 0.
void paintNightSky(Image& img, std::uint32_t seed, float horizon, float starDensity, float cloud);
// A moon disc with maria, limb darkening and halo; radius in pixels.
void paintMoon(Image& img, V2 centre, float radius, float halo, Rgb tint = pal::kMoon);
// Adds a radial glow: colour * k * falloff(distance / radius).
void addGlow(Image& img, V2 centre, float radius, Rgb colour, float k);
// Lays a silhouette over the picture: body colour, with a rim of light on
// the edges that face the light direction (pixels, pointing at the light).
void paintSilhouette(Image& img, const Layer& shape, Rgb body, Rgb rim, V2 toLight, float rimWidth);
// Mist near the bottom of the picture.
void addMist(Image& img, std::uint32_t seed, float top, float density, Rgb colour);

// Tileable stone: height of blocks with mortar joints and weathering, in 0..1.
float stoneBlocks(float u, float v, std::uint32_t seed, int columns, int rows, float mortar,
                  float* blockShade = nullptr);
// Shades a height field (0..1 per pixel, tileable) with a light from the
// upper left: returns a factor around 1.
Image reliefFromHeight(const std::vector<float>& height, int w, int h, float strength);
// Candle: a flame at base (pixels), its wax body below, and the glow.
void paintCandle(Image& img, V2 top, float width, float height, float flameSize);

// For textures seen strongly minified (the device samples them without mip
// levels): keeps `keep` of the detail finer than about two texels, blurring
// the rest away; the picture tiles, so the blur wraps.
void softenFineDetail(Image& img, float keep);

// A text layer and its carved look: engraving darkens with a lit lower edge.
void engrave(Image& img, const Layer& text, float depth);

}  // namespace assetgen

namespace assetgen {

// Lights a silhouette as if it were a rounded body: the blurred coverage is
// its height, its slope the normal. light = (x right, y down, z to the
// viewer). Returns the lit colour per pixel (0 outside the shape).
Image shadeInflated(const Layer& shape, float roundness, float lx, float ly, float lz,
                    const std::function<Rgb(int, int)>& albedo, Rgb lightColour, Rgb ambient);
// Points along a quadratic Bézier curve, for horns, tails and branches.
V2 bezier(V2 a, V2 b, V2 c, float t);
// A tapering stroke along a curve.
void curveStroke(Layer& l, V2 a, V2 b, V2 c, float r0, float r1, int steps = 24);

}  // namespace assetgen

namespace assetgen {

// A bare tree: trunk from base upwards, branching recursively.
void bareTree(Layer& l, V2 base, float height, float width, std::uint32_t seed, int depth = 7);

}  // namespace assetgen
