// The title scene (key 8): a flight through the preloaded cave along its own
// animation, the title caption carried on from the intro's last line, a
// spinning mask for the first two seconds and a white flash at the end. It
// hands over to the vault scene when the cave reaches frame 1549.
#pragma once

#include <memory>

#include "data/texture.h"
#include "driver/demo.h"
#include "fx/fade_quad.h"
#include "fx/text_writer.h"

namespace qm {

struct TitleState {
    float enterTime = 0;             // demo time at entry, kept as a float
    std::unique_ptr<Texture> mask;   // "mask1.jpg"
    std::unique_ptr<Texture> white;  // "blanc.jpg"
    std::unique_ptr<TextWriter> caption;
    std::unique_ptr<FadeQuad> flash;
};

void titleEnter(Demo& demo);
void titleFrame(Demo& demo);
void titleLeave(Demo& demo);

}  // namespace qm
