#include "tools/musicgen/synth.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>

#include "tools/musicgen/constants.h"
#include "tools/musicgen/instruments.h"

namespace musicgen {
namespace {

// How long the last note of a part may ring on (bells and the hall).
constexpr double kTailSeconds = 7.0;

enum class Kind { Off, Control, On };  // the order of events that share a frame

struct Event {
    std::size_t frame;
    Kind kind;
    int channel, key, value;
};

int midiVelocity(float velocity) {
    // The square root keeps soft notes audible: the SoundFonts fall off steeply
    // below a velocity of about 40.
    const int v =
        static_cast<int>(std::lround(127.0 * std::sqrt(std::clamp(velocity, 0.0f, 1.0f))));
    return std::clamp(v, 1, 127);
}

// Note-on and note-off events; a note that a later one on the same key and
// channel interrupts ends where the later one starts, so that no note-off
// silences the later note.
std::vector<Event> eventsOf(const Part& part) {
    std::map<std::pair<int, int>, std::vector<const Note*>> byKey;
    for (const Note& n : part.notes)
        byKey[{instrumentOf(n.voice).channel, keyOf(n)}].push_back(&n);
    std::vector<Event> events;
    for (auto& [where, notes] : byKey) {
        std::stable_sort(notes.begin(), notes.end(),
                         [](const Note* a, const Note* b) { return a->start < b->start; });
        for (std::size_t i = 0; i < notes.size(); ++i) {
            const Note& n = *notes[i];
            const std::size_t on = frameAt(n.start);
            std::size_t off = std::max(on + 1, frameAt(n.start + n.length));
            if (i + 1 < notes.size()) off = std::min(off, frameAt(notes[i + 1]->start));
            events.push_back({on, Kind::On, where.first, where.second, midiVelocity(n.velocity)});
            events.push_back({off, Kind::Off, where.first, where.second, 0});
        }
    }
    for (const Expression& e : part.expressions) {
        const int value = static_cast<int>(std::lround(127.0f * std::clamp(e.level, 0.0f, 1.0f)));
        events.push_back(
            {frameAt(e.time), Kind::Control, instrumentOf(e.voice).channel, 11, value});
    }
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.frame != b.frame ? a.frame < b.frame : a.kind < b.kind;
    });
    return events;
}

struct Settings {
    fluid_settings_t* settings = new_fluid_settings();
    ~Settings() { delete_fluid_settings(settings); }
};
struct Synth {
    fluid_synth_t* synth;
    ~Synth() { delete_fluid_synth(synth); }
};

void configure(fluid_settings_t* s) {
    fluid_settings_setnum(s, "synth.sample-rate", kSampleRate);
    fluid_settings_setint(s, "synth.polyphony", 256);
    fluid_settings_setint(s, "synth.cpu-cores", 1);
    fluid_settings_setint(s, "synth.lock-memory", 0);
    fluid_settings_setint(s, "synth.dynamic-sample-loading", 1);
    fluid_settings_setint(s, "synth.verbose", 0);
    fluid_settings_setnum(s, "synth.gain", 0.3);
    fluid_settings_setint(s, "synth.chorus.active", 0);
    fluid_settings_setint(s, "synth.reverb.active", 1);
    fluid_settings_setnum(s, "synth.reverb.room-size", 0.8);
    fluid_settings_setnum(s, "synth.reverb.damp", 0.3);
    fluid_settings_setnum(s, "synth.reverb.width", 0.9);
    fluid_settings_setnum(s, "synth.reverb.level", 0.7);
}

void setUpChannels(fluid_synth_t* synth, int font) {
    for (int v = 0; v <= static_cast<int>(Voice::Kick); ++v) {
        const Instrument& in = instrumentOf(static_cast<Voice>(v));
        if (fluid_synth_program_select(synth, in.channel, font, in.bank, in.program) != FLUID_OK)
            throw std::runtime_error("the SoundFont has no program " + std::to_string(in.program) +
                                     " in bank " + std::to_string(in.bank));
        fluid_synth_cc(synth, in.channel, 7, in.volume);
        fluid_synth_cc(synth, in.channel, 10, in.pan);
        fluid_synth_cc(synth, in.channel, 91, in.reverb);
        fluid_synth_cc(synth, in.channel, 93, 0);
        fluid_synth_cc(synth, in.channel, 11, 127);
    }
}

}  // namespace

void prepareSynthesisers() {
    // The library warns about its own default modulators at every new
    // synthesiser; errors still reach the terminal.
    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
    fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
    // The first synthesiser made fills the library's shared tables
    // (interpolation coefficients among them), and a second thread that
    // makes one meanwhile does not wait for them: it plays its first notes
    // with tables half filled, so the same score gave other samples on a
    // busy machine. One made and dropped here fills them before any thread
    // starts.
    Settings settings;
    configure(settings.settings);
    Synth s{new_fluid_synth(settings.settings)};
    if (!s.synth) throw std::runtime_error("the synthesiser could not be created");
}

RenderedPart renderPart(const Part& part, const std::string& soundFont) {
    RenderedPart out;
    const std::vector<Event> events = eventsOf(part);
    if (events.empty()) return out;

    Settings settings;
    configure(settings.settings);
    Synth s{new_fluid_synth(settings.settings)};
    if (!s.synth) throw std::runtime_error("the synthesiser could not be created");
    fluid_synth_set_interp_method(s.synth, -1, FLUID_INTERP_4THORDER);
    const int font = fluid_synth_sfload(s.synth, soundFont.c_str(), 0);
    if (font == FLUID_FAILED) throw std::runtime_error("Can't load SoundFont [" + soundFont + "]");
    setUpChannels(s.synth, font);

    out.first = std::min(events.front().frame, kSongFrames);
    const std::size_t last = std::min(kSongFrames, events.back().frame + frameAt(kTailSeconds));
    out.left.assign(last - out.first, 0.0f);
    out.right.assign(last - out.first, 0.0f);
    std::size_t cursor = out.first;
    auto renderTo = [&](std::size_t frame) {
        frame = std::min(frame, last);
        if (frame <= cursor) return;
        const auto at = static_cast<int>(cursor - out.first);
        fluid_synth_write_float(s.synth, static_cast<int>(frame - cursor), out.left.data(), at, 1,
                                out.right.data(), at, 1);
        cursor = frame;
    };
    for (const Event& e : events) {
        renderTo(e.frame);
        switch (e.kind) {
            case Kind::On:
                fluid_synth_noteon(s.synth, e.channel, e.key, e.value);
                break;
            case Kind::Off:
                fluid_synth_noteoff(s.synth, e.channel, e.key);
                break;
            case Kind::Control:
                fluid_synth_cc(s.synth, e.channel, e.key, e.value);
                break;
        }
    }
    renderTo(last);
    return out;
}

}  // namespace musicgen
