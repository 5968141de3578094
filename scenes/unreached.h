// Key 4: in the table, but no scene hands over to it. Once entered it shows
// one picture full screen on the lit quad, stepping from strongly to
// slightly blurred over and over, and never hands over.
#pragma once

#include <memory>

#include "data/texture.h"
#include "driver/demo.h"
#include "fx/blur_texture_set.h"

namespace qm {

struct UnreachedState {
    // The picture the blurred series is made from: the credits artwork,
    // whose 4:5 shape the quad has.
    std::unique_ptr<Texture> source;  // "FilleCreditsAll.jpg"
    std::unique_ptr<BlurTextureSet> blur;
    // The blur position, kept across frames and entries; 20 at program
    // start, so the first frame shows texture 19.
    float position = 20.0f;
};

void unreachedEnter(Demo& demo);
void unreachedFrame(Demo& demo);
void unreachedLeave(Demo& demo);

}  // namespace qm
