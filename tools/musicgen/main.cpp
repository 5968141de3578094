// musicgen: composes the demo's soundtrack, plays it through a General MIDI
// SoundFont and writes it as an MP3.
//
//   musicgen OUT.mp3 [--soundfont FILE] [--threads N] [--times] [--levels] [--report] [--clashes]
//            [--wav FILE] [--waveform FILE.png] [--spectrogram FILE.png]
//            [--from S] [--to S] [--width PX]
//
// The output is the same, byte for byte, at every run: the score is code,
// each part plays on its own synthesiser from silence, one part after
// another, and the parts are summed in a fixed order. `--threads N` plays
// N parts at once, faster, but synthesisers playing at the same time in
// one process were seen to change each other's samples now and then (one
// run in six on a busy machine), so the soundtrack is built on one thread.

#include <algorithm>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tools/musicgen/analysis.h"
#include "tools/musicgen/constants.h"
#include "tools/musicgen/cues.h"
#include "tools/musicgen/harmony.h"
#include "tools/musicgen/master.h"
#include "tools/musicgen/meter.h"
#include "tools/musicgen/mixer.h"
#include "tools/musicgen/mp3_encoder.h"
#include "tools/musicgen/pictures.h"
#include "tools/musicgen/score.h"

namespace {

using musicgen::kSampleRate;
using musicgen::kSongFrames;

struct Options {
    std::string out, wav, waveform, spectrogram;
    std::string soundFont = QM_SOUNDFONT;
    unsigned threads = 1;
    musicgen::View view;
    bool times = false, levels = false, report = false, clashes = false;
};

double since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void writeFile(const std::string& path, const void* data, std::size_t size) {
    std::ofstream file(path, std::ios::binary);
    file.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!file) throw std::runtime_error("Can't write file [" + path + "]");
}

void writeWav(const std::string& path, const musicgen::StereoBuffer& mix) {
    std::vector<unsigned char> bytes(44 + kSongFrames * 4);
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    std::memcpy(&bytes[0], "RIFF", 4);
    put32(4, static_cast<std::uint32_t>(bytes.size() - 8));
    std::memcpy(&bytes[8], "WAVEfmt ", 8);
    put32(16, 16);
    put32(20, 1 | (2 << 16));
    put32(24, kSampleRate);
    put32(28, kSampleRate * 4);
    put32(32, 4 | (16 << 16));
    std::memcpy(&bytes[36], "data", 4);
    put32(40, static_cast<std::uint32_t>(kSongFrames * 4));
    for (std::size_t i = 0; i < kSongFrames; ++i) {
        const float s[2] = {mix.left[i], mix.right[i]};
        for (int c = 0; c < 2; ++c) {
            const auto v = static_cast<std::int16_t>(std::lround(s[c] * 32767.0f));
            bytes[44 + i * 4 + c * 2] = static_cast<unsigned char>(v & 0xff);
            bytes[44 + i * 4 + c * 2 + 1] = static_cast<unsigned char>((v >> 8) & 0xff);
        }
    }
    writeFile(path, bytes.data(), bytes.size());
}

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw std::runtime_error("option " + a + " needs a value");
            return argv[++i];
        };
        if (a == "--times")
            o.times = true;
        else if (a == "--levels")
            o.levels = true;
        else if (a == "--report")
            o.report = true;
        else if (a == "--clashes")
            o.clashes = true;
        else if (a == "--soundfont")
            o.soundFont = value();
        else if (a == "--threads")
            o.threads = static_cast<unsigned>(std::max(1, std::stoi(value())));
        else if (a == "--wav")
            o.wav = value();
        else if (a == "--waveform")
            o.waveform = value();
        else if (a == "--spectrogram")
            o.spectrogram = value();
        else if (a == "--from")
            o.view.from = std::stod(value());
        else if (a == "--to")
            o.view.to = std::stod(value());
        else if (a == "--width")
            o.view.width = std::stoi(value());
        else if (!a.empty() && a[0] != '-' && o.out.empty())
            o.out = a;
        else
            throw std::runtime_error("unknown argument " + a);
    }
    if (o.view.from < 0.0 || o.view.to > musicgen::kSongSeconds || o.view.to <= o.view.from ||
        o.view.width < 16) {
        throw std::runtime_error("bad picture range or width");
    }
    return o;
}

// Every held clash of the score, with whether the score means it.
void printClashes(const musicgen::Score& score) {
    using namespace musicgen;
    for (const Clash& c : heldClashes(score)) {
        const bool meant =
            std::any_of(score.meantClashes().begin(), score.meantClashes().end(),
                        [&](const Score::Span& m) { return c.from >= m.from && c.to <= m.to; });
        std::printf("%8.2f - %8.2f s  voice %d pitch %d against voice %d pitch %d%s\n", c.from,
                    c.to, static_cast<int>(c.a), c.pitchA, static_cast<int>(c.b), c.pitchB,
                    meant ? "  (meant)" : "");
    }
}

// The figures of the finished mix: for the whole, loudness, its range and
// the true peak; per scene, its loudness and range against its designed
// level, the contrast of each flash over the groove before it (the loudest
// 50 ms of the 3 s before, less the tail of an earlier hit), the water's
// weakest flash over its loudest greeting chime clear of a hit's tail, the held
// clashes not meant, the top and the bottom against pink, the low end's
// stereo correlation, the longest exact silence and the likeness to the intro.
void printReport(const musicgen::StereoBuffer& mix, const musicgen::Score& score) {
    using namespace musicgen;
    const StereoView whole{mix.left.data(), mix.right.data(), kSongFrames};
    std::size_t clipped = 0;
    for (const auto* channel : {&mix.left, &mix.right})
        for (float v : *channel)
            clipped += std::abs(v) >= 1.0f ? 1 : 0;
    std::printf(
        "whole: %.1f LUFS, LRA %.1f LU, true peak %.1f dBTP, %zu clipped samples, "
        "longest exact silence %.2f s, last chord falls at most %.1f dB/s\n",
        loudness(whole, 0, kSongFrames), loudnessRange(whole, 0, kSongFrames), truePeakDb(whole),
        clipped, static_cast<double>(longestZeroRun(whole, 0, kSongFrames)) / kSampleRate,
        steepestFallDbPerSecond(whole, frameAt(cue::creditsClosingPicture)));

    // Where the picture is black: the music carries it, quietly.
    for (const auto& [from, to] : {std::pair{cue::vaultBlack + 0.2, cue::vaultEnd},
                                   std::pair{cue::waterLastPicture, cue::waterEnd},
                                   std::pair{cue::creditsGone, cue::creditsClosingPicture}}) {
        std::printf("black %.1f - %.1f s: %.1f LUFS\n", from, to,
                    loudness(whole, frameAt(from), frameAt(to)));
    }
    const std::vector<double> blocks = kWeightedBlocks(whole);
    const std::vector<double> flashes = flashCues();
    const std::vector<Clash> clashes = heldClashes(score);
    const auto& sections = score.sections();
    const std::size_t hop = kSampleRate / 2;
    const Chroma intro = meanChroma(
        chromaFrames(whole, frameAt(sections.front().start), frameAt(sections.front().end), hop));
    // The designed levels are relative: the master brings the whole to its loudness.
    double designedMean = 0.0, measuredMean = 0.0;
    std::vector<double> bodies;
    for (const Section& s : sections) {
        bodies.push_back(loudness(whole, frameAt(s.bodyStart), frameAt(s.bodyEnd)));
        designedMean += s.loudnessDb / static_cast<double>(sections.size());
        measuredMean += bodies.back() / static_cast<double>(sections.size());
    }
    std::printf(
        "scene       LUFS   LRA  body (designed)  clash  8k/pink 62/pink  lowcorr  "
        "silence  chroma~intro\n");
    for (std::size_t k = 0; k < sections.size(); ++k) {
        const Section& s = sections[k];
        const std::size_t a = frameAt(s.start), b = std::min(frameAt(s.end), kSongFrames);
        const StereoView part{mix.left.data() + a, mix.right.data() + a, b - a};
        const auto pink = pinkDistanceDb(octaveShares(part));
        std::printf(
            "  %-9s %5.1f %5.1f  %5.1f (%5.1f)  %5.1f %%  %+6.1f  %+6.1f    %5.2f  %6.2f s  "
            "%5.2f\n",
            std::string(s.name).c_str(), loudness(whole, a, b), loudnessRange(whole, a, b),
            bodies[k] - measuredMean, s.loudnessDb - designedMean,
            100.0 * clashShare(clashes, s.start, s.end, score.meantClashes()), pink[8], pink[1],
            lowBandCorrelation(whole, a, b),
            static_cast<double>(longestZeroRun(whole, a, b)) / kSampleRate,
            cosine(intro, meanChroma(chromaFrames(whole, a, b, hop))));
        std::string line;
        for (std::size_t f = 0; f < flashes.size(); ++f) {
            const double t = flashes[f];
            if (t < s.start || t >= s.end) continue;
            const double contrast = hitContrast(blocks, t, f > 0 ? flashes[f - 1] : -10.0);
            char item[32];
            std::snprintf(item, sizeof item, " %.1f:%+.1f", t, contrast);
            line += item;
        }
        if (!line.empty()) std::printf("      flash over groove (LU):%s\n", line.c_str());
        if (s.name == "water") {
            double chime = -200.0;
            for (double g : chimesClearOfFlashes(kHitTail))
                chime = std::max(chime, loudest50ms(blocks, g - 0.01, g + 0.1));
            double flash = 200.0;
            for (double t : cue::waterFlashes)
                flash = std::min(flash, loudest50ms(blocks, t - 0.01, t + 0.1));
            std::printf("      weakest flash over loudest chime: %+.1f LU\n", flash - chime);
        }
        if (s.name == "city") {
            std::printf("      near copies (chroma cosine > 0.99, 4 s apart): %.0f %%\n",
                        100.0 * nearCopyShare(chromaFrames(whole, a, b, hop), 0.99, 8));
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const Options o = parse(argc, argv);
        const auto t0 = std::chrono::steady_clock::now();
        const musicgen::Score score = musicgen::composeSoundtrack();
        if (o.clashes) {
            printClashes(score);
            if (o.out.empty() && !o.report && o.wav.empty()) return 0;
        }
        musicgen::StereoBuffer mix = musicgen::mixScore(score, o.soundFont, o.threads);
        const double render = since(t0);
        const auto t1 = std::chrono::steady_clock::now();
        const auto levels = musicgen::masterMix(mix, score);
        const double master = since(t1);

        double encode = 0.0;
        if (!o.out.empty()) {
            const auto t2 = std::chrono::steady_clock::now();
            const auto mp3 = musicgen::encodeMp3(mix.left.data(), mix.right.data(), kSongFrames, 2);
            writeFile(o.out, mp3.data(), mp3.size());
            encode = since(t2);
        }
        if (!o.wav.empty()) writeWav(o.wav, mix);
        if (!o.waveform.empty()) musicgen::writeWaveform(mix, o.view, o.waveform);
        if (!o.spectrogram.empty()) musicgen::writeSpectrogram(mix, o.view, o.spectrogram);

        if (o.times) {
            std::fprintf(stderr,
                         "musicgen: %zu notes on %u threads; render %.2f s, master %.2f s, "
                         "encode %.2f s\n",
                         score.notes().size(), o.threads, render, master, encode);
        }
        if (o.levels) {
            for (std::size_t k = 0; k < levels.size(); ++k) {
                std::fprintf(stderr, "%-10s body %.1f dBFS, gain %+.1f dB\n",
                             std::string(score.sections()[k].name).c_str(), levels[k].before,
                             levels[k].gainDb);
            }
        }
        if (o.report) printReport(mix, score);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "musicgen: %s\n", e.what());
        return 1;
    }
}
