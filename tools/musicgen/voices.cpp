/*
 * Synthesises one note at a time into a left and a right buffer, straight from oscillators, noise,
 * filters and decays. noteFrames says how many frames a note needs with its tail, and renderNote
 * picks the renderer for its voice and fills that many. The two sides are tied by numbers written
 * twice: the default releases and decays of the renderers come back in tailSeconds and noteFrames,
 * so a change in one place needs the same change in the other. Renderers overwrite the buffers
 * instead of adding to them, and random phases and noise come from a generator seeded with the
 * note's own seed.
 */
#include "tools/musicgen/voices.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "tools/musicgen/dsp.h"
#include "tools/musicgen/rng.h"

namespace musicgen {
namespace {

constexpr float kTwoPi = static_cast<float>(2.0 * kPi);
constexpr double kDt = 1.0 / kSampleRate;
// Cutoffs and vibrato are worked out at every 32nd sample and held in between, which saves calls
// to sin, exp and pow. The test i % kControlBlock == 0 is also true at sample 0, so the filters
// are set before their first use.
constexpr std::size_t kControlBlock = 32;

// Zero or less means "not given" and selects the voice's own default, so a note cannot ask for an
// attack or release of exactly zero.
double pick(float value, double fallback) {
    return value > 0.0f ? value : fallback;
}

// Oscillators 0 to 3 feed the left side and 4 to 7 the right, each side through its own low-pass;
// the choir sends them through three formant filters first.
void renderPad(const Note& n, float* l, float* r, std::size_t frames, bool choir) {
    // The order of the draws below is part of the sound: a draw added or moved changes the phases,
    // detuning and modulation rates that come after it.
    Rng rng(n.seed);
    constexpr int kPerSide = 4;
    std::array<Osc, kPerSide * 2> osc;
    const double hz = midiToHz(n.pitch);
    const double spread = choir ? 0.004 : 0.006 + 0.006 * n.bright;
    for (int i = 0; i < kPerSide * 2; ++i) {
        // For i % 4 = 0, 1, 2, 3 this gives -1, -1/3, 1/3 and 1, the same on both sides; the cast
        // prevents an integer division. The small random term in setHz is what sets oscillator i
        // apart in pitch from its partner i + 4.
        const double detune = (static_cast<double>(i % kPerSide) / (kPerSide - 1) - 0.5) * 2.0;
        osc[i].setHz(hz * (1.0 + spread * detune + 0.0007 * rng.bipolar()));
        osc[i].phase = static_cast<float>(rng.uniform());
    }
    // The release default of 2.5 s is the one tailSeconds uses for Pad and Choir.
    Envelope env(pick(n.attack, choir ? 0.8 : 1.5), 2.0, 0.85, pick(n.release, 2.5), n.length);
    Svf fl, fr;
    // Vowel formants of a dark "oh" towards "ah" with brightness.
    const double f1 = 420 + 330 * n.bright, f2 = 780 + 400 * n.bright, f3 = 2600;
    // Filters 0 to 2 shape the left side and 3 to 5 the right, whose formants lie 3% higher for
    // width: at bright 0 the first is at 420 Hz on the left and 432.6 Hz on the right.
    std::array<Svf, 6> formant;
    // Between 0.07 and 0.12 Hz, so one sweep of the filter takes roughly 8 to 14 seconds.
    const float lfoRate = 0.07f + 0.05f * static_cast<float>(rng.uniform());
    const float lfoPhase = static_cast<float>(rng.uniform());
    const float vibRate = 4.8f + static_cast<float>(rng.uniform());
    if (choir) {
        const double f[3] = {f1, f2, f3};
        for (int i = 0; i < 6; ++i)
            formant[i].set(f[i % 3] * (i < 3 ? 1.0 : 1.03), 0.82);
    }
    // Vibrato scales these stored increments; scaling osc[k].inc in place would pile each block's
    // factor on the last and let the pitch drift.
    std::array<float, kPerSide * 2> baseInc;
    for (int i = 0; i < kPerSide * 2; ++i)
        baseInc[i] = osc[i].inc;
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = i * kDt;
        if (i % kControlBlock == 0) {
            const float lfo = std::sin(kTwoPi * (lfoRate * static_cast<float>(t) + lfoPhase));
            // For a 220 Hz note at bright 0 the centre is 330 Hz; the sweep of 35% and the fixed
            // 180 Hz make it move between about 395 and 626 Hz.
            const double cutoff = hz * (1.5 + 5.0 * n.bright) * (1.0 + 0.35 * lfo) + 180.0;
            fl.set(cutoff, 0.15);
            fr.set(cutoff * 1.04, 0.15);
            if (choir) {
                // The depth of 0.35%, about 6 cents, grows from nothing over the first 0.8 s, so
                // the note starts at a steady pitch.
                const float vib = 1.0f + 0.0035f *
                                             std::sin(kTwoPi * vibRate * static_cast<float>(t)) *
                                             static_cast<float>(std::fmin(t / 0.8, 1.0));
                for (int k = 0; k < kPerSide * 2; ++k)
                    osc[k].inc = baseInc[k] * vib;
            }
        }
        float a = 0.0f, b = 0.0f;
        for (int k = 0; k < kPerSide; ++k)
            a += osc[k].saw();
        for (int k = kPerSide; k < kPerSide * 2; ++k)
            b += osc[k].saw();
        // Taken once per sample and used for both sides, because a second call to next() would
        // advance the envelope twice as fast.
        const float e = env.next() * n.velocity;
        if (choir) {
            const float va = formant[0].bandpass(a) + 0.6f * formant[1].bandpass(a) +
                             0.25f * formant[2].bandpass(a);
            const float vb = formant[3].bandpass(b) + 0.6f * formant[4].bandpass(b) +
                             0.25f * formant[5].bandpass(b);
            l[i] = 0.45f * e * fl.lowpass(va);
            r[i] = 0.45f * e * fr.lowpass(vb);
        } else {
            l[i] = 0.3f * e * fl.lowpass(a);
            r[i] = 0.3f * e * fr.lowpass(b);
        }
    }
}

// Two pairs of frequency modulation: pm bends pc for the body, pm2 bends pc2 for a short shimmer
// on top. Both sides get the same signal.
void renderBell(const Note& n, float* l, float* r, std::size_t frames, bool keys) {
    const double hz = midiToHz(n.pitch);
    const double decay = pick(n.release, keys ? 1.2 : 2.8);
    // The modulator's frequency relative to the note. At 1 the side tones fall on whole multiples
    // of the note; at 3.5 they do not: 440 Hz gives 440 plus and minus 1540, heard at 1980 and
    // 1100 Hz, which is the bell's clang.
    const float ratio = keys ? 1.0f : 3.5f;
    const float ratio2 = keys ? 14.0f : 2.76f;
    // The starting depth of modulation. It fades through index.next(), so the strike is bright and
    // the ring that follows grows purer.
    const float index0 = keys ? 1.6f + 1.2f * n.bright : 2.5f + 3.0f * n.bright;
    const float c = kTwoPi * static_cast<float>(hz * kDt);
    float pc = 0.0f, pm = 0.0f, pm2 = 0.0f, pc2 = 0.0f;
    const SineTable& sine = fastSin();
    Decay body(decay), index(keys ? 0.5 : 0.9), shimmerIndex(0.15), shimmer(0.6), release(0.25);
    const std::size_t held = static_cast<std::size_t>(n.length * kSampleRate);
    const std::size_t attack = static_cast<std::size_t>(0.0015 * kSampleRate);
    const float shimmerLevel = keys ? 0.15f : 0.3f;
    const float shimmerRatio = (keys ? 2.0f : 1.0f) * 1.0007f;
    for (std::size_t i = 0; i < frames; ++i) {
        const float rise = i < attack ? static_cast<float>(i) / attack : 1.0f;
        // The conditional calls release.next() only once the held time is over, so the release
        // starts decaying there and not at the strike. The 1.5 ms rise avoids a click.
        const float amp = rise * body.next() * (i < held ? 1.0f : release.next()) * n.velocity;
        const float mod = sine(pm) * index0 * index.next();
        const float tone = sine(pc + mod);
        const float ring = sine(pc2 + 1.2f * sine(pm2) * shimmerIndex.next()) * shimmer.next();
        const float v = amp * (0.7f * tone + shimmerLevel * ring);
        l[i] = v;
        r[i] = v;
        pc += c;
        pm += c * ratio;
        pc2 += c * shimmerRatio;
        pm2 += c * ratio2;
        // Wrapping keeps the phases small, where a float still resolves fine steps in a long note.
        // One subtraction is enough only while a step stays under a full turn; the fastest, pm2
        // with its ratio of 14, needs hz below a fourteenth of the sample rate.
        if (pc > kTwoPi) pc -= kTwoPi;
        if (pm > kTwoPi) pm -= kTwoPi;
        if (pc2 > kTwoPi) pc2 -= kTwoPi;
        if (pm2 > kTwoPi) pm2 -= kTwoPi;
    }
}

// Two saws 0.4% apart and a sine an octave below share one filter, whose fast closing gives the
// note its bite.
void renderBass(const Note& n, float* l, float* r, std::size_t frames) {
    Osc saw, saw2, sub;
    const double hz = midiToHz(n.pitch);
    saw.setHz(hz);
    saw2.setHz(hz * 1.004);
    sub.setHz(hz * 0.5);
    Envelope amp(pick(n.attack, 0.003), 0.3, 0.75, pick(n.release, 0.06), n.length);
    Svf f;
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = i * kDt;
        if (i % kControlBlock == 0) {
            // For 55 Hz at bright 0.5 the cutoff starts at 1772.5 Hz, is near 761 Hz after 0.12 s
            // and settles at 172.5 Hz.
            f.set(90.0 + hz * 1.5 + (300.0 + 2600.0 * n.bright) * std::exp(-t / 0.12), 0.35);
        }
        const float raw = 0.5f * (saw.saw() + saw2.saw()) + 0.6f * sub.sine();
        // The envelope and velocity come after the tanh, so a quiet or fading note gets softer
        // without losing its saturation.
        const float v = std::tanh(1.4f * f.lowpass(raw)) * amp.next() * n.velocity * 0.8f;
        l[i] = v;
        r[i] = v;
    }
}

void renderPluck(const Note& n, float* l, float* r, std::size_t frames) {
    Osc a, b;
    const double hz = midiToHz(n.pitch);
    a.setHz(hz);
    b.setHz(hz * 1.003);
    Svf f;
    const double decay = pick(n.release, 0.35);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = i * kDt;
        if (i % kControlBlock == 0)
            f.set(hz + (600.0 + 5000.0 * n.bright) * std::exp(-t / 0.09), 0.4);
        // Three factors: a 2 ms rise, the decay, and from n.length on a further fade of 50 ms. The
        // 0.3 s that tailSeconds allows for Pluck is six of those time constants, about 52 dB
        // down.
        const float amp =
            static_cast<float>(std::fmin(1.0, t / 0.002) * std::exp(-t / decay)) *
            (t < n.length ? 1.0f : static_cast<float>(std::exp(-(t - n.length) / 0.05)));
        const float v = f.lowpass(0.5f * a.square() + 0.5f * b.saw()) * amp * n.velocity * 0.7f;
        l[i] = v;
        r[i] = v;
    }
}

void renderLead(const Note& n, float* l, float* r, std::size_t frames) {
    Rng rng(n.seed);
    Osc a, b, c;
    const double hz = midiToHz(n.pitch);
    a.phase = static_cast<float>(rng.uniform());
    b.phase = static_cast<float>(rng.uniform());
    Envelope amp(pick(n.attack, 0.012), 0.4, 0.8, pick(n.release, 0.25), n.length);
    Svf fl, fr;
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = i * kDt;
        if (i % kControlBlock == 0) {
            // No vibrato for the first 0.2 s, half depth at 0.4 s and the full 0.5% from 0.6 s, so
            // short notes stay straight.
            const double vib = 1.0 + 0.005 * std::sin(2.0 * kPi * 5.4 * t) *
                                         std::fmin(1.0, std::fmax(0.0, (t - 0.2) / 0.4));
            // The left saw sits 0.35% above the note and the right one as far below, while the
            // square an octave down goes to both sides and holds the centre.
            a.setHz(hz * vib * 1.0035);
            b.setHz(hz * vib * 0.9965);
            c.setHz(hz * vib * 0.5);
            const double cutoff =
                hz * 2.0 + 900.0 + (1500.0 + 3000.0 * n.bright) * std::exp(-t / 0.25);
            fl.set(cutoff, 0.25);
            fr.set(cutoff * 1.05, 0.25);
        }
        const float sa = a.saw(), sb = b.saw(), sc = c.square();
        const float e = amp.next() * n.velocity * 0.4f;
        l[i] = e * fl.lowpass(sa + 0.35f * sc);
        r[i] = e * fr.lowpass(sb + 0.35f * sc);
    }
}

// The saws a and c lie left and right, the fifth b and the sine d in both. The fifth is 0.2% wide
// of pure: its second harmonic beats against the third of a, at about 0.33 Hz for a 55 Hz note.
void renderDrone(const Note& n, float* l, float* r, std::size_t frames) {
    Rng rng(n.seed);
    Osc a, b, c, d;
    const double hz = midiToHz(n.pitch);
    a.setHz(hz);
    b.setHz(hz * 1.5 * 1.002);
    c.setHz(hz * 0.998);
    d.setHz(hz * 0.5);
    a.phase = static_cast<float>(rng.uniform());
    c.phase = static_cast<float>(rng.uniform());
    Envelope env(pick(n.attack, 3.0), 1.0, 1.0, pick(n.release, 3.0), n.length);
    Svf fl, fr;
    const float rate = 0.05f + 0.04f * static_cast<float>(rng.uniform());
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = i * kDt;
        if (i % kControlBlock == 0) {
            const double lfo = std::sin(2.0 * kPi * rate * t);
            const double cutoff = hz * (2.0 + 4.0 * n.bright) * (1.0 + 0.6 * lfo) + 60.0;
            fl.set(cutoff, 0.45);
            fr.set(cutoff * 0.93, 0.45);
        }
        // The sine skips the filters, so the slow sweep of the cutoff cannot take the bottom out
        // of the drone.
        const float sub = d.sine();
        const float e = env.next() * n.velocity;
        l[i] = e * (0.35f * fl.lowpass(a.saw() + 0.5f * b.saw()) + 0.45f * sub);
        r[i] = e * (0.35f * fr.lowpass(c.saw() + 0.5f * b.saw()) + 0.45f * sub);
    }
}

// Pitch and length of the note have no effect here: bright sets the final frequency, 38 Hz at 0
// and 58 Hz at 1, and release the decay.
void renderKick(const Note& n, float* l, float* r, std::size_t frames) {
    Rng rng(n.seed);
    const SineTable& sine = fastSin();
    const float low = 38.0f + 20.0f * n.bright;
    Decay sweep(0.028), body(pick(n.release, 0.32)), clickDecay(0.004);
    float phase = 0.0f;
    Svf click;
    click.set(3500.0, 0.1);
    const float toRadians = static_cast<float>(2.0 * kPi * kDt);
    const std::size_t attack = static_cast<std::size_t>(0.0006 * kSampleRate);
    for (std::size_t i = 0; i < frames; ++i) {
        // The phase is summed step by step because the frequency falls; the sine of frequency
        // times time would jump to wrong pitches while it changes.
        phase += toRadians * (low + 170.0f * sweep.next());
        if (phase > kTwoPi) phase -= kTwoPi;
        const float rise = i < attack ? static_cast<float>(i) / attack : 1.0f;
        const float tone = sine(phase) * body.next() * rise;
        const float noise = click.bandpass(rng.bipolar()) * clickDecay.next();
        const float v = std::tanh(1.6f * tone + 0.8f * noise) * n.velocity;
        l[i] = v;
        r[i] = v;
    }
}

void renderSnare(const Note& n, float* l, float* r, std::size_t frames, bool clap) {
    Rng rng(n.seed);
    Svf band, high;
    band.set(clap ? 1300.0 : 1900.0, clap ? 0.5 : 0.2);
    high.set(700.0, 0.0);
    const double decay = pick(n.release, clap ? 0.16 : 0.19);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = i * kDt;
        double env;
        if (clap) {
            // Three quick bursts, then the tail.
            const double burst = std::fmod(t, 0.011);
            // The burst time restarts at 0, 11 and 22 ms. At 25 ms it is 3 ms, giving a level of
            // about 0.47; from 33 ms on the tail starts again from 1.
            env = t < 0.033 ? std::exp(-burst / 0.004) : std::exp(-(t - 0.033) / decay);
        } else {
            env = std::exp(-t / decay);
        }
        env *= std::fmin(1.0, t / 0.0005);
        const float noise = rng.bipolar();
        float v = (clap ? 2.2f * band.bandpass(noise)
                        : 0.7f * high.highpass(noise) + 0.8f * band.bandpass(noise)) *
                  static_cast<float>(env);
        // The drum's body, two sines that die away in 70 ms, bypasses the noise filters and has
        // its own short rise.
        if (!clap) {
            const double tone =
                std::sin(2.0 * kPi * 185.0 * t) + 0.5 * std::sin(2.0 * kPi * 330.0 * t);
            v += static_cast<float>(0.55 * tone * std::exp(-t / 0.07) * std::fmin(1.0, t / 0.0005));
        }
        v *= n.velocity;
        l[i] = v;
        r[i] = v;
    }
}

void renderMetal(const Note& n, float* l, float* r, std::size_t frames, bool crash) {
    Rng rng(n.seed);
    // Six detuned squares at unrelated ratios give the metallic body.
    static constexpr std::array<double, 6> kRatios = {1.0, 1.342, 1.2312, 1.6532, 1.9523, 2.1523};
    std::array<Osc, 6> osc;
    for (int k = 0; k < 6; ++k) {
        osc[k].setHz(kRatios[k] * (crash ? 410.0 : 520.0));
        osc[k].phase = static_cast<float>(rng.uniform());
    }
    Svf hl, hr, bl;
    hl.set(crash ? 4200.0 : 7500.0, 0.2);
    hr.set(crash ? 4400.0 : 7600.0, 0.2);
    bl.set(9000.0, 0.3);
    // A hat has no use for release: a length above 0.1 s makes it open, anything else closed.
    // noteFrames repeats this threshold and both decays.
    const double decay = crash ? pick(n.release, 1.8) : (n.length > 0.1 ? 0.28 : 0.045);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = i * kDt;
        float metal = 0.0f;
        for (auto& o : osc)
            metal += o.square();
        const float env = static_cast<float>(std::exp(-t / decay) * std::fmin(1.0, t / 0.0004));
        const float a = rng.bipolar(), b = rng.bipolar();
        const float level = (crash ? 0.6f : 0.5f) * env * n.velocity;
        // Each side has its own noise but the same squares, so the hiss is wide and the metallic
        // body stays in the centre.
        l[i] = level * hl.highpass(0.7f * a + 0.08f * metal);
        r[i] = level * hr.highpass(0.7f * b + 0.08f * metal);
    }
}

void renderTom(const Note& n, float* l, float* r, std::size_t frames) {
    const double hz0 = midiToHz(n.pitch);
    double phase = 0.0;
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = i * kDt;
        // The pitch starts 70% high and drops: a 100 Hz tom begins near 170 Hz and is at about 126
        // Hz after 40 ms.
        phase += 2.0 * kPi * hz0 * (1.0 + 0.7 * std::exp(-t / 0.04)) * kDt;
        const float v =
            static_cast<float>(std::sin(phase) * std::exp(-t / 0.35) * std::fmin(1.0, t / 0.0008)) *
            n.velocity;
        l[i] = v;
        r[i] = v;
    }
}

void renderStab(const Note& n, float* l, float* r, std::size_t frames) {
    Rng rng(n.seed);
    // Root, minor third, fifth and octaves, brass-like: saws behind an opening filter.
    static constexpr std::array<double, 6> kIntervals = {-12.0, 0.0, 3.0, 7.0, 12.0, 19.0};
    std::array<Osc, 12> osc;
    // Each side plays the whole stack, left 0.3% sharp and right 0.3% flat. The third is always
    // minor: pitch 50 sounds 38, 50, 53, 57, 62 and 69.
    for (int k = 0; k < 12; ++k) {
        osc[k].setHz(midiToHz(n.pitch + kIntervals[k % 6]) * (k < 6 ? 1.003 : 0.997));
        osc[k].phase = static_cast<float>(rng.uniform());
    }
    Svf fl, fr, noiseBand;
    noiseBand.set(2500.0, 0.1);
    const double decay = pick(n.release, 0.7);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = i * kDt;
        if (i % kControlBlock == 0) {
            // The cutoff is highest at the attack, 3400 Hz at bright 0, and falls towards 400 Hz.
            const double cutoff = 400.0 + (3000.0 + 6000.0 * n.bright) * std::exp(-t / 0.18);
            fl.set(cutoff, 0.2);
            fr.set(cutoff * 1.06, 0.2);
        }
        float a = 0.0f, b = 0.0f;
        for (int k = 0; k < 6; ++k)
            a += osc[k].saw();
        for (int k = 6; k < 12; ++k)
            b += osc[k].saw();
        const float env = static_cast<float>(std::fmin(1.0, t / 0.001) * std::exp(-t / decay));
        const float burst =
            noiseBand.bandpass(rng.bipolar()) * static_cast<float>(std::exp(-t / 0.03));
        l[i] = n.velocity * (0.28f * env * fl.lowpass(a) + 0.9f * burst);
        r[i] = n.velocity * (0.28f * env * fr.lowpass(b) + 0.9f * burst);
    }
}

void renderBoom(const Note& n, float* l, float* r, std::size_t frames) {
    Rng rng(n.seed);
    const double decay = pick(n.release, 1.6);
    double phase = 0.0;
    Svf rumble;
    rumble.set(140.0, 0.3);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = i * kDt;
        // The sine drops from 90 Hz towards 30 Hz whatever the note's pitch.
        phase += 2.0 * kPi * (30.0 + 60.0 * std::exp(-t / 0.15)) * kDt;
        const double env = std::exp(-t / decay) * std::fmin(1.0, t / 0.0008);
        const float v = static_cast<float>(0.9 * std::sin(phase) * env) +
                        1.6f * rumble.lowpass(rng.bipolar()) * static_cast<float>(env);
        l[i] = std::tanh(v) * n.velocity;
        // Scaling inside the tanh drives the right side a little less, a slight difference between
        // the sides from one shared signal.
        r[i] = std::tanh(v * 0.97f) * n.velocity;
    }
}

void renderRiser(const Note& n, float* l, float* r, std::size_t frames) {
    Rng rng(n.seed);
    Svf fl, fr;
    Osc tone;
    const double end = n.length;
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = i * kDt;
        const double u = std::fmin(t / end, 1.0);
        if (i % kControlBlock == 0) {
            // Equal times give equal musical steps: 250 Hz at the start, about 1581 Hz halfway and
            // 10000 Hz at the end, while the tone climbs two octaves.
            const double cutoff = 250.0 * std::pow(40.0, u);
            fl.set(cutoff, 0.6);
            fr.set(cutoff * 1.1, 0.6);
            tone.setHz(midiToHz(n.pitch + 24.0 * u));
        }
        double env = u * u;
        // Past its length the riser is cut off with a 15 ms fade, which avoids a click and fits
        // well inside the 0.1 s from tailSeconds.
        if (t > end) env = std::exp(-(t - end) / 0.015);
        const float tv = tone.saw() * 0.15f * static_cast<float>(n.bright);
        l[i] = static_cast<float>(env) * n.velocity * (fl.bandpass(rng.bipolar()) + tv);
        r[i] = static_cast<float>(env) * n.velocity * (fr.bandpass(rng.bipolar()) + tv);
    }
}

void renderBlip(const Note& n, float* l, float* r, std::size_t frames) {
    Osc o;
    o.setHz(midiToHz(n.pitch));
    const double decay = pick(n.release, 0.06);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = i * kDt;
        const float env = static_cast<float>(std::fmin(1.0, t / 0.001) * std::exp(-t / decay));
        // The copysign turns the sine of the phase into a square wave, mixed in at a fifth for an
        // edge.
        const float v = (0.8f * o.sine() + 0.2f * std::copysign(1.0f, std::sin(o.phase * kTwoPi))) *
                        env * n.velocity;
        l[i] = v;
        r[i] = v;
    }
}

}  // namespace

// Releases and decays are cut where they have fallen by about 40 dB.
constexpr double kTails = 4.6;

// The time a note sounds on after its length. The factor 4.6 comes from exp(-4.6), about 0.01 or
// 40 dB down: a pad with the default release gets 11.5 s. Bell and Keys return fixed times because
// their fade after the held time does not depend on n.release.
double tailSeconds(const Note& n) {
    switch (n.voice) {
        case Voice::Pad:
        case Voice::Choir:
            return kTails * pick(n.release, 2.5);
        case Voice::Drone:
            return kTails * pick(n.release, 3.0);
        case Voice::Bell:
            return 1.5;
        case Voice::Keys:
            return 1.0;
        case Voice::Bass:
            return kTails * pick(n.release, 0.06);
        case Voice::Lead:
            return kTails * pick(n.release, 0.25);
        case Voice::Pluck:
            return 0.3;
        case Voice::Riser:
            return 0.1;
        default:
            return 0.0;
    }
}

// Sustained voices get length plus tail. Struck voices below replace that sum, as their sound runs
// out by itself however long the note is.
std::size_t noteFrames(const Note& n) {
    double seconds = n.length + tailSeconds(n);
    switch (n.voice) {
        case Voice::Bell:
            // The longer of the two wins: a bell of 0.5 s has 2.0 s with its tail, but its natural
            // decay asks for 12.88 s.
            seconds = std::max(seconds, kTails * pick(n.release, 2.8));
            break;
        case Voice::Keys:
            seconds = std::max(seconds, kTails * pick(n.release, 1.2));
            break;
        case Voice::Kick:
            seconds = kTails * pick(n.release, 0.32);
            break;
        case Voice::Snare:
        case Voice::Clap:
            // One length serves both voices: 0.19 is the snare's decay and covers the clap's 0.16,
            // and the extra 0.05 s leaves room for the clap's 33 ms of bursts.
            seconds = 0.05 + kTails * pick(n.release, 0.19);
            break;
        case Voice::Hat:
            seconds = n.length > 0.1 ? kTails * 0.28 : kTails * 0.045;
            break;
        case Voice::Crash:
            seconds = kTails * pick(n.release, 1.8);
            break;
        case Voice::Tom:
            seconds = kTails * 0.35;
            break;
        case Voice::Stab:
            seconds = kTails * pick(n.release, 0.7);
            break;
        case Voice::Boom:
            seconds = kTails * pick(n.release, 1.6);
            break;
        case Voice::Blip:
            seconds = kTails * pick(n.release, 0.06);
            break;
        default:
            break;
    }
    // The cast rounds down; the added frame makes up for it and gives even a note of no length one
    // frame.
    return static_cast<std::size_t>(seconds * kSampleRate) + 1;
}

// Both buffers must hold at least the given number of frames. A voice without a case here leaves
// them untouched, so a new voice needs its case, and lengths in tailSeconds and noteFrames that
// match its decay.
void renderNote(const Note& n, float* l, float* r, std::size_t frames) {
    switch (n.voice) {
        case Voice::Pad:
            return renderPad(n, l, r, frames, false);
        case Voice::Choir:
            return renderPad(n, l, r, frames, true);
        case Voice::Bell:
            return renderBell(n, l, r, frames, false);
        case Voice::Keys:
            return renderBell(n, l, r, frames, true);
        case Voice::Bass:
            return renderBass(n, l, r, frames);
        case Voice::Pluck:
            return renderPluck(n, l, r, frames);
        case Voice::Lead:
            return renderLead(n, l, r, frames);
        case Voice::Drone:
            return renderDrone(n, l, r, frames);
        case Voice::Kick:
            return renderKick(n, l, r, frames);
        case Voice::Snare:
            return renderSnare(n, l, r, frames, false);
        case Voice::Clap:
            return renderSnare(n, l, r, frames, true);
        case Voice::Hat:
            return renderMetal(n, l, r, frames, false);
        case Voice::Crash:
            return renderMetal(n, l, r, frames, true);
        case Voice::Tom:
            return renderTom(n, l, r, frames);
        case Voice::Stab:
            return renderStab(n, l, r, frames);
        case Voice::Boom:
            return renderBoom(n, l, r, frames);
        case Voice::Riser:
            return renderRiser(n, l, r, frames);
        case Voice::Blip:
            return renderBlip(n, l, r, frames);
    }
}

}  // namespace musicgen
