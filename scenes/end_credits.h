// Key 11, the end credits: a page of credits scrolls up on a rippling,
// flickering grid behind a mask that fades its edges, with the credits
// artwork added over it; in by 396 s, out by 426 s. A closing picture
// follows, and after 440 s the sequence ends or, with the loop on, starts
// again from the intro with the music back at its start.
#pragma once

#include <array>
#include <memory>

#include "data/texture.h"
#include "driver/demo.h"
#include "fx/fade_quad.h"
#include "render/color_grid_buffer.h"

namespace qm {

// The scene's pictures, made ahead over the city's last second
// (scenes/pictures_ahead.h).
inline constexpr std::array<const char*, 4> kEndCreditsPictures = {
    "FilleCreditsAll.jpg", "FilleCreditsTxt.jpg", "MaskScroll.jpg", "endgfx.jpg"};

struct EndCreditsState {
    std::unique_ptr<Texture> artwork;       // "FilleCreditsAll.jpg"
    std::unique_ptr<Texture> creditsText;   // "FilleCreditsTxt.jpg"
    std::unique_ptr<Texture> mask;          // "MaskScroll.jpg"
    std::unique_ptr<Texture> closing;       // "endgfx.jpg"
    std::unique_ptr<ColorGridBuffer> grid;  // 10 x 10 cells; vertex (i, j) is 11 j + i
    std::unique_ptr<FadeQuad> closingQuad;
    float f = 0;  // fade factor of the credits, 0 to 1
    float r = 0;  // this frame's flicker, 0 to 1
    double tEnter = 0;
};

// The credits' fade factor at demo time t (t <= 426) for an entry at tEnter:
// up to 396 s the fade-in (0 when t equals tEnter, 0 / 0 included), full to
// 415 s, then out over 11 s.
float endCreditsFade(double t, double tEnter);

void endCreditsEnter(Demo& demo);
void endCreditsFrame(Demo& demo);
void endCreditsLeave(Demo& demo);

}  // namespace qm
