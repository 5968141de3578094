// An MP3 file's samples read forward as 16-bit stereo at the file's own
// rate, one block at a time, so that what is held does not grow with the
// file's length. Going back opens the file again and reads forward: the
// samples at any position are those a single pass from the start gives.
// It lives with the MP3 kit (os/mp3_kit.cpp), whose web counterpart decodes
// in the browser instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qm {

// A decoder of `path` (an mpg123 handle) set to 16-bit stereo at the file's
// rate, which goes into `rate`; null, with one line on stderr, when the file
// is not a regular file or not an MPEG audio stream.
void* openMp3Decoder(const std::string& path, long& rate);
void closeMp3Decoder(void* decoder);

class Mp3Reader {
  public:
    Mp3Reader() = default;
    ~Mp3Reader();
    Mp3Reader(const Mp3Reader&) = delete;
    Mp3Reader& operator=(const Mp3Reader&) = delete;

    // Opens `path`; false, with one line on stderr, when it gives no sound.
    bool open(const std::string& path);
    bool isOpen() const { return decoder != nullptr; }
    long rate() const { return sampleRate; }
    // Up to `frames` sample frames (interleaved stereo) into `out`; fewer
    // only at the end of the input, where a damaged frame ends it too.
    size_t read(int16_t* out, size_t frames);
    // Moves to sample frame `frame` of the input (past the end: at the end).
    void seek(uint64_t frame);
    uint64_t position() const { return at; }
    // The input's length in sample frames, counted once by a pass of its own.
    uint64_t length();

  private:
    bool fill();
    void close();

    std::string path;
    void* decoder = nullptr;
    long sampleRate = 44100;
    uint64_t at = 0;                // sample frames handed out so far
    std::vector<int16_t> buffered;  // decoded and not yet handed out
    size_t used = 0;                // samples of `buffered` handed out
    bool ended = false;
    int64_t frames = -1;  // the length, once counted
};

}  // namespace qm
