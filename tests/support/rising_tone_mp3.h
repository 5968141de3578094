// A short stereo MP3 made on the spot for the music tests: a 440 Hz tone
// whose loudness rises steadily, so a position in the file can be told from
// its level. Needs libmp3lame linked.
#pragma once

#include <lame/lame.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace qm::test {

// `seconds` of the tone at 44.1 kHz, 128 kbit/s, its amplitude rising from
// 2000 to 22000; returns the path written.
inline std::string writeRisingToneMp3(const std::filesystem::path& path, double seconds) {
    lame_t lame = lame_init();
    lame_set_in_samplerate(lame, 44100);
    lame_set_out_samplerate(lame, 44100);
    lame_set_num_channels(lame, 2);
    lame_set_brate(lame, 128);
    lame_set_quality(lame, 7);
    lame_init_params(lame);
    const int frames = int(seconds * 44100);
    std::vector<short> left(frames), right(frames);
    for (int i = 0; i < frames; ++i) {
        const double level = 2000.0 + 20000.0 * i / frames;
        left[i] = right[i] = short(level * std::sin(2 * M_PI * 440.0 * i / 44100.0));
    }
    std::vector<unsigned char> mp3(size_t(1.25 * frames + 7200) + 7200);
    int n =
        lame_encode_buffer(lame, left.data(), right.data(), frames, mp3.data(), int(mp3.size()));
    n += lame_encode_flush(lame, mp3.data() + n, int(mp3.size()) - n);
    lame_close(lame);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<char*>(mp3.data()), n);
    return path.string();
}

}  // namespace qm::test
