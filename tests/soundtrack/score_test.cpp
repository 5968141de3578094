// The score's harmony: held tones a minor second or ninth apart sound only
// where the score means them.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tools/musicgen/harmony.h"
#include "tools/musicgen/score.h"

namespace {

using musicgen::Voice;

// The clash finder on small scores whose clashes are known.
TEST(Harmony, FindsHeldClashesOnly) {
    struct Case {
        const char* what;
        int low, high;
        double length, offset;
        bool clash;
    };
    const Case cases[] = {
        {"a held minor second", 62, 63, 2.0, 0.0, true},
        {"a held minor ninth", 50, 63, 2.0, 0.0, true},
        {"a held major seventh", 51, 62, 2.0, 0.0, false},
        {"a held fifth", 62, 69, 2.0, 0.0, false},
        {"a passing minor second", 62, 63, 0.2, 0.0, false},
        {"a second after the first has ended", 62, 63, 1.0, 1.5, false},
    };
    for (const Case& c : cases) {
        musicgen::Score s;
        s.add(Voice::Strings, 0.0, c.length, c.low, 0.5f);
        s.add(Voice::Choir, c.offset, c.length, c.high, 0.5f);
        s.finish(0.09);
        EXPECT_EQ(!musicgen::heldClashes(s).empty(), c.clash) << c.what;
    }
    musicgen::Score drums;
    drums.add(Voice::Strings, 0.0, 2.0, 62, 0.5f);
    drums.add(Voice::Tom, 0.0, 2.0, 63, 0.5f);
    drums.finish(0.09);
    EXPECT_TRUE(musicgen::heldClashes(drums).empty()) << "a tom has no pitch that clashes";
}

// The soundtrack's clashes lie in the spans where they are meant: the vault's
// chords over its organ pedal and the matrix's cluster. A slip anywhere else
// (a chord held over the next one, a chime off the chord) fails here.
TEST(Score, ClashesOnlyWhereMeant) {
    struct Allowed {
        const char* why;
        double from, to;
    };
    const Allowed allowed[] = {
        {"the vault's chords over the organ's pedal", cue::titleFlash, cue::vaultWhiteOut},
        {"the matrix's cluster", cue::waterEnd, cue::matrixEnd},
    };
    constexpr double kPlayed = 0.011;  // a played onset is off the grid by 10 ms at most
    const musicgen::Score score = musicgen::composeSoundtrack();
    for (const musicgen::Clash& c : musicgen::heldClashes(score)) {
        bool inside = false;
        for (const Allowed& a : allowed)
            inside = inside || (c.from >= a.from - kPlayed && c.to <= a.to + kPlayed);
        EXPECT_TRUE(inside) << "pitch " << c.pitchA << " against " << c.pitchB << " at " << c.from
                            << " - " << c.to << " s";
    }
    // The score says where it means them, and the report leaves those out.
    for (const Allowed& a : allowed) {
        bool marked = false;
        for (const musicgen::Score::Span& m : score.meantClashes())
            marked = marked || (m.from <= a.from + kPlayed && m.to >= a.to - kPlayed);
        EXPECT_TRUE(marked) << a.why;
    }
}

// The score is played: every note but the hits lands 3 to 10 ms off its
// time, its velocity within 8 % of the written one; the hits stay exact.
TEST(Score, PlaysOffTheGridButKeepsTheHitsExact) {
    musicgen::Score s;
    for (int k = 0; k < 64; ++k)
        s.add(Voice::Strings, 1.0 + 0.5 * k, 0.4, 62, 0.5f);
    s.hit(20.0, 50);
    s.finish(0.09);
    int louder = 0, later = 0, played = 0;
    for (const musicgen::Note& n : s.notes()) {
        if (n.hit) {
            EXPECT_EQ(n.start, 20.0);
            continue;
        }
        ++played;
        const double written = 1.0 + 0.5 * std::round((n.start - 1.0) / 0.5);
        const double off = std::abs(n.start - written);
        EXPECT_GE(off, 0.003 - 1e-9) << n.start;
        EXPECT_LE(off, 0.010 + 1e-9) << n.start;
        EXPECT_NEAR(n.velocity, 0.5f, 0.5f * 0.08f + 1e-6f);
        louder += n.velocity > 0.5f ? 1 : 0;
        later += n.start > written ? 1 : 0;
    }
    EXPECT_EQ(played, 64);
    EXPECT_GT(louder, 8);
    EXPECT_LT(louder, 56);
    EXPECT_GT(later, 8);
    EXPECT_LT(later, 56);
}

}  // namespace
