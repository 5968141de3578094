/*
 * Turns the finished score into raw audio. The notes and expressions are sorted into parts, a pool
 * of threads renders the parts in any order, and one thread then adds them into song-length
 * channels. The even or odd index of a part carries through from the split to the sum, where it
 * picks the music or the hit pair.
 */
#include "tools/musicgen/mixer.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <numeric>
#include <thread>

#include "tools/musicgen/constants.h"
#include "tools/musicgen/synth.h"

namespace musicgen {
namespace {

// The section a time falls in: the last one that starts at or before it.
std::size_t sectionAt(const std::vector<Section>& sections, double time) {
    // Needs the sections in order of start. A time before the first section, or an empty list,
    // gives 0.
    std::size_t k = 0;
    while (k + 1 < sections.size() && sections[k + 1].start <= time)
        ++k;
    return k;
}

// Two parts per section, the music (even) and the hits (odd).
std::vector<Part> partsOf(const Score& score) {
    const auto& sections = score.sections();
    // At least one pair, because sectionAt answers 0 even without sections.
    std::vector<Part> parts(2 * std::max<std::size_t>(1, sections.size()));
    for (const Note& n : score.notes())
        parts[2 * sectionAt(sections, n.start) + (n.hit ? 1 : 0)].notes.push_back(n);
    for (const Expression& e : score.expressions())
        parts[2 * sectionAt(sections, e.time)].expressions.push_back(e);
    return parts;
}

// Ten notes of 0.5 s cost 25, one of 10 s only 12, so note count weighs as well as length.
double cost(const Part& p) {
    double sum = 0.0;
    for (const Note& n : p.notes)
        sum += n.length + 2.0;
    return sum;
}

void addInto(std::vector<float>& to, const std::vector<float>& from, std::size_t first) {
    for (std::size_t i = 0; i < from.size() && first + i < to.size(); ++i)
        to[first + i] += from[i];
}

}  // namespace

StereoBuffer mixScore(const Score& score, const std::string& soundFont, unsigned threads) {
    const std::vector<Part> parts = partsOf(score);
    std::vector<std::size_t> order(parts.size());
    std::iota(order.begin(), order.end(), 0);
    // Dearest first, so that no long part starts last while the other threads idle.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return cost(parts[a]) > cost(parts[b]); });

    prepareSynthesisers();
    std::vector<RenderedPart> rendered(parts.size());
    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureLock;
    auto worker = [&] {
        // The atomic counter hands out each index once, so the workers write to separate elements
        // of rendered and need no lock there.
        for (std::size_t k = next++; k < order.size(); k = next++) {
            try {
                rendered[order[k]] = renderPart(parts[order[k]], soundFont);
            } catch (...) {
                // An exception leaving a thread would end the program, so the first is kept and
                // rethrown after the joins.
                std::lock_guard<std::mutex> lock(failureLock);
                if (!failure) failure = std::current_exception();
            }
        }
    };
    std::vector<std::thread> pool;
    for (unsigned i = 0; i < std::max(1u, threads); ++i)
        pool.emplace_back(worker);
    for (auto& t : pool)
        t.join();
    if (failure) std::rethrow_exception(failure);

    StereoBuffer out;
    for (auto* channel : {&out.left, &out.right, &out.hitLeft, &out.hitRight})
        channel->assign(kSongFrames, 0.0f);
    for (std::size_t k = 0; k < rendered.size(); ++k) {
        const RenderedPart& r = rendered[k];
        const bool hits = k % 2 == 1;
        addInto(hits ? out.hitLeft : out.left, r.left, r.first);
        addInto(hits ? out.hitRight : out.right, r.right, r.first);
    }
    return out;
}

}  // namespace musicgen
