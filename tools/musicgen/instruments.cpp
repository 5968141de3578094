/*
 * Maps the score's voices to MIDI channels, programs and keys. instrumentOf picks a row of a fixed
 * table by the voice's enum value, and keyOf picks the key to strike. The two must agree: voices
 * that share the drum kit row are told apart by key alone, while the others play their written
 * pitch.
 */
#include "tools/musicgen/instruments.h"

#include <array>

namespace musicgen {
namespace {

// General MIDI programs, counted from 0.
enum Program {
    // Lists that count programs from 1 show each of these one higher, harpsichord as 7.
    kHarpsichord = 6,
    kCelesta = 8,
    kTubularBells = 14,
    kChurchOrgan = 19,
    kViolin = 40,
    kContrabass = 43,
    kTremoloStrings = 44,
    kOrchestralHarp = 46,
    kTimpani = 47,
    kStringEnsemble = 48,
    kChoirAahs = 52,
    kOrchestraHit = 55,
    kTaiko = 116,
};

// The melodic rows below skip channel 9, which General MIDI reserves for percussion when channels
// count from 0.
constexpr int kMelodicBank = 0, kDrumBank = 128, kStandardKit = 0;

//                                channel bank program          volume pan reverb
constexpr std::array<Instrument, 14> kInstruments = {{
    {0, kMelodicBank, kStringEnsemble, 100, 76, 80},       // Strings
    {1, kMelodicBank, kChoirAahs, 96, 50, 90},             // Choir
    {2, kMelodicBank, kChurchOrgan, 80, 64, 90},           // Organ
    {3, kMelodicBank, kTubularBells, 92, 70, 100},         // Bells
    {4, kMelodicBank, kHarpsichord, 92, 56, 70},           // Harpsichord
    {5, kMelodicBank, kCelesta, 100, 84, 100},             // Celesta
    {6, kMelodicBank, kOrchestralHarp, 104, 40, 70},       // Harp
    {7, kMelodicBank, kContrabass, 84, 64, 10},            // Contrabass
    {8, kMelodicBank, kViolin, 104, 68, 80},               // Violin
    {10, kMelodicBank, kTremoloStrings, 96, 64, 80},       // TremoloStrings
    {11, kMelodicBank, kTimpani, 104, 64, 30},             // Timpani
    {12, kMelodicBank, kOrchestraHit, 110, 64, 60},        // OrchestraHit
    {13, kMelodicBank, kTaiko, 96, 64, 20},                // Taiko
    {kDrumChannel, kDrumBank, kStandardKit, 100, 64, 30},  // the drum kit
}};

// Keys of the standard kit.
constexpr int kBassDrum = 36, kSnare = 38, kHandClap = 39, kClosedHat = 42, kOpenHat = 46,
              kCrash = 49;

}  // namespace

const Instrument& instrumentOf(Voice voice) {
    const auto index = static_cast<std::size_t>(voice);
    // Rows must follow the order of the Voice enum, with the kit last. Value 12 gets the Taiko
    // row; 13 and above share the kit row.
    return kInstruments[index < kInstruments.size() - 1 ? index : kInstruments.size() - 1];
}

int keyOf(const Note& note) {
    switch (note.voice) {
        case Voice::Kick:
            return kBassDrum;
        case Voice::Snare:
            return kSnare;
        case Voice::Clap:
            return kHandClap;
        case Voice::Hat:
            // The written length chooses the sound: 0.25 gives an open hat, 0.1 a closed one.
            return note.length > 0.2 ? kOpenHat : kClosedHat;
        case Voice::Crash:
            return kCrash;
        default:
            // Taiko lands here too, so its pitch matters although the harmony check leaves it out.
            return note.pitch;
    }
}

}  // namespace musicgen
