#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "driver/timeline.h"
#include "tools/musicgen/note.h"

namespace musicgen {

// A stretch of the soundtrack that belongs to one scene. The master brings each
// section's body (its part without designed fades) to its designed loudness,
// then all of them together to the loudness of the whole.
struct Section {
    std::string_view name;
    double start, end;          // seconds
    double bodyStart, bodyEnd;  // where its level is measured
    float loudnessDb;           // designed loudness of the body, LUFS, relative to the others
};

// A steady tempo anchored at a time: beat b sounds at origin + b * beat.
struct Grid {
    double origin;
    double beat;
    double at(double beats) const { return origin + beats * beat; }
    double bars(double bars) const { return origin + bars * 4.0 * beat; }
};

// A chord of the key (D minor) as MIDI numbers: a bass note in the second
// octave and four tones around the third.
struct Chord {
    int bass;
    std::array<int, 4> tones;
};

namespace chords {
inline constexpr Chord Dm{38, {50, 53, 57, 62}};
inline constexpr Chord Eb{39, {51, 55, 58, 63}};
inline constexpr Chord F{41, {53, 57, 60, 65}};
inline constexpr Chord Gm{43, {50, 55, 58, 62}};
inline constexpr Chord A{45, {52, 57, 61, 64}};
inline constexpr Chord Bb{34, {50, 53, 58, 62}};
inline constexpr Chord C{36, {48, 52, 55, 60}};
inline constexpr Chord Dmajor{38, {50, 54, 57, 62}};
inline constexpr Chord Am{45, {52, 57, 60, 64}};
inline constexpr Chord Bm{35, {50, 54, 59, 62}};
inline constexpr Chord G{43, {50, 55, 59, 62}};
inline constexpr Chord FsharpMinor{42, {49, 54, 57, 61}};
}  // namespace chords

// The chord moved by semitones, bass and tones.
constexpr Chord transposed(const Chord& c, int semitones) {
    return {c.bass + semitones,
            {c.tones[0] + semitones, c.tones[1] + semitones, c.tones[2] + semitones,
             c.tones[3] + semitones}};
}

// One tone of a melody: pitch, onset and length in beats.
struct Tone {
    int pitch;
    double beat;
    double beats;
};

// The city's main theme (8 bars over Dm Bb F C Dm Bb C A) and the tower's
// lament (8 bars over Dm Bb Gm A Dm F Eb A).
const std::vector<Tone>& cityTheme();
const std::vector<Tone>& towerTheme();

class Score {
  public:
    Note& add(Voice voice, double start, double length, int pitch, float velocity);
    // The chord's four tones, transposed, held together.
    void chord(Voice voice, double start, double length, const Chord& c, int transpose,
               float velocity);
    // A melody on the grid from a beat on.
    void melody(Voice voice, const Grid& grid, double fromBeat, const std::vector<Tone>& tones,
                float velocity, int transpose = 0);
    // A chord per bar from `fromBar` on, each run of the same chord held as one.
    void held(Voice voice, const Grid& grid, int fromBar, const std::vector<Chord>& bars,
              int transpose, float velocity);
    // Steps through the chord tones up and down, a step every stepBeats.
    void arpeggio(Voice voice, const Grid& grid, double fromBeat, int steps, double stepBeats,
                  const Chord& c, int transpose, float velocity);
    // The chord's bass note on every step marked in a 16-step bar ('x' loud, 'o' soft).
    void bassBar(const Grid& grid, double bar, const Chord& c, std::string_view steps,
                 float velocity);
    // A drum pattern over a bar of 16 steps: 'x' loud, 'o' soft, 'O' soft and held, '.' rest.
    void pattern(Voice voice, const Grid& grid, double fromBar, int bars, std::string_view steps,
                 float velocity, int pitch = 60);
    // A hit: a sharp onset at exactly this time (orchestra hit, timpani, taiko and crash).
    void hit(double time, int root, float weight = 1.0f);
    // A hit on the root of the chord that sounds.
    void hit(double time, const Chord& c, float weight = 1.0f) {
        hit(time, 48 + c.bass % 12, weight);
    }
    // A toll: a lighter onset (bells and a timpani stroke) with a little room cleared for it.
    void toll(double time, int pitch, float weight = 1.0f);
    // A low stroke: timpani, taiko and the contrabass on the root, a soft one
    // to open a scene from below.
    void stroke(double time, int root, float weight = 1.0f);
    // One note on the hit bus: rendered apart and laid over the music, so that
    // its onset is as sharp as the instrument's.
    void strike(double time, Voice voice, int pitch, float velocity, double length);
    // Clears a little room in the music just before a time (a lighter dip than
    // a hit's) so that what starts there stands out.
    void accent(double time) { ducks_.push_back({time, 0.6f}); }
    // The channel's expression moves from one level to another over [from, to].
    void swell(Voice voice, double from, double to, float fromLevel, float toLevel);
    // The channel's expression falls from `level` by `db` over [from, to] at
    // an even rate in decibels, as a player's diminuendo.
    void diminuendo(Voice voice, double from, double to, double db, float level = 1.0f);
    // Ends the score: drops the drum notes within guard seconds of a hit, which
    // would blur its onset, every drum of the beat before it and the crashes
    // of the bar before it, which would steal its weight; plays the rest as a player would (onsets
    // off the grid by 3 to 10 ms, velocities about 8 % either way, the same at every build); adds
    // the hits, which stay exact, and sorts everything by onset.
    void finish(double guard);

    void section(Section s) { sections_.push_back(s); }
    // A stretch where held tones a minor second or ninth apart are meant, and why.
    struct Span {
        double from, to;
        std::string_view why;
    };
    void meantClash(double from, double to, std::string_view why) {
        meantClashes_.push_back({from, to, why});
    }
    const std::vector<Span>& meantClashes() const { return meantClashes_; }

    const std::vector<Note>& notes() const { return notes_; }
    const std::vector<Expression>& expressions() const { return expressions_; }
    const std::vector<Section>& sections() const { return sections_; }
    // Where the music dips to make room, and how deep (0 none .. 1 silent).
    struct Duck {
        double time;
        float depth;
    };
    static constexpr float kHitDuck = 0.7f;  // the depth of a hit's; lighter ones are accents
    const std::vector<Duck>& ducks() const { return ducks_; }

  private:
    std::vector<Note> notes_;
    std::vector<Expression> expressions_;
    std::vector<Section> sections_;
    std::vector<Span> meantClashes_;
    std::vector<double> hits_;
    std::vector<Note> hitNotes_;
    std::vector<Duck> ducks_;
};

// The soundtrack, section by section (one per scene), each in its own file.
void writeIntro(Score& s);     // organ, strings and choir, a bell on each poem line
void writeTitle(Score& s);     // the build-up into the white flash
void writeVault(Score& s);     // organ drones, choir and a slow timpani pulse
void writeCreature(Score& s);  // the beat under the slide show's flashes
void writeTower(Score& s);     // the violin's lament over the tower and the ghost
void writeSpheres(Score& s);   // the full groove
void writeWater(Score& s);     // lighter, shimmering, a chime on each greeting
void writeMatrix(Score& s);    // the sparse, tense interlude
void writeCity(Score& s);      // the main theme
void writeCredits(Score& s);   // calm outro and the last chord

Score composeSoundtrack();

}  // namespace musicgen
