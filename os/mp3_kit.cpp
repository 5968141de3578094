/*
 * Decodes MPEG audio with mpg123 to 16-bit stereo and either plays it through an SDL audio queue
 * or renders it later without a device. The player's public calls become commands. With device
 * output they pass through a locked queue to one decoder thread, which applies them in order and
 * tops up the device when none is waiting. With offline output they are stamped with a clock time
 * and kept, and a render replays them against a separate pull reader. That reader reaches a
 * position by decoding from the start, while the thread uses mpg123's own seek.
 */
#include "os/mp3_kit.h"

#include <SDL.h>
#include <mpg123.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "os/audio_presence.h"
#include "os/mp3_reader.h"
#include "os/wav_writer.h"

namespace qm {

namespace {

// A sample frame is two interleaved int16_t values, 4 bytes, so byte counts below are frames *
// kChannels * 2.
constexpr int kChannels = 2;
// The decoder keeps about this much sound queued ahead of the device.
constexpr double kQueueAheadSeconds = 0.25;

}  // namespace

// ---------------------------------------------------------------- the reader

namespace {

// 65536 bytes hold 16384 stereo frames.
constexpr size_t kBlockBytes = 1 << 16;

// The static runs mpg123_init once, even with several threads calling, and a failure is
// remembered.
bool initMpg123() {
    static const bool ok = mpg123_init() == MPG123_OK;
    return ok;
}

// Reads the next block of `h` into `pcm` (appended); false once the input
// has ended, `failed` telling whether a damaged frame ended it.
bool readBlock(mpg123_handle* h, std::vector<int16_t>& pcm, bool& failed) {
    unsigned char block[kBlockBytes];
    size_t done = 0;
    const int err = mpg123_read(h, block, sizeof block, &done);
    // The bytes are taken before the result is judged, because mpg123_read can hand over data
    // along with an end or error code.
    const size_t at = pcm.size();
    pcm.resize(at + done / 2);
    if (done) std::memcpy(pcm.data() + at, block, done / 2 * 2);
    // MPG123_NEW_FORMAT only announces a format, so it counts as more to come.
    failed = err != MPG123_OK && err != MPG123_NEW_FORMAT && err != MPG123_DONE;
    return err == MPG123_OK || err == MPG123_NEW_FORMAT;
}

}  // namespace

// Returns an mpg123 handle for closeMp3Decoder to free, or null once all resources are released.
// `rate` is meaningful only when the result is not null.
void* openMp3Decoder(const std::string& path, long& rate) {
    // A FIFO or a device would hold the opening up until something writes
    // to it.
    struct stat info {};
    // A path that stat cannot reach goes on to mpg123_open, whose failure is reported below.
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        std::fprintf(stderr, "music: %s is not a file; playing in silence\n", path.c_str());
        return nullptr;
    }
    if (!initMpg123()) return nullptr;
    int err = MPG123_OK;
    mpg123_handle* h = mpg123_new(nullptr, &err);
    if (!h) return nullptr;
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // Clearing the formats and then allowing only 16-bit stereo makes mpg123 turn mono input into
    // two channels, which the fixed frame size relies on.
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
    // Only the rate just found stays allowed, so the value given to the caller holds for the
    // samples that follow.
    mpg123_format_none(h);
    mpg123_format(h, rate, MPG123_STEREO, MPG123_ENC_SIGNED_16);
    return h;
}

// Takes null, so callers need not check whether anything is open.
void closeMp3Decoder(void* decoder) {
    auto* h = static_cast<mpg123_handle*>(decoder);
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

// Decodes the first block at once, so a file that yields no samples fails here and not in a later
// read.
bool Mp3Reader::open(const std::string& file) {
    close();
    path = file;
    // -1 means not counted yet; length() fills it in.
    frames = -1;
    decoder = openMp3Decoder(path, sampleRate);
    if (!decoder) return false;
    fill();
    if (buffered.empty()) {
        close();
        return false;
    }
    return true;
}

bool Mp3Reader::fill() {
    if (ended || !decoder) return false;
    // Drops what has been read before appending, so the buffer does not grow with the file.
    buffered.erase(buffered.begin(), buffered.begin() + long(used));
    used = 0;
    bool failed = false;
    const bool more = readBlock(static_cast<mpg123_handle*>(decoder), buffered, failed);
    // A damaged stream plays as far as it decodes; one that gives nothing
    // at all is told.
    if (failed && at == 0 && buffered.empty())
        std::fprintf(stderr, "music: %s cannot be decoded; playing in silence\n", path.c_str());
    // The last block may still hold samples: `ended` only stops further decoding, and read() goes
    // on to use what is buffered.
    ended = !more;
    return !buffered.empty();
}

// Gives fewer frames than wanted only when fill() has nothing more. A null `out` skips the samples
// but still moves the position, which is how seek() goes forward.
size_t Mp3Reader::read(int16_t* out, size_t wanted) {
    size_t given = 0;
    while (given < wanted) {
        if (used == buffered.size() && !fill()) break;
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
    // Going back means reopening and decoding from the start. open() resets the frame count, so it
    // is put back to spare length() another full pass. A target past the end stops at the end,
    // where read() gives 0.
    if (frame < at) {
        const std::string file = path;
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
    // Set before opening, so a file that fails to open is remembered as length 0. The count uses a
    // decoder of its own and leaves the reading position alone.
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

Mp3Kit::Mp3Kit(Output out, Poster post) : output(out), poster(std::move(post)) {
    if (output == Output::Device) {
        if (!audioOutputLikely(systemAudioHints())) {
            std::fprintf(stderr, "music: no audio device; playing in silence\n");
            noAudio = true;
        } else if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            std::fprintf(stderr, "music: no audio output (%s); playing in silence\n",
                         SDL_GetError());
            noAudio = true;
        }
        // The thread starts even without audio, so that the ready notification is posted and
        // commands are still taken off the queue.
        thread = std::thread([this] { decoderThread(); });
    } else if (poster) {
        // Offline output has no thread: it is ready at once, and the
        // notification still goes through the main loop like the device's.
        poster(this, NOTIFY_READY);
    }
}

Mp3Kit::~Mp3Kit() {
    if (thread.joinable()) {
        // Quit queues behind earlier commands, which are applied first. After the join nothing
        // else uses the handle or the device, so both can be closed here.
        send({Command::Quit});
        thread.join();
    }
    closeInput();
    closeDevice();
}

// With device output these calls only queue a command and return; what fails later is printed by
// the decoder thread.
void Mp3Kit::Play() {
    send({Command::Play});
}
void Mp3Kit::Stop() {
    send({Command::Stop});
}
void Mp3Kit::Pause() {
    send({Command::Pause});
}
void Mp3Kit::SeekPosition(uint32_t offset, uint32_t range) {
    send({Command::Seek, offset, range});
}
void Mp3Kit::OpenInput(const std::string& path) {
    send({Command::Open, 0, 0, path});
}
void Mp3Kit::SetPlayerMode(uint32_t flags) {
    send({Command::Mode, flags});
}
void Mp3Kit::SetDecoderPriority(int level) {
    send({Command::Priority, uint32_t(level)});
}

void Mp3Kit::dispatchNotification(uint32_t code) {
    if (code == NOTIFY_READY) onReady();
}

void Mp3Kit::setOfflineClock(std::function<double()> clock) {
    offlineClock = std::move(clock);
}

void Mp3Kit::send(Command command) {
    if (output == Output::Offline) {
        // Without a clock every command is stamped 0 and takes effect before the first sample.
        const double now = offlineClock ? offlineClock() : 0.0;
        timeline.push_back({now, std::move(command)});
        return;
    }
    {
        std::lock_guard lock(mutex);
        queue.push_back(std::move(command));
        // Counted under the same lock as the push, so the thread cannot count a command as applied
        // before it counts as sent.
        commandsSent.fetch_add(1);
    }
    wake.notify_one();
}

// A running count of frames handed to the device; stopping or seeking does not lower it.
uint64_t Mp3Kit::framesQueued() const {
    return queuedFrames.load(std::memory_order_relaxed);
}

bool Mp3Kit::heardFraction(double& fraction, double& latencySeconds) {
    // While a command is pending the position may be about to jump, so none is given.
    if (commandsApplied.load() != commandsSent.load()) return false;
    std::lock_guard lock(positionMutex);
    if (!sounding || !audioDevice || inputFrames <= 0 || rate <= 0) return false;
    const int64_t queued = int64_t(SDL_GetQueuedAudioSize(audioDevice) / (2 * kChannels));
    // What is heard lags the decoder by the queue and the device buffer. With 100000 frames
    // decoded, 44000 bytes (11000 frames) queued and a 2048-frame buffer, frame 86952 is heard.
    // Just after a start or seek the result can be negative.
    const int64_t heard = decodedFrame - queued - int64_t(bufferFrames);
    fraction = double(heard) / double(inputFrames);
    latencySeconds = double(bufferFrames) / double(rate);
    return true;
}

// ---------------------------------------------------------------- device output

void Mp3Kit::decoderThread() {
    if (poster) poster(this, NOTIFY_READY);
    for (;;) {
        Command command;
        bool have = false;
        {
            std::unique_lock lock(mutex);
            if (queue.empty()) {
                // While playing, the short wait lets pump() run about every 10 ms. A timeout or
                // spurious wake-up falls through to the check below.
                wake.wait_for(lock, std::chrono::milliseconds(playing ? 10 : 100));
            }
            if (!queue.empty()) {
                command = std::move(queue.front());
                queue.pop_front();
                have = true;
            }
        }
        if (have) {
            if (command.kind == Command::Quit) return;
            // Runs with the queue unlocked, so send() does not wait for a file to open or a seek
            // to finish. The command counts as applied only afterwards, when the new position is
            // in place.
            apply(command);
            commandsApplied.fetch_add(1);
            continue;
        }
        // Priority is set here because SDL_SetThreadPriority acts on the calling thread. It waits
        // until the queue is empty; -1 means nothing to set.
        if (pendingPriority >= 0) {
            SDL_SetThreadPriority(pendingPriority >= 2 ? SDL_THREAD_PRIORITY_NORMAL
                                                       : SDL_THREAD_PRIORITY_LOW);
            pendingPriority = -1;
        }
        pump();
    }
}

void Mp3Kit::apply(const Command& c) {
    // This is the input as it was before the command. Open replaces it and must use `handle` from
    // then on.
    auto* h = static_cast<mpg123_handle*>(handle);
    switch (c.kind) {
        case Command::Open: {
            closeInput();
            handle = openMp3Decoder(c.path, rate);
            inputOpen = handle != nullptr;
            atEnd = false;
            reportedDecodeError = false;
            std::lock_guard lock(positionMutex);
            decodedFrame = 0;
            // mpg123_length can be an estimate, or negative on error; heardFraction() gives no
            // position for zero or less.
            inputFrames = handle ? int64_t(mpg123_length(static_cast<mpg123_handle*>(handle))) : 0;
            break;
        }
        case Command::Play: {
            if (!inputOpen) break;
            // The device opens at the first Play, when the input's rate is known. If that fails,
            // the player stays stopped.
            if (!audioDevice && !openDevice()) break;
            SDL_PauseAudioDevice(audioDevice, 0);
            playing = true;
            std::lock_guard lock(positionMutex);
            sounding = true;
            break;
        }
        case Command::Pause: {
            if (!inputOpen || !playing) break;
            playing = false;
            // Pausing keeps the queued sound, so Play resumes where it left off.
            if (audioDevice) SDL_PauseAudioDevice(audioDevice, 1);
            std::lock_guard lock(positionMutex);
            sounding = false;
            break;
        }
        case Command::Stop: {
            if (!inputOpen) break;
            playing = false;
            atEnd = false;
            mpg123_seek(h, 0, SEEK_SET);
            {
                std::lock_guard lock(positionMutex);
                sounding = false;
                decodedFrame = 0;
                // The queue is emptied under the same lock that resets the position, so
                // heardFraction() cannot subtract old queued sound from the new position.
                if (audioDevice) SDL_ClearQueuedAudio(audioDevice);
            }
            // closeDevice() takes positionMutex itself, so the lock above must be released first.
            if (mode & MODE_RELEASE_OUTPUT_WHEN_STOPPED) closeDevice();
            break;
        }
        case Command::Seek: {
            if (!inputOpen || c.b == 0) break;
            const off_t length = mpg123_length(h);
            // The target is a fraction of the length: offset 250 of range 1000 in 4000000 frames
            // gives frame 1000000. The product is taken in double to avoid integer overflow.
            const off_t target = length > 0 ? off_t(double(length) * c.a / c.b) : 0;
            const off_t reached = mpg123_seek(h, target, SEEK_SET);
            atEnd = false;
            std::lock_guard lock(positionMutex);
            decodedFrame = reached >= 0 ? int64_t(reached) : int64_t(target);
            // `playing` stays true at the end of the input, so a seek from there makes the music
            // sound again, while a paused player stays silent.
            sounding = playing;
            if (audioDevice) SDL_ClearQueuedAudio(audioDevice);
            break;
        }
        case Command::Mode:
            mode = c.a;
            break;
        case Command::Priority:
            pendingPriority = int(c.a);
            break;
        case Command::Quit:
            break;
    }
}

// Queues at most one chunk per call, so a command waits for no more than one decode.
void Mp3Kit::pump() {
    if (!playing || atEnd || !handle || !audioDevice) return;
    // At 44100 Hz this is 11025 frames, or 44100 bytes.
    const uint32_t ahead = uint32_t(kQueueAheadSeconds * rate) * kChannels * 2;
    if (SDL_GetQueuedAudioSize(audioDevice) >= ahead) return;
    // 4096 frames last about 93 ms at 44100 Hz, well over the 10 ms between calls.
    chunk.resize(4096 * kChannels);
    size_t done = 0;
    const int err =
        mpg123_read(static_cast<mpg123_handle*>(handle),
                    reinterpret_cast<unsigned char*>(chunk.data()), chunk.size() * 2, &done);
    // Data that comes with the end or an error is queued before the code is looked at, so the last
    // samples are not lost.
    if (done) {
        std::lock_guard lock(positionMutex);
        SDL_QueueAudio(audioDevice, chunk.data(), uint32_t(done));
        decodedFrame += int64_t(done / (2 * kChannels));
        queuedFrames.fetch_add(done / (2 * kChannels), std::memory_order_relaxed);
    }
    if (err == MPG123_DONE) {
        // Still playing, at the end: the loop's seek back to the start
        // comes after the input ran out, and must resume the music.
        atEnd = true;
        std::lock_guard lock(positionMutex);
        sounding = false;
    } else if (err != MPG123_OK && err != MPG123_NEW_FORMAT && !done) {
        // A later Play tries again, but the message is printed once per opened input.
        if (!reportedDecodeError)
            std::fprintf(stderr, "music: the soundtrack cannot be decoded; playing in silence\n");
        reportedDecodeError = true;
        playing = false;
        std::lock_guard lock(positionMutex);
        sounding = false;
    }
}

bool Mp3Kit::openDevice() {
    // Already told at start-up.
    if (noAudio) return false;
    SDL_AudioSpec want{}, have{};
    want.freq = int(rate);
    want.format = AUDIO_S16SYS;
    want.channels = kChannels;
    want.samples = 2048;
    // No changes are allowed, so SDL converts if the hardware differs and the queue keeps the
    // decoder's format. No callback is set, as SDL_QueueAudio requires, and the device starts
    // paused until Play.
    const SDL_AudioDeviceID opened = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!opened) {
        std::fprintf(stderr, "music: no audio output (%s); playing in silence\n", SDL_GetError());
        // Remembered, so later Plays neither try again nor repeat the message.
        noAudio = true;
        return false;
    }
    std::lock_guard lock(positionMutex);
    audioDevice = opened;
    // SDL may grant another buffer size than the one asked for, and the position depends on the
    // real one.
    bufferFrames = have.samples;
    return true;
}

void Mp3Kit::closeDevice() {
    std::lock_guard lock(positionMutex);
    if (audioDevice) SDL_CloseAudioDevice(audioDevice);
    audioDevice = 0;
    sounding = false;
}

// Leaves the device open for the next input.
void Mp3Kit::closeInput() {
    closeMp3Decoder(handle);
    handle = nullptr;
    inputOpen = false;
    playing = false;
    atEnd = false;
    std::lock_guard lock(positionMutex);
    sounding = false;
}

// ---------------------------------------------------------------- offline output

bool Mp3Kit::renderOfflineInto(double endSeconds, const PcmSink& sink, long* rateOut) {
    // Replays the timeline, writing sound up to each command's time before applying it. The
    // timeline is kept, so it can be rendered again. False means that no input ever opened or that
    // the sink refused a block.
    Mp3Reader input;
    long inputRate = 44100;
    bool isPlaying = false, everOpen = false;
    uint64_t written = 0;  // sample frames of output so far
    bool sunk = true;
    std::vector<int16_t> block(size_t(1 << 14) * kChannels);

    auto advanceTo = [&](double t) {
        // Works from the total frames due and not from each gap, so rounding does not add up: 1.5
        // s at 44100 Hz is frame 66150.
        const auto until = uint64_t(std::max(0.0, std::floor(t * double(inputRate) + 0.5)));
        while (sunk && written < until) {
            const size_t wanted = size_t(std::min<uint64_t>(until - written, block.size() / 2));
            size_t n = isPlaying ? input.read(block.data(), wanted) : 0;
            // Stopped, or playing at the end of the input: silence until a
            // seek moves the position back.
            if (n == 0) {
                n = wanted;
                std::fill(block.begin(), block.begin() + long(n * kChannels), int16_t(0));
            }
            sunk = sink(block.data(), n, inputRate);
            written += n;
        }
    };

    for (const auto& [time, c] : timeline) {
        // A run that went on past the end (the logic ahead of the frames
        // written) has commands that come too late to be heard.
        if (time > endSeconds) break;
        advanceTo(time);
        switch (c.kind) {
            case Command::Open:
                // A file that fails to open leaves the output rate as it was.
                if (input.open(c.path)) inputRate = input.rate();
                everOpen = everOpen || input.isOpen();
                isPlaying = false;
                break;
            case Command::Play:
                if (input.isOpen()) isPlaying = true;
                break;
            case Command::Pause:
                isPlaying = false;
                break;
            case Command::Stop:
                if (input.isOpen()) {
                    isPlaying = false;
                    input.seek(0);
                }
                break;
            case Command::Seek:
                // The first such seek decodes the whole file to count its frames; later ones reuse
                // the count.
                if (input.isOpen() && c.b) input.seek(uint64_t(double(input.length()) * c.a / c.b));
                break;
            // Mode and priority concern the device and its thread and change nothing here.
            default:
                break;
        }
    }
    // Carries the last state on to the end; with no commands at all this is pure silence.
    advanceTo(endSeconds);
    if (rateOut) *rateOut = inputRate;
    return everOpen && sunk;
}

// The samples are returned even when `playable` is false; they may then be only silence.
std::vector<int16_t> Mp3Kit::renderOffline(double endSeconds, long* rateOut, bool* playable) {
    std::vector<int16_t> out;
    const bool played = renderOfflineInto(
        endSeconds,
        [&out](const int16_t* samples, size_t frames, long) {
            out.insert(out.end(), samples, samples + frames * kChannels);
            return true;
        },
        rateOut);
    if (playable) *playable = played;
    return out;
}

bool Mp3Kit::writeWav(const std::string& path, double endSeconds, double startSeconds) {
    WavWriter wav;
    uint64_t produced = 0;
    bool opened = false;
    long wavRate = 44100;
    const bool played = renderOfflineInto(
        endSeconds,
        [&](const int16_t* samples, size_t frames, long rate) {
            // The first sample frame kept is the one at the start, rounded
            // as the end is.
            const auto skip =
                uint64_t(std::max(0.0, std::floor(startSeconds * double(rate) + 0.5)));
            // Starting at 0.5 s and 44100 Hz, `skip` is 22050. A first block of 16384 frames is
            // dropped whole. The second brings `produced` to 32768, so writing begins 5666 frames
            // into it and keeps 10718.
            const uint64_t from = std::max(produced, skip);
            produced += frames;
            if (produced <= from) return true;
            if (!opened) {
                // Set before the attempt, so that a failed open also reaches the discard below.
                // Opening waits for the first kept block, which brings the rate.
                opened = true;
                if (!wav.open(path, rate)) return false;
            }
            return wav.write(samples + (from + frames - produced) * kChannels,
                             size_t(produced - from));
        },
        &wavRate);
    // Nothing to keep before the start: the file has only its header.
    if (played && !opened) opened = wav.open(path, wavRate);
    if (!played && !opened) return false;
    // With no input ever opened, the silence already written is discarded, as is a file cut short
    // by a failed write.
    if (!played || !wav.finish()) {
        wav.discard();
        return false;
    }
    return true;
}

}  // namespace qm
