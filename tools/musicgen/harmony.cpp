/*
 * Finds held semitone clashes in a score and measures how much of a time range they fill.
 * heldClashes sweeps the notes once and lists overlapping pairs; clashShare cuts the intended
 * spans out of that list and passes the rest to covered, which merges overlaps so that
 * simultaneous clashes count once.
 */
#include "tools/musicgen/harmony.h"

#include <algorithm>
#include <cstdlib>

namespace musicgen {
namespace {

// Depends on the order of the Voice enum: voices declared before Taiko count as pitched.
bool pitched(Voice v) {
    return v < Voice::Taiko;
}

struct Span {
    double from, to;
};

// The length of the union of spans clipped to [from, to).
double covered(std::vector<Span> spans, double from, double to) {
    std::sort(spans.begin(), spans.end(),
              [](const Span& a, const Span& b) { return a.from < b.from; });
    // `reach` is the end of the time already counted, which needs the spans sorted by start. Spans
    // 1 to 3 and 2 to 5 within [0, 4) add 2 and then 1.
    double total = 0.0, reach = from;
    for (const Span& s : spans) {
        const double a = std::max(s.from, reach), b = std::min(s.to, to);
        if (b > a) total += b - a;
        reach = std::max(reach, std::min(s.to, to));
    }
    return total;
}

}  // namespace

std::vector<Clash> heldClashes(const Score& score) {
    std::vector<const Note*> notes;
    for (const Note& n : score.notes())
        if (pitched(n.voice) && n.length >= kHeldSeconds) notes.push_back(&n);
    // The notes are in onset order: each one meets those still sounding.
    std::vector<Clash> clashes;
    std::vector<const Note*> sounding;
    for (const Note* n : notes) {
        // A note that ends exactly at this onset is dropped, so back-to-back notes don't clash.
        std::erase_if(sounding, [&](const Note* m) { return m->start + m->length <= n->start; });
        for (const Note* m : sounding) {
            const int interval = std::abs(n->pitch - m->pitch);
            // Passes 1, 13 and 25 semitones; a major seventh, 11, is not a clash here.
            if (interval % 12 != 1) continue;
            const double from = n->start, to = std::min(n->start + n->length, m->start + m->length);
            // Two long notes may still overlap briefly, so the overlap is tested as well as the
            // lengths.
            if (to - from >= kHeldSeconds)
                clashes.push_back({from, to, m->voice, n->voice, m->pitch, n->pitch});
        }
        sounding.push_back(n);
    }
    return clashes;
}

double clashShare(const std::vector<Clash>& clashes, double from, double to,
                  const std::vector<Score::Span>& meant) {
    if (to <= from) return 0.0;
    std::vector<Span> spans;
    for (const Clash& c : clashes) {
        if (c.to <= from || c.from >= to) continue;
        // Cut the meant stretches out of each clash.
        std::vector<Span> pieces = {{c.from, c.to}};
        for (const Score::Span& m : meant) {
            std::vector<Span> next;
            for (const Span& p : pieces) {
                if (m.to <= p.from || m.from >= p.to) {
                    next.push_back(p);
                    continue;
                }
                // A meant span inside a piece leaves both sides: 2 to 6 less 3 to 4 gives 2 to 3
                // and 4 to 6.
                if (p.from < m.from) next.push_back({p.from, m.from});
                if (m.to < p.to) next.push_back({m.to, p.to});
            }
            pieces = next;
        }
        spans.insert(spans.end(), pieces.begin(), pieces.end());
    }
    return covered(spans, from, to) / (to - from);
}

}  // namespace musicgen
