#pragma once

#include <string>

#include "driver/timeline.h"
#include "tools/musicgen/mixer.h"

namespace musicgen {

// Which stretch of the song a picture shows and how wide it is.
struct View {
    double from = 0.0, to = cue::creditsEnd;
    int width = 1760;
};

// Writes a PNG of the waveform (peak and RMS per column, both channels) with a
// tick line every second and a stronger one every ten. Throws on write errors.
void writeWaveform(const StereoBuffer& mix, const View& view, const std::string& path);

// Writes a PNG spectrogram (log frequency 30 Hz - 16 kHz, dB colour scale).
void writeSpectrogram(const StereoBuffer& mix, const View& view, const std::string& path);

}  // namespace musicgen
