#include "tools/musicgen/score.h"

#include <algorithm>
#include <cmath>

namespace musicgen {

Note& Score::add(Note note) {
    note.seed = static_cast<std::uint32_t>(notes_.size() + hitNotes_.size()) * 2654435761u + 12345u;
    notes_.push_back(note);
    return notes_.back();
}

Note& Score::add(Voice voice, double start, double length, float pitch, float velocity) {
    Note n;
    n.voice = voice;
    n.start = start;
    n.length = length;
    n.pitch = pitch;
    n.velocity = velocity;
    return add(n);
}

void Score::chordOf(Voice voice, double start, double length, std::initializer_list<float> pitches,
                    float velocity, float reverb, float bright) {
    const int count = static_cast<int>(pitches.size());
    int i = 0;
    for (float p : pitches) {
        Note n;
        n.voice = voice;
        n.start = start;
        n.length = length;
        n.pitch = p;
        n.velocity = velocity / std::sqrt(static_cast<float>(count));
        n.pan = count > 1 ? 0.7f * (2.0f * i / (count - 1) - 1.0f) : 0.0f;
        n.reverb = reverb;
        n.bright = bright;
        add(n);
        ++i;
    }
}

void Score::padChord(Voice voice, double start, double length, const Chord& c, float transpose,
                     float velocity, float bright, float attack, float release, float reverb) {
    for (int i = 0; i < 4; ++i) {
        Note n;
        n.voice = voice;
        n.start = start;
        n.length = length;
        n.pitch = c.tones[i] + transpose;
        n.velocity = velocity * 0.5f;
        n.pan = -0.6f + 0.4f * static_cast<float>(i);
        n.reverb = reverb;
        n.bright = bright;
        n.attack = attack;
        n.release = release;
        add(n);
    }
}

void Score::melody(Voice voice, const Grid& grid, double fromBeat, const std::vector<Tone>& tones,
                   float velocity, float transpose, float echo, float reverb, float bright) {
    for (const Tone& t : tones) {
        Note n;
        n.voice = voice;
        n.start = grid.at(fromBeat + t.beat);
        n.length = t.beats * grid.beat * 0.92;
        n.pitch = t.pitch + transpose;
        // Downbeats a little stronger, as a player would.
        n.velocity = velocity * (std::fmod(t.beat, 4.0) == 0.0 ? 1.0f : 0.85f);
        n.echo = echo;
        n.reverb = reverb;
        n.bright = bright;
        add(n);
    }
}

void Score::arpeggio(Voice voice, const Grid& grid, double fromBeat, int steps, double stepBeats,
                     const Chord& c, float transpose, float velocity, float bright, float echo) {
    static constexpr int kOrder[8] = {0, 1, 2, 3, 4, 3, 2, 1};
    for (int k = 0; k < steps; ++k) {
        const int i = kOrder[k % 8];
        Note n;
        n.voice = voice;
        n.start = grid.at(fromBeat + k * stepBeats);
        n.length = stepBeats * grid.beat * 0.8;
        n.pitch = (i == 4 ? c.tones[0] + 12.0f : c.tones[i]) + transpose;
        n.velocity = velocity * (k % 4 == 0 ? 1.0f : 0.75f);
        n.pan = (k % 2 == 0 ? -0.35f : 0.35f);
        n.reverb = 0.25f;
        n.echo = echo;
        n.bright = bright;
        add(n);
    }
}

void Score::bassBar(const Grid& grid, double bar, const Chord& c, std::string_view steps,
                    float velocity, float bright) {
    const double step = grid.beat * 4.0 / static_cast<double>(steps.size());
    for (std::size_t k = 0; k < steps.size(); ++k) {
        if (steps[k] != 'x' && steps[k] != 'o') continue;
        Note n;
        n.voice = Voice::Bass;
        n.start = grid.bars(bar) + step * static_cast<double>(k);
        n.length = step * 0.8;
        n.pitch = c.bass;
        n.velocity = steps[k] == 'x' ? velocity : velocity * 0.7f;
        n.reverb = 0.03f;
        n.bright = bright;
        add(n);
    }
}

void Score::pattern(Voice voice, const Grid& grid, double fromBar, int bars, std::string_view steps,
                    float velocity, float pitch) {
    const double step = grid.beat * 4.0 / static_cast<double>(steps.size());
    for (int bar = 0; bar < bars; ++bar) {
        const double barStart = grid.bars(fromBar + bar);
        for (std::size_t k = 0; k < steps.size(); ++k) {
            const char c = steps[k];
            if (c != 'x' && c != 'o' && c != 'O') continue;
            Note n;
            n.voice = voice;
            n.start = barStart + step * static_cast<double>(k);
            n.length = (voice == Voice::Hat && c == 'O') ? 0.3 : 0.05;
            n.pitch = pitch;
            n.velocity = c == 'x' ? velocity : velocity * 0.55f;
            n.reverb = voice == Voice::Kick ? 0.05f : 0.15f;
            n.pan = voice == Voice::Hat ? 0.25f : 0.0f;
            n.bright = 0.5f;
            add(n);
        }
    }
}

void Score::hit(double time, float root, float weight) {
    hits_.push_back(time);
    ducks_.push_back({time, 0.65f});
    auto put = [&](Voice v, float pitch, float velocity, float reverb) {
        Note n;
        n.voice = v;
        n.start = time;
        n.length = 0.1;
        n.pitch = pitch;
        n.velocity = velocity * weight;
        n.reverb = reverb;
        n.bright = 0.8f;
        n.seed = static_cast<std::uint32_t>(hitNotes_.size()) * 40503u + 777u;
        n.hit = true;
        hitNotes_.push_back(n);
    };
    put(Voice::Stab, root, 0.9f, 0.45f);
    put(Voice::Kick, 60.0f, 1.0f, 0.1f);
    put(Voice::Crash, 60.0f, 0.55f, 0.3f);
    put(Voice::Boom, 30.0f, 0.6f, 0.2f);
}

void Score::finish(double guard) {
    auto isDrum = [](Voice v) {
        return v == Voice::Kick || v == Voice::Snare || v == Voice::Clap || v == Voice::Hat ||
               v == Voice::Tom || v == Voice::Crash;
    };
    std::erase_if(notes_, [&](const Note& n) {
        if (!isDrum(n.voice)) return false;
        return std::any_of(hits_.begin(), hits_.end(),
                           [&](double h) { return std::abs(n.start - h) < guard; });
    });
    notes_.insert(notes_.end(), hitNotes_.begin(), hitNotes_.end());
    hitNotes_.clear();
    std::stable_sort(notes_.begin(), notes_.end(),
                     [](const Note& a, const Note& b) { return a.start < b.start; });
    std::sort(hits_.begin(), hits_.end());
    std::stable_sort(echoTimes_.begin(), echoTimes_.end(),
                     [](const EchoTime& a, const EchoTime& b) { return a.from < b.from; });
}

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
