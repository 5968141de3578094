// The intro (key 10): a turning background in two layers, a glowing disc
// that wobbles and pulses, the group's logo and a poem of eight captions
// ending on the production's title. Its entry starts the demo clock; at 34 s
// it hands over to the title scene, whose own caption carries the title on.
#pragma once

#include <array>
#include <memory>

#include "data/texture.h"
#include "driver/demo.h"
#include "fx/text_writer.h"
#include "render/color_grid_buffer.h"

namespace qm {

struct IntroState {
    std::unique_ptr<Texture> logo;         // "logovarkodebut.jpg"
    std::unique_ptr<Texture> background;   // "fonddebut.jpg"
    std::unique_ptr<Texture> discTexture;  // "lens3.jpg"
    // A fan of 152 vertices: the centre, then 151 rim vertices whose second
    // texture pair holds a wobble amplitude (tu2) and a running phase (tv2).
    std::unique_ptr<ColorGridBuffer> disc;
    std::array<std::unique_ptr<TextWriter>, 8> captions;
};

// The eight caption lines, in the order they appear.
extern const std::array<const char*, 8> kIntroCaptions;

void introEnter(Demo& demo);
void introFrame(Demo& demo);
void introLeave(Demo& demo);

// The unit quad the intro and the title start from: (1, 1), (1, -1),
// (-1, 1), (-1, -1), white, texture corners just inside the picture.
void setUnitQuad(Demo& demo);

}  // namespace qm
