/*
 * Decodes MPEG audio through libmpg123 and hands out the samples in whatever amounts are asked
 * for. Samples pass from the decoder through readBlock into `buffered`; read copies them out,
 * advancing `used` in samples and `at` in sample frames. Seeking is the same read with no
 * destination, while length runs a second decoder so that the reader's position stays put.
 */
#include "os/mp3_reader.h"

#include <mpg123.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace qm {

namespace {

constexpr int kChannels = 2;
constexpr size_t kBlockBytes = 1 << 16;

bool initMpg123() {
    // The static runs the library's set-up once; a failure is kept as well, so later calls do not
    // retry it.
    static const bool ok = mpg123_init() == MPG123_OK;
    return ok;
}

// Reads the next block of `h` into `pcm` (appended); false once the input
// has ended, `failed` telling whether a damaged frame ended it.
bool readBlock(mpg123_handle* h, std::vector<int16_t>& pcm, bool& failed) {
    unsigned char block[kBlockBytes];
    size_t done = 0;
    const int err = mpg123_read(h, block, sizeof block, &done);
    const size_t at = pcm.size();
    pcm.resize(at + done / 2);
    if (done) std::memcpy(pcm.data() + at, block, done / 2 * 2);
    failed = err != MPG123_OK && err != MPG123_NEW_FORMAT && err != MPG123_DONE;
    return err == MPG123_OK || err == MPG123_NEW_FORMAT;
}

}  // namespace

void* openMp3Decoder(const std::string& path, long& rate) {
    // A FIFO or a device would hold the opening up until something writes
    // to it.
    struct stat info {};
    // A path that stat cannot examine goes on to mpg123_open, whose failure is reported below.
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        std::fprintf(stderr, "music: %s is not a file; playing in silence\n", path.c_str());
        return nullptr;
    }
    if (!initMpg123()) return nullptr;
    int err = MPG123_OK;
    mpg123_handle* h = mpg123_new(nullptr, &err);
    if (!h) return nullptr;
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    mpg123_format_none(h);
    for (long r : {44100L, 48000L, 32000L, 22050L, 24000L, 16000L, 11025L, 12000L, 8000L})
        mpg123_format(h, r, MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open(h, path.c_str()) != MPG123_OK) {
        std::fprintf(stderr, "music: cannot open %s; playing in silence\n", path.c_str());
        mpg123_delete(h);
        return nullptr;
    }
    int channels = 0, encoding = 0;
    if (mpg123_getformat(h, &rate, &channels, &encoding) != MPG123_OK) {
        std::fprintf(stderr, "music: %s is not an MPEG audio stream; playing in silence\n",
                     path.c_str());
        mpg123_close(h);
        mpg123_delete(h);
        return nullptr;
    }
    // With the rate known, it becomes the one format allowed, so a stream that changes rate midway
    // cannot switch the output away from `rate`.
    mpg123_format_none(h);
    mpg123_format(h, rate, MPG123_STEREO, MPG123_ENC_SIGNED_16);
    return h;
}

void closeMp3Decoder(void* decoder) {
    auto* h = static_cast<mpg123_handle*>(decoder);
    // Null is accepted because Mp3Reader closes before each open and in its destructor, with or
    // without a decoder.
    if (!h) return;
    mpg123_close(h);
    mpg123_delete(h);
}

Mp3Reader::~Mp3Reader() {
    close();
}

void Mp3Reader::close() {
    closeMp3Decoder(decoder);
    decoder = nullptr;
    buffered.clear();
    used = 0;
    at = 0;
    ended = false;
}

bool Mp3Reader::open(const std::string& file) {
    close();
    path = file;
    frames = -1;
    decoder = openMp3Decoder(path, sampleRate);
    if (!decoder) return false;
    // Decoding the first block here lets a file that opens but yields no samples be refused now.
    fill();
    if (buffered.empty()) {
        close();
        return false;
    }
    return true;
}

bool Mp3Reader::fill() {
    if (ended || !decoder) return false;
    buffered.erase(buffered.begin(), buffered.begin() + long(used));
    used = 0;
    bool failed = false;
    const bool more = readBlock(static_cast<mpg123_handle*>(decoder), buffered, failed);
    // A damaged stream plays as far as it decodes; one that gives nothing
    // at all is told.
    if (failed && at == 0 && buffered.empty())
        std::fprintf(stderr, "music: %s cannot be decoded; playing in silence\n", path.c_str());
    // The last block can bring samples and the end together, so the result depends on the samples,
    // not on `ended`.
    ended = !more;
    return !buffered.empty();
}

size_t Mp3Reader::read(int16_t* out, size_t wanted) {
    size_t given = 0;
    while (given < wanted) {
        if (used == buffered.size() && !fill()) break;
        // Counts whole frames: with 32764 of 32768 samples used and 100 frames wanted, n is 4 / 2
        // = 2, and the next turn refills for the other 98.
        const size_t n = std::min(wanted - given, (buffered.size() - used) / kChannels);
        if (out) std::memcpy(out + given * kChannels, buffered.data() + used, n * kChannels * 2);
        used += n * kChannels;
        given += n;
        at += n;
    }
    return given;
}

void Mp3Reader::seek(uint64_t frame) {
    if (!decoder) return;
    if (frame < at) {
        const std::string file = path;
        // open resets `frames` to -1; restoring the count spares length another full pass.
        const int64_t counted = frames;
        if (!open(file)) return;
        frames = counted;
    }
    // Forward by reading: the samples are those of one pass.
    while (at < frame && read(nullptr, size_t(std::min<uint64_t>(frame - at, 1 << 20))) > 0) {
    }
}

uint64_t Mp3Reader::length() {
    if (frames >= 0) return uint64_t(frames);
    // Set before opening, so a failed open is remembered as length 0 and not tried again.
    frames = 0;
    long rate = 0;
    auto* h = static_cast<mpg123_handle*>(openMp3Decoder(path, rate));
    if (!h) return 0;
    std::vector<int16_t> pcm;
    bool failed = false;
    for (bool more = true; more;) {
        pcm.clear();
        more = readBlock(h, pcm, failed);
        frames += int64_t(pcm.size() / kChannels);
    }
    closeMp3Decoder(h);
    return uint64_t(frames);
}

}  // namespace qm
