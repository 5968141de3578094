// The title-sized caption: the intro's last line and the title scene's name
// stand in the same place, so the name stays on screen across the switch.
#pragma once

#include "fx/text_writer.h"

namespace qm {

inline CaptionLayout titleCaption(CaptionTimes times, const char* text) {
    constexpr CaptionLook kTitleLook = {
        .scale = 0.12f, .advance = 0.205f, .brightness = 1.0f, .rise = 0.1f, .riseLift = 0.8f};
    return {.times = times, .text = text, .originX = 0.11f, .originY = -0.85f, .look = kTitleLook};
}

}  // namespace qm
