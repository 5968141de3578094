// The time window every toolkit object is drawn in: a start, a fade-in, a
// hold and a fade-out, in whole milliseconds on the caller's clock.
#pragma once

#include <cstdint>

namespace qm {

enum class FadePhase { Hidden, FadeIn, Hold, FadeOut };

struct FadeWindow {
    uint32_t fadeInEndMs = 0;  // start + fade-in
    uint32_t holdEndMs = 0;    // + hold
    uint32_t endMs = 0;        // + fade-out
    uint32_t startMs = 0;

    void setWindow(uint32_t start, uint32_t fadeIn, uint32_t hold, uint32_t fadeOut) {
        startMs = start;
        fadeInEndMs = start + fadeIn;
        holdEndMs = fadeInEndMs + hold;
        endMs = holdEndMs + fadeOut;
    }

    // Objects show for startMs < t <= endMs: the start itself is still dark.
    FadePhase phaseAt(uint32_t t) const {
        if (t <= startMs || t > endMs) return FadePhase::Hidden;
        if (t < fadeInEndMs) return FadePhase::FadeIn;
        if (t < holdEndMs) return FadePhase::Hold;
        return FadePhase::FadeOut;
    }
};

// A window whose fades run as a level from 0 to 1 (the text writer and the
// glyph rain); the quads count grey levels per millisecond instead.
struct FadeCurve : FadeWindow {
    float fadeInLength = 0;  // milliseconds
    float fadeOutLength = 0;

    void setCurve(uint32_t start, uint32_t fadeIn, uint32_t hold, uint32_t fadeOut) {
        setWindow(start, fadeIn, hold, fadeOut);
        fadeInLength = float(fadeIn);
        fadeOutLength = float(fadeOut);
    }

    // The level at t in the given phase: rising from 0 just after the start,
    // 1 in the hold, back to 0 at endMs.
    float levelAt(uint32_t t, FadePhase phase) const {
        switch (phase) {
            case FadePhase::FadeIn:
                return float(t - startMs) / fadeInLength;
            case FadePhase::FadeOut:
                return (fadeOutLength - float(t - holdEndMs)) / fadeOutLength;
            default:
                return 1.0f;
        }
    }
};

}  // namespace qm
