#include "tools/musicgen/mixer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "tools/musicgen/constants.h"
#include "tools/musicgen/echo.h"
#include "tools/musicgen/reverb.h"
#include "tools/musicgen/voices.h"

namespace musicgen {
namespace {

constexpr std::size_t kSliceFrames = 4 * kSampleRate;

struct Buses {
    std::vector<float> dryL, dryR, echoSend, reverbSend;
};

double since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Renders every note that sounds in [first, last) and adds its part there.
void renderSlice(const std::vector<Note>& notes, std::size_t first, std::size_t last, Buses& b,
                 std::vector<float>& tmpL, std::vector<float>& tmpR) {
    for (const Note& n : notes) {
        const std::size_t onset = frameAt(n.start);
        if (onset >= last) break;  // notes are sorted by onset
        const std::size_t frames = noteFrames(n);
        if (onset + frames <= first) continue;
        const std::size_t needed = std::min(onset + frames, last) - onset;
        if (tmpL.size() < needed) {
            tmpL.resize(needed);
            tmpR.resize(needed);
        }
        renderNote(n, tmpL.data(), tmpR.data(), needed);
        const float angle = static_cast<float>((std::clamp(n.pan, -1.0f, 1.0f) + 1.0f) * kPi / 4.0);
        const float gl = std::cos(angle) * static_cast<float>(std::sqrt(2.0));
        const float gr = std::sin(angle) * static_cast<float>(std::sqrt(2.0));
        const std::size_t from = std::max(onset, first);
        for (std::size_t f = from; f < onset + needed; ++f) {
            const float l = tmpL[f - onset] * gl;
            const float r = tmpR[f - onset] * gr;
            b.dryL[f] += l;
            b.dryR[f] += r;
            const float mono = 0.5f * (l + r);
            b.echoSend[f] += mono * n.echo;
            b.reverbSend[f] += mono * n.reverb;
        }
    }
}

}  // namespace

StereoBuffer mixScore(const Score& score, unsigned threads, MixTimes* times) {
    const auto t0 = std::chrono::steady_clock::now();
    Buses b;
    b.dryL.assign(kSongFrames, 0.0f);
    b.dryR.assign(kSongFrames, 0.0f);
    b.echoSend.assign(kSongFrames, 0.0f);
    b.reverbSend.assign(kSongFrames, 0.0f);

    const std::size_t slices = (kSongFrames + kSliceFrames - 1) / kSliceFrames;
    std::atomic<std::size_t> next{0};
    auto worker = [&] {
        std::vector<float> tmpL, tmpR;
        for (std::size_t s = next++; s < slices; s = next++) {
            const std::size_t first = s * kSliceFrames;
            renderSlice(score.notes(), first, std::min(first + kSliceFrames, kSongFrames), b, tmpL,
                        tmpR);
        }
    };
    std::vector<std::thread> pool;
    for (unsigned i = 0; i < std::max(1u, threads); ++i)
        pool.emplace_back(worker);
    for (auto& t : pool)
        t.join();
    if (times) times->notes = since(t0);

    const auto t1 = std::chrono::steady_clock::now();
    StereoBuffer out{std::move(b.dryL), std::move(b.dryR)};
    // The echoes go to the mix and, a little, into the hall.
    std::vector<float> echoL(kSongFrames, 0.0f), echoR(kSongFrames, 0.0f);
    Echo echo(score.echoTimes());
    echo.process(b.echoSend.data(), echoL.data(), echoR.data(), 0, kSongFrames);
    b.echoSend.clear();
    b.echoSend.shrink_to_fit();
    for (std::size_t i = 0; i < kSongFrames; ++i)
        b.reverbSend[i] += 0.25f * (echoL[i] + echoR[i]);

    std::thread left([&] {
        Reverb hall(0);
        hall.process(b.reverbSend.data(), out.left.data(), kSongFrames);
    });
    std::thread right([&] {
        Reverb hall(1);
        hall.process(b.reverbSend.data(), out.right.data(), kSongFrames);
    });
    left.join();
    right.join();
    constexpr float kEchoLevel = 0.6f;
    for (std::size_t i = 0; i < kSongFrames; ++i) {
        out.left[i] += kEchoLevel * echoL[i];
        out.right[i] += kEchoLevel * echoR[i];
    }
    if (times) times->effects = since(t1);
    return out;
}

}  // namespace musicgen
