// musicgen: composes the demo's soundtrack, plays it through a General MIDI
// SoundFont and writes it as an MP3.
//
//   musicgen OUT.mp3 [--soundfont FILE] [--threads N] [--times] [--levels] [--report]
//            [--wav FILE] [--waveform FILE.png] [--spectrogram FILE.png]
//            [--from S] [--to S] [--width PX]
//
// The output is the same, byte for byte, at every run and on any number of
// threads: the score is code, each part plays on its own synthesiser from
// silence, and the parts are summed in a fixed order.

#include <sched.h>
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

#include "tools/musicgen/constants.h"
#include "tools/musicgen/master.h"
#include "tools/musicgen/meter.h"
#include "tools/musicgen/mixer.h"
#include "tools/musicgen/mp3_encoder.h"
#include "tools/musicgen/pictures.h"
#include "tools/musicgen/score.h"

namespace {

using musicgen::kSampleRate;
using musicgen::kSongFrames;

// The cores this process may run on (fewer than the machine's under taskset).
unsigned usableCores() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

struct Options {
    std::string out, wav, waveform, spectrogram;
    std::string soundFont = QM_SOUNDFONT;
    unsigned threads = usableCores();
    musicgen::View view;
    bool times = false, levels = false, report = false;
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

// The figures of the finished mix: loudness as a whole and per section, true
// peak, clipping, and the energy per octave band against a pink balance.
void printReport(const musicgen::StereoBuffer& mix, const musicgen::Score& score) {
    using namespace musicgen;
    const StereoView view{mix.left.data(), mix.right.data(), kSongFrames};
    std::size_t clipped = 0;
    for (const auto* channel : {&mix.left, &mix.right})
        for (float v : *channel)
            clipped += std::abs(v) >= 1.0f ? 1 : 0;
    std::printf("integrated loudness %.1f LUFS, true peak %.1f dBFS, %zu clipped samples\n",
                loudness(view, 0, kSongFrames), truePeakDb(view), clipped);
    for (const Section& s : score.sections()) {
        std::printf("  %-9s %6.1f - %6.1f s  %6.1f LUFS\n", std::string(s.name).c_str(), s.start,
                    s.end, loudness(view, frameAt(s.start), std::min(frameAt(s.end), kSongFrames)));
    }
    const auto shares = octaveShares(view);
    const auto pink = pinkDistanceDb(shares);
    std::printf("octave band   share   dB from pink\n");
    for (int b = 0; b < kOctaveBands; ++b) {
        std::printf("  %7.0f Hz %5.1f %%  %+6.1f\n", kFirstBandHz * std::pow(2.0, b),
                    100.0 * shares[b], pink[b]);
    }
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const Options o = parse(argc, argv);
        const auto t0 = std::chrono::steady_clock::now();
        const musicgen::Score score = musicgen::composeSoundtrack();
        musicgen::StereoBuffer mix = musicgen::mixScore(score, o.soundFont, o.threads);
        const double render = since(t0);
        const auto t1 = std::chrono::steady_clock::now();
        const auto levels = musicgen::masterMix(mix, score);
        const double master = since(t1);

        double encode = 0.0;
        if (!o.out.empty()) {
            const auto t2 = std::chrono::steady_clock::now();
            const auto mp3 = musicgen::encodeMp3(mix.left.data(), mix.right.data(), kSongFrames, 7);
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
