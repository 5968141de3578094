// A small MPEG audio Layer III player: commands are queued to a decoder
// thread of its own, which decodes with libmpg123 and plays through the
// audio device. Its one notification, "ready", is sent once the thread runs
// and must be delivered on the main thread: the kit hands it to a poster
// (the application's message queue) and the main loop calls
// dispatchNotification when it takes the message.
//
// For capture there is an offline output: no audio device and no thread;
// commands take effect at the capture clock's time, and the music as it
// would have played is written to a WAV file at the end, decoded and written
// a block at a time, so memory does not grow with the music's length.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qm {

class Mp3Kit {
  public:
    enum class Output { Device, Offline };
    enum Notification : uint32_t { NOTIFY_READY = 64 };
    enum Mode : uint32_t { MODE_RELEASE_OUTPUT_WHEN_STOPPED = 1 };

    // Called (from any thread) with the notification code; it must arrange
    // for dispatchNotification(code) to run on the main thread.
    using Poster = std::function<void(Mp3Kit*, uint32_t code)>;

    Mp3Kit(Output output, Poster poster);
    virtual ~Mp3Kit();
    Mp3Kit(const Mp3Kit&) = delete;
    Mp3Kit& operator=(const Mp3Kit&) = delete;

    // ---- commands (never fail to the caller; without an open input they do nothing)
    void Play();
    void Stop();
    // Holds the music where it is; Play goes on from there.
    void Pause();
    void SeekPosition(uint32_t offset, uint32_t range);
    void OpenInput(const std::string& path);
    void SetPlayerMode(uint32_t flags);
    void SetDecoderPriority(int level);  // 2 = normal

    // Main thread: runs the handler of a notification the poster delivered.
    void dispatchNotification(uint32_t code);
    virtual void onReady() {}

    // ---- offline output
    // The capture's clock in seconds; commands take effect at its value.
    void setOfflineClock(std::function<double()> clock);
    // Writes 16-bit stereo PCM at the input's rate, from clock time
    // `startSeconds` to `endSeconds`, into `path` (created; a link there is
    // not followed). False, with no file left, when no input could be played
    // (that was told when the input was read) or, with a line on stderr,
    // when the file cannot be written whole.
    bool writeWav(const std::string& path, double endSeconds, double startSeconds = 0);
    // Takes the offline output a block at a time: `frames` interleaved
    // stereo sample frames at `rate`; false stops the output.
    using PcmSink = std::function<bool(const int16_t* samples, size_t frames, long rate)>;
    // The offline output for times 0..endSeconds into `sink`, in order;
    // true when an input was opened and decoded and the sink took it all.
    bool renderOfflineInto(double endSeconds, const PcmSink& sink, long* rate = nullptr);
    // The same output held whole (for short runs: tests); `playable` tells
    // whether an input was opened and decoded.
    std::vector<int16_t> renderOffline(double endSeconds, long* rate = nullptr,
                                       bool* playable = nullptr);

    // Sample frames played so far by the device output (for tests).
    uint64_t framesQueued() const;

    // Device output, any thread: where the sound leaving the output now is
    // in the input, as a fraction of the input's length, and the time of
    // the output's buffer it went through (the output latency, in seconds),
    // which the fraction already accounts for and a seek must add (the
    // page's kit gives 0: each of its starts skips the latency itself). The
    // device takes the queued sound in whole buffers, so the fraction steps
    // forward a buffer at a time: the time of the step is when that buffer
    // started. False while nothing plays.
    bool heardFraction(double& fraction, double& latencySeconds);

  private:
    struct Command {
        enum Kind { Play, Stop, Pause, Seek, Open, Mode, Priority, Quit };
        Command() = default;
        Command(Kind k, uint32_t x = 0, uint32_t y = 0, std::string p = {})
            : kind(k), a(x), b(y), path(std::move(p)) {}
        Kind kind = Play;
        uint32_t a = 0, b = 0;
        std::string path;
    };
    void send(Command command);
    void apply(const Command& command);
    void decoderThread();
    void pump();
    void closeInput();
    bool openDevice();
    void closeDevice();

    // Offline bookkeeping: the commands with the time they happened.
    struct TimedCommand {
        double time;
        Command command;
    };

    Output output;
    Poster poster;

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Command> queue;
    std::thread thread;

    // Decoder thread state (device output).
    void* handle = nullptr;  // mpg123_handle
    bool playing = false;
    // Playing, but the input has run out: nothing more is read until a seek
    // or a stop moves the position back.
    bool atEnd = false;
    bool inputOpen = false;
    bool reportedDecodeError = false;
    bool noAudio = false;  // no audio output, and that was told once
    uint32_t mode = 0;
    int pendingPriority = -1;
    uint32_t audioDevice = 0;
    long rate = 44100;
    std::vector<int16_t> chunk;
    // Written by the decoder thread, read by framesQueued on any thread.
    std::atomic<uint64_t> queuedFrames{0};
    // Guards what heardFraction reads: the input frame that follows the
    // sound queued so far, the input's length, the device and its buffer.
    std::mutex positionMutex;
    int64_t decodedFrame = 0;
    int64_t inputFrames = 0;
    uint32_t bufferFrames = 0;
    bool sounding = false;
    // Commands sent and applied: the position is not told while one waits.
    std::atomic<uint64_t> commandsSent{0}, commandsApplied{0};

    // Offline state.
    std::function<double()> offlineClock;
    std::vector<TimedCommand> timeline;
};

}  // namespace qm
