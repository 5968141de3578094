#include "os/mp3_kit.h"

#include <SDL.h>
#include <mpg123.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "os/audio_presence.h"

namespace qm {

namespace {

constexpr int kChannels = 2;
// The decoder keeps about this much sound queued ahead of the device.
constexpr double kQueueAheadSeconds = 0.25;

bool initMpg123() {
    static const bool ok = mpg123_init() == MPG123_OK;
    return ok;
}

mpg123_handle* openDecoder(const std::string& path, long& rate) {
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
    mpg123_format_none(h);
    mpg123_format(h, rate, MPG123_STEREO, MPG123_ENC_SIGNED_16);
    return h;
}

void closeDecoder(mpg123_handle* h) {
    if (!h) return;
    mpg123_close(h);
    mpg123_delete(h);
}

// The whole input as interleaved stereo samples; empty when unreadable.
std::vector<int16_t> decodeAll(const std::string& path, long& rate) {
    std::vector<int16_t> pcm;
    mpg123_handle* h = openDecoder(path, rate);
    if (!h) return pcm;
    std::vector<unsigned char> buffer(1 << 16);
    for (;;) {
        size_t done = 0;
        const int err = mpg123_read(h, buffer.data(), buffer.size(), &done);
        const auto* samples = reinterpret_cast<const int16_t*>(buffer.data());
        pcm.insert(pcm.end(), samples, samples + done / 2);
        if (err == MPG123_DONE) break;
        if (err != MPG123_OK && err != MPG123_NEW_FORMAT) {
            if (pcm.empty())
                std::fprintf(stderr, "music: %s cannot be decoded; playing in silence\n",
                             path.c_str());
            break;
        }
    }
    closeDecoder(h);
    return pcm;
}

void put16(std::FILE* f, uint16_t v) {
    const unsigned char b[2] = {uint8_t(v), uint8_t(v >> 8)};
    std::fwrite(b, 1, 2, f);
}

void put32(std::FILE* f, uint32_t v) {
    put16(f, uint16_t(v));
    put16(f, uint16_t(v >> 16));
}

}  // namespace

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
        thread = std::thread([this] { decoderThread(); });
    } else if (poster) {
        // Offline output has no thread: it is ready at once, and the
        // notification still goes through the main loop like the device's.
        poster(this, NOTIFY_READY);
    }
}

Mp3Kit::~Mp3Kit() {
    if (thread.joinable()) {
        send({Command::Quit});
        thread.join();
    }
    closeInput();
    closeDevice();
}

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
        const double now = offlineClock ? offlineClock() : 0.0;
        timeline.push_back({now, std::move(command)});
        return;
    }
    {
        std::lock_guard lock(mutex);
        queue.push_back(std::move(command));
        commandsSent.fetch_add(1);
    }
    wake.notify_one();
}

uint64_t Mp3Kit::framesQueued() const {
    return queuedFrames.load(std::memory_order_relaxed);
}

bool Mp3Kit::heardFraction(double& fraction, double& latencySeconds) {
    if (commandsApplied.load() != commandsSent.load()) return false;
    std::lock_guard lock(positionMutex);
    if (!sounding || !audioDevice || inputFrames <= 0 || rate <= 0) return false;
    const int64_t queued = int64_t(SDL_GetQueuedAudioSize(audioDevice) / (2 * kChannels));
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
            apply(command);
            commandsApplied.fetch_add(1);
            continue;
        }
        if (pendingPriority >= 0) {
            SDL_SetThreadPriority(pendingPriority >= 2 ? SDL_THREAD_PRIORITY_NORMAL
                                                       : SDL_THREAD_PRIORITY_LOW);
            pendingPriority = -1;
        }
        pump();
    }
}

void Mp3Kit::apply(const Command& c) {
    auto* h = static_cast<mpg123_handle*>(handle);
    switch (c.kind) {
        case Command::Open: {
            closeInput();
            handle = openDecoder(c.path, rate);
            inputOpen = handle != nullptr;
            atEnd = false;
            reportedDecodeError = false;
            std::lock_guard lock(positionMutex);
            decodedFrame = 0;
            inputFrames = handle ? int64_t(mpg123_length(static_cast<mpg123_handle*>(handle))) : 0;
            break;
        }
        case Command::Play: {
            if (!inputOpen) break;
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
                if (audioDevice) SDL_ClearQueuedAudio(audioDevice);
            }
            if (mode & MODE_RELEASE_OUTPUT_WHEN_STOPPED) closeDevice();
            break;
        }
        case Command::Seek: {
            if (!inputOpen || c.b == 0) break;
            const off_t length = mpg123_length(h);
            const off_t target = length > 0 ? off_t(double(length) * c.a / c.b) : 0;
            const off_t reached = mpg123_seek(h, target, SEEK_SET);
            atEnd = false;
            std::lock_guard lock(positionMutex);
            decodedFrame = reached >= 0 ? int64_t(reached) : int64_t(target);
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

void Mp3Kit::pump() {
    if (!playing || atEnd || !handle || !audioDevice) return;
    const uint32_t ahead = uint32_t(kQueueAheadSeconds * rate) * kChannels * 2;
    if (SDL_GetQueuedAudioSize(audioDevice) >= ahead) return;
    chunk.resize(4096 * kChannels);
    size_t done = 0;
    const int err =
        mpg123_read(static_cast<mpg123_handle*>(handle),
                    reinterpret_cast<unsigned char*>(chunk.data()), chunk.size() * 2, &done);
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
    const SDL_AudioDeviceID opened = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!opened) {
        std::fprintf(stderr, "music: no audio output (%s); playing in silence\n", SDL_GetError());
        noAudio = true;
        return false;
    }
    std::lock_guard lock(positionMutex);
    audioDevice = opened;
    bufferFrames = have.samples;
    return true;
}

void Mp3Kit::closeDevice() {
    std::lock_guard lock(positionMutex);
    if (audioDevice) SDL_CloseAudioDevice(audioDevice);
    audioDevice = 0;
    sounding = false;
}

void Mp3Kit::closeInput() {
    closeDecoder(static_cast<mpg123_handle*>(handle));
    handle = nullptr;
    inputOpen = false;
    playing = false;
    atEnd = false;
    std::lock_guard lock(positionMutex);
    sounding = false;
}

// ---------------------------------------------------------------- offline output

std::vector<int16_t> Mp3Kit::renderOffline(double endSeconds, long* rateOut, bool* playable) {
    std::vector<int16_t> pcm;
    long inputRate = 44100;
    bool open = false, isPlaying = false, everOpen = false;
    size_t position = 0;  // sample frame in the input
    size_t written = 0;   // sample frames of output so far
    std::vector<int16_t> out;

    auto advanceTo = [&](double t) {
        const size_t until = size_t(std::max(0.0, std::floor(t * double(inputRate) + 0.5)));
        while (written < until) {
            const size_t frames = pcm.size() / kChannels;
            if (isPlaying && position < frames) {
                const size_t n = std::min(until - written, frames - position);
                out.insert(out.end(), pcm.begin() + long(position * kChannels),
                           pcm.begin() + long((position + n) * kChannels));
                position += n;
                written += n;
            } else {
                // Stopped, or playing at the end of the input: silence
                // until a seek moves the position back.
                out.resize(out.size() + (until - written) * kChannels, 0);
                written = until;
            }
        }
    };

    for (const auto& [time, c] : timeline) {
        // A run that went on past the end (the logic ahead of the frames
        // written) has commands that come too late to be heard.
        if (time > endSeconds) break;
        advanceTo(time);
        switch (c.kind) {
            case Command::Open:
                pcm = decodeAll(c.path, inputRate);
                open = !pcm.empty();
                everOpen = everOpen || open;
                position = 0;
                isPlaying = false;
                break;
            case Command::Play:
                if (open) isPlaying = true;
                break;
            case Command::Pause:
                isPlaying = false;
                break;
            case Command::Stop:
                if (open) {
                    isPlaying = false;
                    position = 0;
                }
                break;
            case Command::Seek:
                if (open && c.b) position = size_t(double(pcm.size() / kChannels) * c.a / c.b);
                break;
            default:
                break;
        }
    }
    advanceTo(endSeconds);
    if (rateOut) *rateOut = inputRate;
    if (playable) *playable = everOpen;
    return out;
}

bool Mp3Kit::writeWav(const std::string& path, double endSeconds, double startSeconds) {
    long wavRate = 44100;
    bool playable = false;
    std::vector<int16_t> pcm = renderOffline(endSeconds, &wavRate, &playable);
    if (!playable) return false;
    // The first sample frame kept is the one at the start, rounded as the
    // end is.
    const size_t skip =
        size_t(std::max(0.0, std::floor(startSeconds * double(wavRate) + 0.5))) * kChannels;
    pcm.erase(pcm.begin(), pcm.begin() + long(std::min(skip, pcm.size())));
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "music: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    const uint32_t bytes = uint32_t(pcm.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    put32(f, 36 + bytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    put32(f, 16);
    put16(f, 1);  // PCM
    put16(f, kChannels);
    put32(f, uint32_t(wavRate));
    put32(f, uint32_t(wavRate) * kChannels * 2);
    put16(f, kChannels * 2);
    put16(f, 16);
    std::fwrite("data", 1, 4, f);
    put32(f, bytes);
    // The samples go out in one block when the machine's order is the
    // file's (low byte first); a word at a time otherwise.
    if constexpr (std::endian::native == std::endian::little) {
        std::fwrite(pcm.data(), 2, pcm.size(), f);
    } else {
        for (int16_t s : pcm)
            put16(f, uint16_t(s));
    }
    const bool ok = std::fclose(f) == 0;
    if (!ok) std::fprintf(stderr, "music: cannot write %s\n", path.c_str());
    return ok;
}

}  // namespace qm
