#include <algorithm>
#include <array>

#include "tools/musicgen/score.h"

namespace musicgen {

// The city theme once more, slow, on the keys over pads; a long fade from 415
// to 426, near silence, then the last chord (D major) under the closing
// picture from 431.5, gone by 438.5.
void writeCredits(Score& s) {
    const Grid g{395.0, 60.0 / 72.0};  // 72 bpm, bars of 3.33 s
    s.section({"credits", 395.0, 440.0, 396.0, 414.0, -18.0f});
    s.echoTime(395.0, 0.75 * g.beat);

    const std::array<Chord, 8> prog = {chords::Dm, chords::Bb, chords::F, chords::C,
                                       chords::Dm, chords::Bb, chords::C, chords::A};
    for (int bar = 0; bar < 9; ++bar) {
        const double at = g.bars(bar);
        // The fade: from 415 every chord is softer, the last ends by 426.
        const float level =
            at < 415.0 ? 1.0f : std::max(0.0f, 1.0f - static_cast<float>((at - 415.0) / 11.0));
        const double length = std::min(4 * g.beat, 424.5 - at);
        if (length <= 0.0) break;
        const Chord& c = prog[bar % 8];
        s.padChord(Voice::Pad, at, length, c, 0, 0.45f * level, 0.25f, 0.8f, 1.2f);
        s.padChord(Voice::Choir, at, length, c, 12, 0.3f * level, 0.2f, 1.0f, 1.2f);
        s.bassBar(g, bar, c, "x...............", 0.45f * level, 0.1f);
    }
    std::vector<Tone> theme;
    for (const Tone& t : cityTheme()) {
        const double at = g.at(t.beat);
        if (at > 421.0) break;
        theme.push_back(t);
    }
    s.melody(Voice::Keys, g, 0.0, theme, 0.55f, 0, 0.4f, 0.5f, 0.35f);

    // The last chord: a soft bell on the onset, the pad and choir under it.
    s.padChord(Voice::Pad, 431.5, 5.0, chords::Dmajor, 0, 0.55f, 0.3f, 0.08f, 0.5f);
    s.padChord(Voice::Choir, 431.5, 5.0, chords::Dmajor, 12, 0.4f, 0.3f, 0.15f, 0.5f);
    for (float p : {62.0f, 66.0f, 69.0f, 74.0f}) {
        Note bell;
        bell.voice = Voice::Bell;
        bell.start = 431.5;
        bell.length = 5.0;
        bell.pitch = p;
        bell.velocity = 0.4f;
        bell.release = 1.5f;
        bell.bright = 0.4f;
        bell.reverb = 0.5f;
        s.add(bell);
    }
    s.fadeOut(437.5, 439.5);
}

}  // namespace musicgen
