#include "tools/musicgen/mixer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <numeric>
#include <thread>

#include "tools/musicgen/constants.h"
#include "tools/musicgen/echo.h"
#include "tools/musicgen/reverb.h"
#include "tools/musicgen/voices.h"

namespace musicgen {
namespace {

// Notes are summed in fixed point: integer addition does not depend on the
// order in which the threads finish, so the sum is the same at every run.
constexpr double kFixedScale = 16777216.0;  // 2^24: range +-128, far below the noise floor
constexpr std::size_t kRegionFrames = kSampleRate;

enum Bus { kDryL, kDryR, kHitL, kHitR, kEcho, kReverb, kBusCount };

double since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

std::int32_t fixed(float v) {
    return static_cast<std::int32_t>(std::lrint(v * kFixedScale));
}

class Accumulator {
  public:
    Accumulator() : locks_(kSongFrames / kRegionFrames + 1) {
        for (auto& b : buses_)
            b.assign(kSongFrames, 0);
    }

    // Adds a rendered note (starting at frame onset) to its buses.
    void add(const Note& n, std::size_t onset, const float* l, const float* r, std::size_t frames) {
        const float angle = static_cast<float>((std::clamp(n.pan, -1.0f, 1.0f) + 1.0f) * kPi / 4.0);
        const float gl = std::cos(angle) * static_cast<float>(std::sqrt(2.0));
        const float gr = std::sin(angle) * static_cast<float>(std::sqrt(2.0));
        auto& outL = buses_[n.hit ? kHitL : kDryL];
        auto& outR = buses_[n.hit ? kHitR : kDryR];
        for (std::size_t from = 0; from < frames;) {
            const std::size_t region = (onset + from) / kRegionFrames;
            const std::size_t to = std::min(frames, (region + 1) * kRegionFrames - onset);
            std::lock_guard<std::mutex> lock(locks_[region]);
            for (std::size_t i = from; i < to; ++i) {
                const float a = l[i] * gl, b = r[i] * gr, mono = 0.5f * (a + b);
                const std::size_t f = onset + i;
                outL[f] += fixed(a);
                outR[f] += fixed(b);
                if (n.echo > 0.0f) buses_[kEcho][f] += fixed(mono * n.echo);
                if (n.reverb > 0.0f) buses_[kReverb][f] += fixed(mono * n.reverb);
            }
            from = to;
        }
    }

    std::vector<float> release(Bus bus) {
        std::vector<float> out(kSongFrames);
        const auto& in = buses_[bus];
        for (std::size_t i = 0; i < kSongFrames; ++i)
            out[i] = static_cast<float>(in[i] / kFixedScale);
        buses_[bus].clear();
        buses_[bus].shrink_to_fit();
        return out;
    }

  private:
    std::vector<std::int32_t> buses_[kBusCount];
    std::vector<std::mutex> locks_;
};

// How much work a note is, to hand out the long ones first.
double cost(const Note& n) {
    double weight = 1.0;
    if (n.voice == Voice::Pad || n.voice == Voice::Choir || n.voice == Voice::Stab) weight = 4.0;
    return weight * static_cast<double>(noteFrames(n));
}

}  // namespace

StereoBuffer mixScore(const Score& score, unsigned threads, MixTimes* times) {
    const auto t0 = std::chrono::steady_clock::now();
    const std::vector<Note>& notes = score.notes();
    std::vector<std::size_t> order(notes.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return cost(notes[a]) > cost(notes[b]); });

    Accumulator acc;
    std::atomic<std::size_t> next{0};
    auto worker = [&] {
        std::vector<float> l, r;
        for (std::size_t k = next++; k < order.size(); k = next++) {
            const Note& n = notes[order[k]];
            const std::size_t onset = frameAt(n.start);
            if (onset >= kSongFrames) continue;
            const std::size_t frames = std::min(noteFrames(n), kSongFrames - onset);
            if (l.size() < frames) {
                l.resize(frames);
                r.resize(frames);
            }
            renderNote(n, l.data(), r.data(), frames);
            acc.add(n, onset, l.data(), r.data(), frames);
        }
    };
    std::vector<std::thread> pool;
    for (unsigned i = 0; i < std::max(1u, threads); ++i)
        pool.emplace_back(worker);
    for (auto& t : pool)
        t.join();
    if (times) times->notes = since(t0);

    const auto t1 = std::chrono::steady_clock::now();
    StereoBuffer out;
    std::vector<float> echoSend, reverbSend;
    {
        std::vector<std::thread> convert;
        convert.emplace_back([&] { out.left = acc.release(kDryL); });
        convert.emplace_back([&] { out.right = acc.release(kDryR); });
        convert.emplace_back([&] { out.hitLeft = acc.release(kHitL); });
        convert.emplace_back([&] { out.hitRight = acc.release(kHitR); });
        convert.emplace_back([&] { echoSend = acc.release(kEcho); });
        convert.emplace_back([&] { reverbSend = acc.release(kReverb); });
        for (auto& t : convert)
            t.join();
    }
    // The echo and the two halves of the hall run side by side; each writes
    // only its own buffer.
    std::vector<float> echoL(kSongFrames, 0.0f), echoR(kSongFrames, 0.0f);
    std::vector<float> hallL(kSongFrames, 0.0f), hallR(kSongFrames, 0.0f);
    std::thread echoThread([&] {
        Echo(score.echoTimes())
            .process(echoSend.data(), echoL.data(), echoR.data(), 0, kSongFrames);
    });
    std::thread left([&] { Reverb(0).process(reverbSend.data(), hallL.data(), kSongFrames); });
    std::thread right([&] { Reverb(1).process(reverbSend.data(), hallR.data(), kSongFrames); });
    echoThread.join();
    left.join();
    right.join();
    constexpr float kEchoLevel = 0.6f;
    std::thread sumLeft([&] {
        for (std::size_t i = 0; i < kSongFrames; ++i)
            out.left[i] += hallL[i] + kEchoLevel * echoL[i];
    });
    for (std::size_t i = 0; i < kSongFrames; ++i)
        out.right[i] += hallR[i] + kEchoLevel * echoR[i];
    sumLeft.join();
    if (times) times->effects = since(t1);
    return out;
}

}  // namespace musicgen
