/*
 * Builds the score from musical building blocks that turn beats and bars into notes in seconds.
 * Ordinary notes gather in notes_, while strikes wait in hitNotes_ and leave their onsets in hits_
 * or ducks_ where they need room. finish then thins and loosens the ordinary notes, merges the
 * strikes in untouched and sorts it all. composeSoundtrack runs the section writers and calls
 * finish once, at the end.
 */
#include "tools/musicgen/score.h"

#include <algorithm>
#include <cmath>

#include "tools/musicgen/rng.h"

namespace musicgen {

// The reference lets the caller adjust the new note, but holds only until the next add, which may
// move the vector's storage.
Note& Score::add(Voice voice, double start, double length, int pitch, float velocity) {
    Note n;
    n.voice = voice;
    n.start = start;
    n.length = length;
    n.pitch = pitch;
    n.velocity = velocity;
    notes_.push_back(n);
    return notes_.back();
}

void Score::chord(Voice voice, double start, double length, const Chord& c, int transpose,
                  float velocity) {
    for (int tone : c.tones)
        add(voice, start, length, tone + transpose, velocity);
}

void Score::melody(Voice voice, const Grid& grid, double fromBeat, const std::vector<Tone>& tones,
                   float velocity, int transpose) {
    // Tones are held for 92 % of their written length, which leaves a small gap before the next.
    // The downbeat is judged by the tone's own beat, not by fromBeat, so a melody starting off the
    // bar keeps its inner accents.
    for (const Tone& t : tones) {
        // Downbeats a little stronger, as a player would.
        add(voice, grid.at(fromBeat + t.beat), t.beats * grid.beat * 0.92, t.pitch + transpose,
            velocity * (std::fmod(t.beat, 4.0) == 0.0 ? 1.0f : 0.85f));
    }
}

void Score::held(Voice voice, const Grid& grid, int fromBar, const std::vector<Chord>& bars,
                 int transpose, float velocity) {
    // The bass counts too, although only the tones are played: a change of bass alone strikes the
    // chord again.
    auto same = [](const Chord& a, const Chord& b) {
        return a.bass == b.bass && a.tones == b.tones;
    };
    // Dm Dm Bb becomes one chord of two bars and one of one. The end lies at least one bar past k,
    // so the loop always moves on.
    for (std::size_t k = 0; k < bars.size();) {
        std::size_t end = k + 1;
        while (end < bars.size() && same(bars[end], bars[k]))
            ++end;
        const int bar = fromBar + static_cast<int>(k);
        chord(voice, grid.bars(bar), grid.bars(fromBar + static_cast<int>(end)) - grid.bars(bar),
              bars[k], transpose, velocity);
        k = end;
    }
}

void Score::arpeggio(Voice voice, const Grid& grid, double fromBeat, int steps, double stepBeats,
                     const Chord& c, int transpose, float velocity) {
    // Index 4 is no chord tone but the lowest one an octave up, handled apart below because tones
    // has only four entries. The figure repeats after 8 steps, the accent after 4.
    static constexpr int kOrder[8] = {0, 1, 2, 3, 4, 3, 2, 1};
    for (int k = 0; k < steps; ++k) {
        const int i = kOrder[k % 8];
        add(voice, grid.at(fromBeat + k * stepBeats), stepBeats * grid.beat * 0.8,
            (i == 4 ? c.tones[0] + 12 : c.tones[i]) + transpose,
            velocity * (k % 4 == 0 ? 1.0f : 0.75f));
    }
}

void Score::bassBar(const Grid& grid, double bar, const Chord& c, std::string_view steps,
                    float velocity) {
    // The bar is divided by the length of the string: 16 characters at 0.5 s a beat give steps of
    // 0.125 s. An empty string adds nothing, as the loop does not run.
    const double step = grid.beat * 4.0 / static_cast<double>(steps.size());
    for (std::size_t k = 0; k < steps.size(); ++k) {
        if (steps[k] != 'x' && steps[k] != 'o') continue;
        add(Voice::Contrabass, grid.bars(bar) + step * static_cast<double>(k), step * 0.8, c.bass,
            steps[k] == 'x' ? velocity : velocity * 0.7f);
    }
}

void Score::pattern(Voice voice, const Grid& grid, double fromBar, int bars, std::string_view steps,
                    float velocity, int pitch) {
    // As in bassBar, the string's length sets the step. The note lengths below are in seconds and
    // do not follow the tempo.
    const double step = grid.beat * 4.0 / static_cast<double>(steps.size());
    for (int bar = 0; bar < bars; ++bar) {
        const double barStart = grid.bars(fromBar + bar);
        for (std::size_t k = 0; k < steps.size(); ++k) {
            const char c = steps[k];
            if (c != 'x' && c != 'o' && c != 'O') continue;
            add(voice, barStart + step * static_cast<double>(k), c == 'O' ? 0.3 : 0.05, pitch,
                c == 'x' ? velocity : velocity * 0.55f);
        }
    }
}

// Goes to hitNotes_ rather than notes_, which keeps it out of the thinning and the random shifts
// in finish. The velocity is capped because a weight may exceed 1.
void Score::strike(double time, Voice voice, int pitch, float velocity, double length) {
    Note n;
    n.voice = voice;
    n.start = time;
    n.length = length;
    n.pitch = pitch;
    n.velocity = std::min(1.0f, velocity);
    n.hit = true;
    hitNotes_.push_back(n);
}

void Score::hit(double time, int root, float weight) {
    // Only here is hits_ filled, so tolls and strokes clear no drums around them.
    hits_.push_back(time);
    ducks_.push_back({time, kHitDuck});
    // The Dm chord gives root 50: orchestra hits at 50 and 62, timpani at 38, taiko at 36.
    strike(time, Voice::OrchestraHit, root, weight, 0.4);
    strike(time, Voice::OrchestraHit, root + 12, 0.9f * weight, 0.4);
    strike(time, Voice::Timpani, root - 12, weight, 0.5);
    strike(time, Voice::Taiko, root - 14, 0.8f * weight, 0.5);
    strike(time, Voice::Crash, 60, 0.5f * weight, 0.1);
}

void Score::toll(double time, int pitch, float weight) {
    accent(time);
    strike(time, Voice::Bells, pitch, weight, 3.0);
    strike(time, Voice::Bells, pitch - 12, 0.8f * weight, 3.0);
    // Folds the pitch into the octave from 36 to 47, for pitches of 36 and up: 74 becomes 38.
    strike(time, Voice::Timpani, 36 + (pitch - 36) % 12, 0.8f * weight, 1.0);
}

void Score::stroke(double time, int root, float weight) {
    accent(time);
    strike(time, Voice::Timpani, root, weight, 1.5);
    strike(time, Voice::Taiko, root - 2, 0.6f * weight, 1.0);
    strike(time, Voice::Contrabass, root - 12, 0.8f * weight, 2.0);
}

void Score::diminuendo(Voice voice, double from, double to, double db, float level) {
    constexpr double kStep = 0.02;
    // At least one step, so even an empty or very short span writes its start and end levels and
    // the division below is defined.
    const int steps = std::max(1, static_cast<int>((to - from) / kStep));
    for (int k = 0; k <= steps; ++k) {
        const double u = static_cast<double>(k) / steps;
        // The expression controller scales the level by (value / 127) ^ 2 in amplitude.
        expressions_.push_back({from + u * (to - from), voice,
                                level * static_cast<float>(std::pow(10.0, -db * u / 40.0))});
    }
}

void Score::swell(Voice voice, double from, double to, float fromLevel, float toLevel) {
    constexpr double kStep = 0.02;
    const int steps = std::max(1, static_cast<int>((to - from) / kStep));
    // Linear in the controller, not in loudness: by the square law noted in diminuendo, halfway
    // from 0 to 1 sounds at a quarter of the amplitude.
    for (int k = 0; k <= steps; ++k) {
        const double u = static_cast<double>(k) / steps;
        expressions_.push_back({from + u * (to - from), voice,
                                fromLevel + (toLevel - fromLevel) * static_cast<float>(u)});
    }
}

// Meant to run once, after the last note: a second call would find the strikes among notes_ and
// shift them too.
void Score::finish(double guard) {
    // Timpani and taiko are not counted, so they stay even next to a hit.
    auto isDrum = [](Voice v) {
        return v == Voice::Kick || v == Voice::Snare || v == Voice::Clap || v == Voice::Hat ||
               v == Voice::Tom || v == Voice::Crash;
    };
    constexpr double kCrashBefore = 2.0, kDrumsBefore = 0.45;
    // Comes before the shifts, to measure from written onsets, and before the strikes join, whose
    // own crashes would go too. With a guard of 0.09 and a hit at 10 s, a kick at 9.6 or 10.05
    // goes and one at 9.5 stays, while a crash goes from just after 8 s on.
    std::erase_if(notes_, [&](const Note& n) {
        if (!isDrum(n.voice)) return false;
        return std::any_of(hits_.begin(), hits_.end(), [&](double h) {
            return std::abs(n.start - h) < guard || (n.start < h && n.start > h - kDrumsBefore) ||
                   (n.voice == Voice::Crash && n.start < h && n.start > h - kCrashBefore);
        });
    });
    // The fixed seed repeats the same numbers, but they are dealt out in the order the notes were
    // added, so adding or removing one note changes the shifts of all after it.
    Rng rng(29);
    for (Note& n : notes_) {
        const double late = 0.003 + 0.007 * rng.uniform();
        // Each note moves early or late with equal chance; the limit keeps the very first ones
        // from starting before 0.
        n.start = std::max(0.0, n.start + (rng.uniform() < 0.5 ? -late : late));
        n.velocity = std::clamp(n.velocity * (1.0f + 0.08f * rng.bipolar()), 0.05f, 1.0f);
    }
    notes_.insert(notes_.end(), hitNotes_.begin(), hitNotes_.end());
    hitNotes_.clear();
    // Stable, so notes with equal onsets keep the order they had and the result stays repeatable.
    std::stable_sort(notes_.begin(), notes_.end(),
                     [](const Note& a, const Note& b) { return a.start < b.start; });
    std::stable_sort(expressions_.begin(), expressions_.end(),
                     [](const Expression& a, const Expression& b) { return a.time < b.time; });
    std::sort(hits_.begin(), hits_.end());
}

// Each row is one bar of four beats, and the tones follow on without gaps over 32 beats. The list
// is built on the first call and shared after that.
const std::vector<Tone>& cityTheme() {
    static const std::vector<Tone> theme = {
        {74, 0, 1.5},  {72, 1.5, 0.5},  {74, 2, 0.5},  {77, 2.5, 1},  {76, 3.5, 0.5},   // Dm
        {74, 4, 1.5},  {70, 5.5, 0.5},  {72, 6, 1},    {74, 7, 1},                      // Bb
        {72, 8, 1.5},  {69, 9.5, 0.5},  {72, 10, 0.5}, {77, 10.5, 1}, {76, 11.5, 0.5},  // F
        {76, 12, 2},   {72, 14, 1},     {67, 15, 1},                                    // C
        {74, 16, 1.5}, {72, 17.5, 0.5}, {74, 18, 0.5}, {77, 18.5, 1}, {79, 19.5, 0.5},  // Dm
        {81, 20, 1.5}, {79, 21.5, 0.5}, {77, 22, 1},   {74, 23, 1},                     // Bb
        {76, 24, 1.5}, {77, 25.5, 0.5}, {79, 26, 1},   {76, 27, 1},                     // C
        {73, 28, 2},   {76, 30, 1},     {69, 31, 1},                                    // A
    };
    return theme;
}

const std::vector<Tone>& towerTheme() {
    static const std::vector<Tone> theme = {
        {69, 0, 1},    {74, 1, 2},      {72, 3, 0.5},    {70, 3.5, 0.5},  // Dm
        {69, 4, 3},    {65, 7, 1},                                        // Bb
        {67, 8, 1},    {70, 9, 1.5},    {69, 10.5, 0.5}, {67, 11, 1},     // Gm
        {64, 12, 2},   {61, 14, 1},     {64, 15, 1},                      // A
        {62, 16, 1},   {65, 17, 1},     {69, 18, 2},                      // Dm
        {72, 20, 1.5}, {70, 21.5, 0.5}, {69, 22, 2},                      // F
        {70, 24, 1},   {67, 25, 1},     {63, 26, 2},                      // Eb
        {64, 28, 2},   {61, 30, 1},     {57, 31, 1},                      // A
    };
    return theme;
}

// The order of the writers also decides which random numbers each note receives in finish, so
// swapping two of them alters the playing slightly.
Score composeSoundtrack() {
    Score s;
    writeIntro(s);
    writeTitle(s);
    writeVault(s);
    writeCreature(s);
    writeTower(s);
    writeSpheres(s);
    writeWater(s);
    writeMatrix(s);
    writeCity(s);
    writeCredits(s);
    s.finish(0.09);
    return s;
}

}  // namespace musicgen
