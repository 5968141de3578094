// A WAV file of 16-bit stereo PCM written as it comes: every write is
// checked, the header states what was written once it is all there, and a
// file that failed or would pass the format's 4 GiB is removed, with one
// line on stderr saying why.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace qm {

class WavWriter {
  public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Creates `path` (a link there is not followed) for sound at `rate`.
    bool open(const std::string& path, long rate);
    // Appends `frames` sample frames, interleaved left and right.
    bool write(const int16_t* samples, size_t frames);
    // Writes the header and closes the file; false (the file removed) when
    // anything failed.
    bool finish();
    // Closes and removes the file.
    void discard();

  private:
    bool fail(const char* why);

    std::string path;
    std::FILE* file = nullptr;
    long rate = 44100;
    uint64_t frames = 0;
};

}  // namespace qm
