#pragma once

// The synthesiser's building blocks: band-limited oscillators, a state-variable
// filter, a one-pole smoother and an envelope. All run per sample on floats.

#include <cmath>

#include "tools/musicgen/constants.h"

namespace musicgen {

inline double midiToHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}
inline float dbToGain(float db) {
    return std::pow(10.0f, db / 20.0f);
}

// Correction that removes most of the aliasing of a hard step in a naive waveform.
inline float polyBlep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

// Phase accumulator with sawtooth, square and sine outputs.
struct Osc {
    float phase = 0.0f;
    float inc = 0.0f;

    void setHz(double hz) { inc = static_cast<float>(hz / kSampleRate); }
    void advance() {
        phase += inc;
        if (phase >= 1.0f) phase -= 1.0f;
    }
    float saw() {
        const float v = 2.0f * phase - 1.0f - polyBlep(phase, inc);
        advance();
        return v;
    }
    float square() {
        float v = phase < 0.5f ? 1.0f : -1.0f;
        v += polyBlep(phase, inc);
        float shifted = phase + 0.5f;
        if (shifted >= 1.0f) shifted -= 1.0f;
        v -= polyBlep(shifted, inc);
        advance();
        return v;
    }
    float sine() {
        const float v = std::sin(static_cast<float>(2.0 * kPi) * phase);
        advance();
        return v;
    }
};

// Two-pole state-variable filter (trapezoidal form), stable at any cutoff.
struct Svf {
    float g = 0.0f, k = 1.4f, a1 = 0.0f, a2 = 0.0f, a3 = 0.0f;
    float ic1 = 0.0f, ic2 = 0.0f;
    float low = 0.0f, band = 0.0f, high = 0.0f;

    // resonance 0 is flat, towards 1 it rings.
    void set(double hz, double resonance) {
        const double nyquistSafe = std::fmin(std::fmax(hz, 10.0), kSampleRate * 0.45);
        g = static_cast<float>(std::tan(kPi * nyquistSafe / kSampleRate));
        k = static_cast<float>(2.0 - 1.96 * std::fmin(std::fmax(resonance, 0.0), 1.0));
        a1 = 1.0f / (1.0f + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }
    void process(float x) {
        const float v3 = x - ic2;
        const float v1 = a1 * ic1 + a2 * v3;
        const float v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.0f * v1 - ic1;
        ic2 = 2.0f * v2 - ic2;
        low = v2;
        band = v1;
        high = x - k * v1 - v2;
    }
    float lowpass(float x) {
        process(x);
        return low;
    }
    float bandpass(float x) {
        process(x);
        return band;
    }
    float highpass(float x) {
        process(x);
        return high;
    }
};

struct OnePole {
    float a = 0.0f, y = 0.0f;
    void setHz(double hz) { a = static_cast<float>(1.0 - std::exp(-2.0 * kPi * hz / kSampleRate)); }
    float lowpass(float x) {
        y += a * (x - y);
        return y;
    }
};

// Attack, decay to a sustain level, release after the note's length; linear
// attack, exponential decay and release. Times in seconds.
struct Envelope {
    double attack = 0.005, decay = 0.2, sustain = 0.7, release = 0.2;

    float at(double t, double length) const {
        auto held = [&](double u) {
            if (u < attack) return u / attack;
            const double d = u - attack;
            return sustain + (1.0 - sustain) * std::exp(-d / std::fmax(decay, 1e-4));
        };
        if (t < length) return static_cast<float>(held(t));
        return static_cast<float>(held(length) *
                                  std::exp(-(t - length) / std::fmax(release, 1e-4)));
    }
};

}  // namespace musicgen
