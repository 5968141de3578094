/*
 * Streams 16-bit stereo sound to disk behind a 44-byte blank, which is replaced by the real header
 * once the length is known. open() creates the file and reserves the blank, write() appends and
 * counts frames, and finish() goes back to fill in the sizes. An error in write() or finish() ends
 * in discard(), which closes and unlinks the file, so further writes return false.
 */
#include "os/wav_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <vector>

namespace qm {

namespace {

constexpr int kChannels = 2;
// 12 bytes of RIFF id, size and WAVE, 24 of the fmt chunk and 8 of the data chunk's id and size.
constexpr uint32_t kHeaderBytes = 44;
// The RIFF size field counts the file past its first 8 bytes in 32 bits.
constexpr uint64_t kMaxDataBytes = uint64_t(UINT32_MAX) - (kHeaderBytes - 8);

// Stores the low byte first on any machine and moves the caller's pointer on: 0x1234 becomes 34
// 12.
void put16(unsigned char*& at, uint16_t v) {
    *at++ = uint8_t(v);
    *at++ = uint8_t(v >> 8);
}

void put32(unsigned char*& at, uint32_t v) {
    put16(at, uint16_t(v));
    put16(at, uint16_t(v >> 16));
}

}  // namespace

WavWriter::~WavWriter() {
    // Only an unfinished file goes: finish() clears `file` but keeps `path`, so an unguarded
    // discard() would delete the finished recording.
    if (file) discard();
}

bool WavWriter::open(const std::string& p, long r) {
    path = p;
    rate = r;
    frames = 0;
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0) file = ::fdopen(fd, "wb");
    if (!file) {
        if (fd >= 0) ::close(fd);
        std::fprintf(stderr, "music: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
        // With the path empty, a later discard() unlinks nothing.
        path.clear();
        return false;
    }
    // The header's place, filled in at the end.
    const unsigned char blank[kHeaderBytes] = {};
    return std::fwrite(blank, 1, sizeof blank, file) == sizeof blank || fail(nullptr);
}

bool WavWriter::write(const int16_t* samples, size_t count) {
    if (!file) return false;
    // The limit is 4294967259 bytes, or 1073741814 whole frames: about 24348 s at 44100 Hz.
    if ((frames + count) * kChannels * 2 > kMaxDataBytes) {
        char why[128];
        std::snprintf(why, sizeof why, "more than %.0f s of music do not fit in a WAV file",
                      double(kMaxDataBytes / (kChannels * 2)) / double(rate));
        return fail(why);
    }
    frames += count;
    const size_t n = count * kChannels;
    // The samples go out as they are when the machine's order is the
    // file's (low byte first); swapped otherwise.
    if constexpr (std::endian::native == std::endian::little) {
        if (std::fwrite(samples, 2, n, file) != n) return fail(nullptr);
    } else {
        std::vector<unsigned char> bytes(n * 2);
        unsigned char* at = bytes.data();
        for (size_t i = 0; i < n; ++i)
            put16(at, uint16_t(samples[i]));
        if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) return fail(nullptr);
    }
    return true;
}

bool WavWriter::finish() {
    if (!file) return false;
    // The cast loses nothing, since write() refuses any total past kMaxDataBytes.
    const auto bytes = uint32_t(frames * kChannels * 2);
    unsigned char header[kHeaderBytes];
    unsigned char* at = header;
    std::memcpy(at, "RIFF", 4);
    at += 4;
    put32(at, kHeaderBytes - 8 + bytes);
    std::memcpy(at, "WAVEfmt ", 8);
    at += 8;
    put32(at, 16);
    put16(at, 1);  // PCM
    put16(at, kChannels);
    put32(at, uint32_t(rate));
    // Bytes per second: 44100 * 2 * 2 = 176400.
    put32(at, uint32_t(rate) * kChannels * 2);
    put16(at, kChannels * 2);
    put16(at, 16);
    std::memcpy(at, "data", 4);
    at += 4;
    put32(at, bytes);
    if (std::fflush(file) != 0 || std::fseek(file, 0, SEEK_SET) != 0 ||
        std::fwrite(header, 1, sizeof header, file) != sizeof header)
        return fail(nullptr);
    const int closed = std::fclose(file);
    // The stream is gone even when fclose fails, so it is cleared before discard() could close it
    // again.
    file = nullptr;
    if (closed != 0) {
        std::fprintf(stderr, "music: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
        discard();
        return false;
    }
    return true;
}

bool WavWriter::fail(const char* why) {
    // Printed before discard(), which empties the path and whose calls may change errno.
    std::fprintf(stderr, "music: cannot write %s: %s\n", path.c_str(),
                 why ? why : std::strerror(errno));
    discard();
    return false;
}

void WavWriter::discard() {
    if (file) std::fclose(file);
    file = nullptr;
    if (!path.empty()) ::unlink(path.c_str());
    path.clear();
}

}  // namespace qm
