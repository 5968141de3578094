#pragma once

// The demo's timeline: every moment that the picture and the soundtrack share,
// in seconds of demo time. Scenes hand over, flash and fade at these names and
// the score strikes, swells and falls silent at the same names, so moving a
// cue is one edit here.

#include <array>
#include <cstdint>

namespace cue {

// Hand-overs: the demo time after which each scene gives way to the next.
// The title hands over on its cave animation's frame count, near 57.47 s.
inline constexpr double introEnd = 34.0;
inline constexpr double vaultEnd = 107.0;
inline constexpr double creatureEnd = 156.0;
inline constexpr double ghostEnd = 210.0;
inline constexpr double spheresEnd = 240.39999997615814;  // just under 240.4
inline constexpr double waterEnd = 287.0;
inline constexpr double matrixEnd = 297.0;
inline constexpr double cityEnd = 395.0;
inline constexpr double creditsEnd = 440.0;

// The intro's poem: where each of its eight lines starts to fade in.
inline constexpr std::array<double, 8> poemLines = {4.2, 7.2, 11.2, 15.2, 19.2, 23.2, 25.2, 29.2};

// The title's caption and its white flash into the vault.
inline constexpr double titleCaption = 34.0;
inline constexpr double titleFlash = 57.0;

// The vault: the gargoyle and its flash start together (already under way
// when the vault is entered); the picture closes to black from 105 and the
// fog is black from 105.7.
inline constexpr double vaultGargoyle = 57.2;
inline constexpr double vaultClosingFade = 105.0;
inline constexpr double vaultBlack = 105.7;
// The closing flash is at its whitest a quarter of a second into the fade.
inline constexpr double vaultWhiteOut = 105.25;

// The slide show's flashes: the creature (B) first, then the slides A, C to L.
// F, I and K start a millisecond early, as the slide show has them.
inline constexpr double creatureFlash = 112.0;
inline constexpr std::array<double, 11> slideFlashes = {
    122.9, 125.9, 128.4, 131.5, 134.099, 137.0, 139.9, 142.599, 145.4, 148.099, 150.7};

// The group logo and the ghost: the opening fade from the creature's end, the
// logo, two mask flashes, the fog closing from 207.
inline constexpr double ghostOpening = creatureEnd;
inline constexpr double ghostLogo = 179.0;
inline constexpr std::array<double, 2> ghostFlashes = {184.6, 190.1};
inline constexpr double ghostFogClose = 207.0;

// The spheres' four flashes; the full picture starts with the first.
inline constexpr std::array<double, 4> sphereFlashes = {219.199, 226.0, 233.0, 240.0};
inline constexpr double spheresFull = 219.2;

// Water, bump and greetings: the flashes, each greeting's fade-in, the closing
// fade to black from 280 (5.4 s long) and the picture's last frame at 285.
inline constexpr std::array<double, 8> waterFlashes = {247.0, 250.0, 254.5, 261.0,
                                                       268.2, 270.0, 272.0, 275.0};
inline constexpr std::array<double, 21> greetings = {
    247.5, 249.0, 250.7, 251.5, 253.5, 256.0, 257.0, 258.0, 259.5, 261.5, 263.0,
    264.5, 266.5, 268.5, 270.5, 273.5, 274.5, 276.0, 277.0, 278.5, 279.0};
inline constexpr double waterClosingFade = 280.0;
inline constexpr double waterClosingSeconds = 5.4;
inline constexpr double waterLastPicture = 285.0;

// The matrix: the panel's zoom, the glyph rain, the fade to black from 295.
inline constexpr double matrixZoom = 288.0;
inline constexpr double matrixRain = 291.5;
inline constexpr double matrixFade = 295.0;

// The city scroller: its three picture layers, the flash and the fog closing
// from 390 to black at the hand-over.
inline constexpr std::array<double, 3> cityLayers = {304.0, 315.0, 337.0};
inline constexpr double cityFlash = 322.3;
// The city's camera cuts: its animation runs at 66 frames a second from the
// hand-over and cuts to the next camera at the first frame past frames 700,
// 1640 and 2630, each span counted from the cut before it.
inline constexpr std::array<double, 3> cityCuts = {
    matrixEnd + 701.0 / 66.0, matrixEnd + 701.0 / 66.0 + 941.0 / 66.0,
    matrixEnd + 701.0 / 66.0 + 941.0 / 66.0 + 991.0 / 66.0};
inline constexpr double cityFogClose = 390.0;

// The end credits: full strength from 396, fading from 415 to nothing at 426,
// then the closing picture from 431.5.
inline constexpr double creditsFull = 396.0;
inline constexpr double creditsFade = 415.0;
inline constexpr double creditsGone = 426.0;
inline constexpr double creditsClosingPicture = 431.5;

// A cue in whole milliseconds, as the timed toolkit objects take it.
constexpr std::uint32_t ms(double seconds) {
    return static_cast<std::uint32_t>(seconds * 1000.0 + 0.5);
}

}  // namespace cue
