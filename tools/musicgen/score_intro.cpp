#include <array>

#include "tools/musicgen/score.h"

namespace musicgen {

// The organ's low D swells out of silence; strings, then the choir, change
// chord on each poem line, where a bell tolls over a timpani stroke and rings
// on in a falling figure; tremolo strings rise into the title, on the tones
// of the chord that sounds.
void writeIntro(Score& s) {
    const double firstLine = cue::poemLines.front();
    s.section({"intro", 0.0, cue::introEnd, firstLine, cue::introEnd - 1.0, -24.0f});
    const Grid g{firstLine - 1.0, 1.0};  // 60 bpm, a bar line one second before the first line

    s.add(Voice::Organ, 0.0, cue::introEnd - 1.0, 38, 0.7f);
    s.add(Voice::Organ, 0.0, cue::introEnd - 1.0, 50, 0.5f);
    s.swell(Voice::Organ, 0.0, firstLine, 0.2f, 0.8f);

    struct Line {
        Chord chord;
        std::array<int, 4> bells;  // the toll, then half a beat, one and two beats later
    };
    const std::array<Line, 8> lines = {{
        {chords::Dm, {74, 69, 72, 74}},
        {chords::Bb, {77, 74, 70, 72}},
        {chords::Gm, {74, 70, 67, 69}},
        {chords::Dm, {81, 77, 74, 76}},
        {chords::Bb, {82, 77, 74, 77}},
        {chords::Gm, {79, 0, 0, 0}},
        {chords::A, {76, 73, 69, 73}},
        {chords::Dm, {74, 69, 65, 62}},
    }};
    s.chord(Voice::Strings, 0.0, firstLine + 0.2, chords::Dm, 0, 0.35f);
    s.swell(Voice::Strings, 0.0, firstLine - 0.5, 0.0f, 0.8f);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        const double at = cue::poemLines[i];
        const double next = i + 1 < lines.size() ? cue::poemLines[i + 1] : cue::introEnd;
        s.chord(Voice::Strings, at, next - at, l.chord, 0, 0.4f + 0.03f * static_cast<float>(i));
        if (i >= 3) s.chord(Voice::Choir, at, next - at, l.chord, 12, 0.4f);
        s.toll(at, l.bells[0]);
        const double offsets[3] = {0.5, 1.0, 2.0};
        for (int k = 0; k < 3; ++k) {
            if (l.bells[k + 1] == 0) continue;
            s.add(Voice::Celesta, at + offsets[k] * g.beat, 1.5, l.bells[k + 1], 0.35f);
        }
    }
    // The last line is D minor: the rise holds its root and fifth.
    const double rise = cue::introEnd - 4.0;
    s.add(Voice::TremoloStrings, rise, cue::introEnd - rise, 50, 0.6f);
    s.add(Voice::TremoloStrings, rise, cue::introEnd - rise, 57, 0.6f);
    s.swell(Voice::TremoloStrings, rise, cue::introEnd, 0.1f, 1.0f);
}

}  // namespace musicgen
