#pragma once

#include <array>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "tools/musicgen/note.h"

namespace musicgen {

// A stretch of the soundtrack that belongs to one scene. The master levels each
// section's body (its part without designed fades) to the same loudness.
struct Section {
    std::string_view name;
    double start, end;          // seconds
    double bodyStart, bodyEnd;  // where its level is measured
    float loudnessDb;           // wanted RMS of the body, dBFS
};

// The delay time of the echo bus from a given moment on (tempo-synced per section).
struct EchoTime {
    double from;
    double seconds;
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
    float bass;
    std::array<float, 4> tones;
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
}  // namespace chords

// One tone of a melody: pitch, onset and length in beats.
struct Tone {
    float pitch;
    double beat;
    double beats;
};

// The city's main theme (8 bars over Dm Bb F C Dm Bb C A) and the tower's
// lament (8 bars over Dm Bb Gm A Dm F Eb A).
const std::vector<Tone>& cityTheme();
const std::vector<Tone>& towerTheme();

class Score {
  public:
    // Adds a note and gives it its own noise seed.
    Note& add(Note note);
    Note& add(Voice voice, double start, double length, float pitch, float velocity);
    // Notes of a chord on one voice, spread a little across the stereo field.
    void chordOf(Voice voice, double start, double length, std::initializer_list<float> pitches,
                 float velocity, float reverb = 0.4f, float bright = 0.4f);
    // The chord's four tones, transposed, as one held pad.
    void padChord(Voice voice, double start, double length, const Chord& c, float transpose,
                  float velocity, float bright, float attack = 0.0f, float release = 0.0f,
                  float reverb = 0.45f);
    // A melody on the grid from a beat on.
    void melody(Voice voice, const Grid& grid, double fromBeat, const std::vector<Tone>& tones,
                float velocity, float transpose = 0.0f, float echo = 0.3f, float reverb = 0.3f,
                float bright = 0.5f);
    // Steps through the chord tones up and down, a step every stepBeats.
    void arpeggio(Voice voice, const Grid& grid, double fromBeat, int steps, double stepBeats,
                  const Chord& c, float transpose, float velocity, float bright, float echo = 0.3f);
    // The chord's bass note on every step marked in a 16-step bar ('x' loud, 'o' soft).
    void bassBar(const Grid& grid, double bar, const Chord& c, std::string_view steps,
                 float velocity, float bright);
    // A drum pattern over a bar of 16 steps: 'x' loud, 'o' soft, '.' rest.
    void pattern(Voice voice, const Grid& grid, double fromBar, int bars, std::string_view steps,
                 float velocity, float pitch = 60.0f);
    // A hit: a sharp onset at exactly this time (stab, kick, crash and sub).
    void hit(double time, float root, float weight = 1.0f);
    // Clears a little room in the music just before a time (a lighter dip than
    // a hit's) so that what starts there stands out.
    void accent(double time) { ducks_.push_back({time, 0.55f}); }
    // Ends the score: drops the drum notes within guard seconds of a hit, which
    // would blur its onset, adds the hits and sorts everything by onset.
    void finish(double guard);

    void section(Section s) { sections_.push_back(s); }
    void echoTime(double from, double seconds) { echoTimes_.push_back({from, seconds}); }
    // The mix fades to silence over [from, to] and stays silent after it.
    void fadeOut(double from, double to) { fadeOut_ = {from, to}; }

    const std::vector<Note>& notes() const { return notes_; }
    const std::vector<Section>& sections() const { return sections_; }
    const std::vector<EchoTime>& echoTimes() const { return echoTimes_; }
    const std::vector<double>& hits() const { return hits_; }
    // Where the music dips to make room, and how deep (0 none .. 1 silent).
    struct Duck {
        double time;
        float depth;
    };
    const std::vector<Duck>& ducks() const { return ducks_; }
    std::array<double, 2> fadeOutSpan() const { return fadeOut_; }

  private:
    std::vector<Note> notes_;
    std::vector<Section> sections_;
    std::vector<EchoTime> echoTimes_;
    std::vector<double> hits_;
    std::vector<Note> hitNotes_;
    std::vector<Duck> ducks_;
    std::array<double, 2> fadeOut_ = {440.0, 440.0};
};

// The soundtrack, section by section, each in its own file.
void writeIntro(Score& s);     // 0 - 34: pads, a bell under each poem line
void writeTitle(Score& s);     // 34 - 57.5: the build-up into the white flash
void writeVault(Score& s);     // 57.5 - 107: drones and a slow heavy pulse
void writeCreature(Score& s);  // 107 - 156: the beat under the slide show flashes
void writeTower(Score& s);     // 156 - 210: lead melody over the tower and ghost
void writeSpheres(Score& s);   // 210 - 240.4: the full groove
void writeWater(Score& s);     // 240.4 - 287: lighter, shimmering
void writeMatrix(Score& s);    // 287 - 297: the sparse, tense interlude
void writeCity(Score& s);      // 297 - 395: the main theme
void writeCredits(Score& s);   // 395 - 440: calm outro and the last chord

Score composeSoundtrack();

}  // namespace musicgen
