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

// Sine by table lookup with linear interpolation (error below -100 dB), for
// the voices that need several sines per sample. Any argument, in radians.
class SineTable {
  public:
    static constexpr int kSize = 4096;
    SineTable() {
        for (int i = 0; i <= kSize; ++i)
            table_[i] = static_cast<float>(std::sin(2.0 * kPi * i / kSize));
    }
    float operator()(float radians) const {
        float x = radians * static_cast<float>(kSize / (2.0 * kPi));
        const float whole = std::floor(x);
        x -= whole;
        const int i = static_cast<int>(whole) & (kSize - 1);
        return table_[i] + (table_[i + 1] - table_[i]) * x;
    }

  private:
    float table_[kSize + 1];
};

inline const SineTable& fastSin() {
    static const SineTable table;
    return table;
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
        const float v = fastSin()(static_cast<float>(2.0 * kPi) * phase);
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

// Attack, decay to a sustain level, release after the note's length: linear
// attack, exponential decay and release, stepped once per sample. Times in seconds.
class Envelope {
  public:
    Envelope(double attack, double decay, double sustain, double release, double length)
        : attackFrames_(std::fmax(1.0, attack * kSampleRate)),
          heldFrames_(static_cast<long>(length * kSampleRate)),
          sustain_(static_cast<float>(sustain)),
          decayStep_(static_cast<float>(std::exp(-1.0 / (std::fmax(decay, 1e-4) * kSampleRate)))),
          releaseStep_(
              static_cast<float>(std::exp(-1.0 / (std::fmax(release, 1e-4) * kSampleRate)))) {}

    float next() {
        float level;
        if (frame_ < heldFrames_) {
            if (frame_ < attackFrames_) {
                level = static_cast<float>(frame_ / attackFrames_);
            } else {
                level = sustain_ + (1.0f - sustain_) * decay_;
                decay_ *= decayStep_;
            }
            last_ = level;
        } else {
            last_ *= releaseStep_;
            level = last_;
        }
        ++frame_;
        return level;
    }

  private:
    double attackFrames_;
    long heldFrames_;
    long frame_ = 0;
    float sustain_, decayStep_, releaseStep_;
    float decay_ = 1.0f, last_ = 0.0f;
};

// Exponential decay stepped per sample: value() starts at 1 and falls by 1/e every `seconds`.
class Decay {
  public:
    explicit Decay(double seconds)
        : step_(static_cast<float>(std::exp(-1.0 / (std::fmax(seconds, 1e-5) * kSampleRate)))) {}
    float next() {
        const float v = value_;
        value_ *= step_;
        return v;
    }

  private:
    float step_;
    float value_ = 1.0f;
};

}  // namespace musicgen
