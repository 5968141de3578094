// The title-sized caption: the intro's last line and the title scene's name
// stand in the same place, so the name stays on screen across the switch.
#pragma once

#include "fx/text_writer.h"

namespace qm {

inline CaptionLayout titleCaption(uint32_t start, uint32_t fadeIn, uint32_t hold, uint32_t fadeOut,
                                  const char* text) {
    return {.start = start,
            .fadeIn = fadeIn,
            .hold = hold,
            .fadeOut = fadeOut,
            .text = text,
            .originX = 0.11f,
            .originY = -0.85f,
            .scaleX = 0.12f,
            .scaleY = 0.12f,
            .advance = 0.205f,
            .brightness = 1.0f,
            .rise = 0.1f,
            .riseLift = 0.8f};
}

}  // namespace qm
