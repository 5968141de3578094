#include <array>

#include "tools/musicgen/score.h"

namespace musicgen {

// After the creature's breath of silence the harp and the choir strike the
// tower's D minor together and rise; then the lament on a solo violin over
// contrabass and a soft beat, twice, the second time with harp arpeggios, the
// choir under the violin and tubular bells an octave up; a glint of bells and harp as the
// group logo appears, hits on the two mask flashes, which fall on bar lines;
// the last chord fades with the fog.
void writeTower(Score& s) {
    const Grid g{cue::creatureEnd + 1.1, 0.6875};  // 87.3 bpm: bars on both flashes
    s.section({"tower", cue::creatureEnd, cue::ghostEnd, cue::creatureEnd + 7.0,
               cue::ghostFogClose - 0.5, -19.5f});

    s.accent(cue::creatureEnd);
    for (int p : {50, 57, 62, 65})
        s.strike(cue::creatureEnd, Voice::Harp, p, 0.8f, 2.0);
    s.strike(cue::creatureEnd, Voice::Timpani, 38, 0.5f, 1.0);
    s.chord(Voice::Choir, cue::creatureEnd, 6.3, chords::Dm, 12, 0.5f);
    s.chord(Voice::Strings, cue::creatureEnd, 6.3, chords::Dm, 0, 0.5f);
    s.swell(Voice::Choir, cue::creatureEnd, cue::creatureEnd + 5.0, 0.4f, 1.0f);
    s.swell(Voice::Strings, cue::creatureEnd, cue::creatureEnd + 5.0, 0.3f, 1.0f);

    const std::array<Chord, 8> prog = {chords::Dm, chords::Bb, chords::Gm, chords::A,
                                       chords::Dm, chords::F,  chords::Eb, chords::A};
    constexpr int kFirst = 2, kLast = 18;  // bars of the beat; bar 18 is the fog's close
    for (int bar = kFirst; bar < kLast; ++bar) {
        const Chord& c = prog[(bar - kFirst) % 8];
        const bool second = bar >= 10;
        s.chord(Voice::Strings, g.bars(bar), 4 * g.beat, c, 0, 0.45f);
        if (second) s.chord(Voice::Choir, g.bars(bar), 4 * g.beat, c, 0, 0.4f);
        s.bassBar(g, bar, c, second ? "x.....x.x.....x." : "x.......x.......", 0.65f);
        if (second) s.arpeggio(Voice::Harp, g, bar * 4.0, 16, 0.25, c, 12, 0.35f);
    }
    s.pattern(Voice::Kick, g, kFirst, kLast - kFirst, "x.......x.x.....", 0.8f);
    s.pattern(Voice::Clap, g, kFirst + 2, kLast - kFirst - 2, "....x.......x...", 0.5f);
    s.pattern(Voice::Hat, g, kFirst, kLast - kFirst, "x.x.x.x.x.x.x.x.", 0.25f);
    for (int bar : {9, 17})
        s.pattern(Voice::Tom, g, bar, 1, "...........x.xxx", 0.45f, 43);
    s.melody(Voice::Violin, g, kFirst * 4.0, towerTheme(), 0.7f);
    s.melody(Voice::Violin, g, 10 * 4.0, towerTheme(), 0.8f);
    s.melody(Voice::Bells, g, 10 * 4.0, towerTheme(), 0.35f, 12);

    // The logo comes a tenth of a second before the Eb bar: G belongs to both.
    s.accent(cue::ghostLogo);
    s.strike(cue::ghostLogo, Voice::Bells, 79, 0.5f, 2.0);
    s.strike(cue::ghostLogo, Voice::Harp, 67, 0.7f, 1.0);
    s.strike(cue::ghostLogo, Voice::Harp, 79, 0.6f, 1.0);

    s.hit(cue::ghostFlashes[0], 50);
    s.hit(cue::ghostFlashes[1], 55);
    // The last chord holds and fades with the ghost.
    s.chord(Voice::Strings, g.bars(kLast), 2.5, chords::Dm, 0, 0.45f);
    s.chord(Voice::Choir, g.bars(kLast), 2.5, chords::Dm, 12, 0.4f);
    s.swell(Voice::Strings, g.bars(kLast), cue::ghostEnd - 0.2, 1.0f, 0.0f);
    s.swell(Voice::Choir, g.bars(kLast), cue::ghostEnd - 0.2, 1.0f, 0.0f);
}

}  // namespace musicgen
