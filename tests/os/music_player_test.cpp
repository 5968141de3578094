#include "audio/music_player.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <thread>

#include "os/wav_writer.h"
#include "tests/support/rising_tone_mp3.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

struct TempDir {
    fs::path path = fs::temp_directory_path() / ("qm_music_" + std::to_string(::getpid()));
    TempDir() { fs::create_directories(path); }
    ~TempDir() { fs::remove_all(path); }
};

// Notifications posted from any thread, dispatched by the test's own thread
// as the main loop would.
struct MessageQueue {
    std::mutex mutex;
    std::deque<std::pair<Mp3Kit*, uint32_t>> messages;
    Mp3Kit::Poster poster() {
        return [this](Mp3Kit* kit, uint32_t code) {
            std::lock_guard lock(mutex);
            messages.emplace_back(kit, code);
        };
    }
    bool dispatchOne() {
        std::pair<Mp3Kit*, uint32_t> m;
        {
            std::lock_guard lock(mutex);
            if (messages.empty()) return false;
            m = messages.front();
            messages.pop_front();
        }
        m.first->dispatchNotification(m.second);
        return true;
    }
};

class ProbePlayer : public Mp3Kit {
  public:
    using Mp3Kit::Mp3Kit;
    void onReady() override {
        readyThread = std::this_thread::get_id();
        ++readyCount;
    }
    std::thread::id readyThread;
    int readyCount = 0;
};

double rms(const std::vector<int16_t>& pcm, size_t firstFrame, size_t frames) {
    double sum = 0;
    for (size_t i = firstFrame * 2; i < (firstFrame + frames) * 2 && i < pcm.size(); ++i)
        sum += double(pcm[i]) * pcm[i];
    return std::sqrt(sum / double(frames * 2));
}

TEST(Mp3Kit, ReadyIsHandledOnTheDispatchingThread) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    MessageQueue queue;
    ProbePlayer player(Mp3Kit::Output::Device, queue.poster());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!queue.dispatchOne() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(player.readyCount, 1);
    EXPECT_EQ(player.readyThread, std::this_thread::get_id());
}

TEST(Mp3Kit, CommandsBeforeAnInputChangeNothing) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ProbePlayer player(Mp3Kit::Output::Device, nullptr);
    player.Stop();
    player.SeekPosition(0, 440);
    player.Play();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(player.framesQueued(), 0u);
}

struct OfflineRun {
    double clock = 0;
    MessageQueue queue;
    MusicPlayer player{Mp3Kit::Output::Offline, queue.poster()};
    OfflineRun() {
        player.setOfflineClock([this] { return clock; });
    }
};

TEST(MusicPlayer, CaptureStartsWithTheMusicAtTimeZero) {
    TempDir dir;
    const std::string mp3 = test::writeRisingToneMp3(dir.path / "tone.mp3", 2.0);
    OfflineRun run;
    // Start-up: commands before the input is open, then the ready
    // notification handled at the first pass of the loop, at time 0.
    run.player.Stop();
    run.player.SeekPosition(0, 440);
    run.player.Play();
    run.player.OpenInput(mp3);
    run.player.Play();
    const std::vector<int16_t> pcm = run.player.renderOffline(1.0);
    ASSERT_EQ(pcm.size(), 44100u * 2);
    // The tone is there from the first tenth of a second, quiet as the file
    // starts, and louder a second in.
    EXPECT_GT(rms(pcm, 2000, 2000), 500.0);
    EXPECT_GT(rms(pcm, 40000, 2000), rms(pcm, 2000, 2000));
}

// The music of part of a run (a video from --from, or the frames kept when
// the logic ran ahead of them): the WAV holds exactly the sample frames from
// its start to its end, and a command after the end changes nothing in it.
TEST(MusicPlayer, WavOfARangeHoldsTheMusicOfThatRange) {
    TempDir dir;
    const std::string mp3 = test::writeRisingToneMp3(dir.path / "tone.mp3", 2.0);
    OfflineRun run;
    run.player.OpenInput(mp3);
    run.player.Play();
    const std::vector<int16_t> whole = run.player.renderOffline(1.5);
    run.clock = 1.2;
    run.player.Stop();  // after the ends below
    struct Cut {
        double start, end;
    };
    for (const Cut c : {Cut{0, 1}, Cut{0.5, 1.2}, Cut{1.0, 1.0}}) {
        SCOPED_TRACE(std::to_string(c.start) + " to " + std::to_string(c.end));
        const fs::path wav = dir.path / "cut.wav";
        ASSERT_TRUE(run.player.writeWav(wav.string(), c.end, c.start));
        std::ifstream in(wav, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>()};
        const size_t first = size_t(std::lround(c.start * 44100)),
                     frames = size_t(std::lround(c.end * 44100)) - first;
        ASSERT_EQ(bytes.size(), 44 + frames * 4);
        const std::vector<int16_t> expected(whole.begin() + long(first * 2),
                                            whole.begin() + long((first + frames) * 2));
        std::vector<int16_t> samples(frames * 2);
        // An empty range has no samples to copy (and no buffer to copy into).
        if (frames > 0) std::memcpy(samples.data(), bytes.data() + 44, frames * 4);
        EXPECT_TRUE(samples == expected);
    }
}

TEST(MusicPlayer, LoopSeekRestartsTheMusic) {
    TempDir dir;
    const std::string mp3 = test::writeRisingToneMp3(dir.path / "tone.mp3", 2.0);
    OfflineRun run;
    run.player.OpenInput(mp3);
    run.player.Play();
    run.clock = 1.5;
    run.player.SeekPosition(0, 440);
    const std::vector<int16_t> pcm = run.player.renderOffline(1.6);
    // After the seek (at frame 66150) the level is that of the file's start
    // again, well below where it had risen to.
    const double start = rms(pcm, 3000, 1000), afterSeek = rms(pcm, 66150 + 3000, 1000);
    EXPECT_NEAR(afterSeek, start, 0.25 * start);
    EXPECT_LT(afterSeek, 0.5 * rms(pcm, 65000, 1000));
}

// With loop on, the seek back to the start comes when the input may have
// run out already (the soundtrack ends a little after the hand-over time,
// and the device output reads ahead): the music must play again after it
// whether the input is shorter than, as long as, or longer than the time of
// the seek.
struct LoopCase {
    const char* name;
    double inputSeconds;
};
const LoopCase kLoopCases[] = {{"shorter", 1.0}, {"equal", 1.5}, {"longer", 2.0}};
constexpr double kSeekAt = 1.5;

TEST(MusicPlayer, OfflineLoopSeekPlaysAgainWhateverTheInputsLength) {
    TempDir dir;
    for (const LoopCase& c : kLoopCases) {
        SCOPED_TRACE(c.name);
        const std::string mp3 = test::writeRisingToneMp3(dir.path / "tone.mp3", c.inputSeconds);
        OfflineRun run;
        run.player.OpenInput(mp3);
        run.player.Play();
        run.clock = kSeekAt;
        run.player.SeekPosition(0, 440);
        const std::vector<int16_t> pcm = run.player.renderOffline(kSeekAt + 0.5);
        const size_t seekFrame = size_t(kSeekAt * 44100);
        const double start = rms(pcm, 3000, 1000);
        ASSERT_GT(start, 500.0);
        // Between the end of a shorter input and the seek, silence.
        if (c.inputSeconds < kSeekAt) {
            EXPECT_EQ(rms(pcm, seekFrame - 4000, 2000), 0.0);
        }
        // After the seek the file's start plays again, and goes on.
        EXPECT_NEAR(rms(pcm, seekFrame + 3000, 1000), start, 0.25 * start);
        EXPECT_GT(rms(pcm, seekFrame + 20000, 1000), 500.0);
    }
}

TEST(Mp3Kit, DeviceLoopSeekPlaysAgainWhateverTheInputsLength) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    TempDir dir;
    // On the device the decoder reads a quarter of a second ahead of what is
    // heard, so "the time of the seek" is when it comes against the reading:
    // well after the end was read, just as it is read, and at the start.
    struct DeviceCase {
        const char* name;
        double afterEnd;  // seconds after the end was read; negative: before
    };
    const DeviceCase cases[] = {{"shorter", 0.3}, {"equal", 0.0}, {"longer", -0.3}};
    const double seconds = 1.0;
    const std::string mp3 = test::writeRisingToneMp3(dir.path / "tone.mp3", seconds);
    const uint64_t fileFrames = uint64_t(seconds * 44100);
    auto waitFor = [](const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return done();
    };
    for (const DeviceCase& c : cases) {
        SCOPED_TRACE(c.name);
        ProbePlayer player(Mp3Kit::Output::Device, nullptr);
        player.OpenInput(mp3);
        player.Play();
        uint64_t before = 0;
        if (c.afterEnd >= 0) {
            // The whole file read (to within the decoder's last frame).
            ASSERT_TRUE(waitFor([&] { return player.framesQueued() + 1152 >= fileFrames; }));
            std::this_thread::sleep_for(std::chrono::duration<double>(c.afterEnd));
            before = player.framesQueued();
        }
        // Otherwise the seek follows Play at once, long before the end.
        player.SeekPosition(0, 440);
        // Sound again: most of the file is read a second time.
        EXPECT_TRUE(waitFor([&] { return player.framesQueued() >= before + fileFrames * 3 / 4; }))
            << player.framesQueued() << " frames after the seek from " << before;
    }
}

TEST(MusicPlayer, ReadyOpensAndPlaysTheSoundtrack) {
    OfflineRun run;
    ASSERT_TRUE(run.queue.dispatchOne());
    EXPECT_EQ(run.player.path(), findSoundtrack(MusicPlayer::kSoundtrack));
}

TEST(MusicPlayer, SoundtrackIsFoundBesideTheProgramOrInstalled) {
    TempDir dir;
    const std::string relative = "sfx/only-in-this-test.mp3";
    const fs::path prefix = dir.path / "usr";
    const std::string exe = (prefix / "bin" / "quillmara").string();
    const fs::path installed = prefix / "share" / "quillmara" / relative;
    const fs::path beside = prefix / "bin" / relative;
    const fs::path configured = dir.path / "opt" / "data" / relative;
    auto make = [](const fs::path& p) {
        fs::create_directories(p.parent_path());
        std::ofstream(p) << "x";
    };
    // Nowhere: the relative path, as it was asked.
    EXPECT_EQ(findSoundtrack(relative, exe, (dir.path / "opt" / "data").string()), relative);
    make(configured);
    EXPECT_EQ(findSoundtrack(relative, exe, (dir.path / "opt" / "data").string()),
              configured.string());
    // The installed data folder of the program's own prefix comes first,
    make(installed);
    EXPECT_EQ(findSoundtrack(relative, exe, (dir.path / "opt" / "data").string()),
              installed.string());
    // and the file beside the program before it.
    make(beside);
    EXPECT_EQ(findSoundtrack(relative, exe, ""), beside.string());
}

TEST(MusicPlayer, UnplayableSoundtrackGivesSilenceAndOneLine) {
    TempDir dir;
    const fs::path corrupt = dir.path / "corrupt.mp3";
    std::ofstream(corrupt, std::ios::binary) << std::string(5000, '\x5a');
    for (const fs::path& path : {dir.path / "missing.mp3", corrupt}) {
        SCOPED_TRACE(path.string());
        OfflineRun run;
        run.player.OpenInput(path.string());
        run.player.Play();
        testing::internal::CaptureStderr();
        const std::vector<int16_t> pcm = run.player.renderOffline(0.5);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find(path.filename().string()), std::string::npos) << err;
        EXPECT_EQ(rms(pcm, 0, 22050), 0.0);
        // A capture's soundtrack is not written as if there were music: the
        // one line already said why.
        const fs::path wav = dir.path / "soundtrack.wav";
        testing::internal::CaptureStderr();
        EXPECT_FALSE(run.player.writeWav(wav.string(), 0.5));
        const std::string wavErr = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(wavErr.begin(), wavErr.end(), '\n'), 1) << wavErr;
        EXPECT_FALSE(fs::exists(wav));
    }
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

// A WAV states its length in 32 bits: music past that is refused with one
// line and leaves no file, and what fits is there whole, its header
// stating what was written.
TEST(WavWriter, WritesWhatFitsAndRefusesThePast4GiB) {
    TempDir dir;
    const fs::path wav = dir.path / "music.wav";
    const std::vector<int16_t> samples(2 * 1000, 7);
    struct Case {
        size_t frames;  // given in one write (only the first 1000 are read)
        bool fits;
    };
    for (const Case c : {Case{1000, true}, Case{size_t(1) << 30, false}}) {
        SCOPED_TRACE(c.frames);
        WavWriter writer;
        ASSERT_TRUE(writer.open(wav.string(), 44100));
        testing::internal::CaptureStderr();
        const bool written = writer.write(samples.data(), c.frames) && writer.finish();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(written, c.fits) << err;
        EXPECT_EQ(fs::exists(wav), c.fits);
        if (!c.fits) {
            EXPECT_NE(err.find("do not fit in a WAV file"), std::string::npos) << err;
            continue;
        }
        const std::string bytes = [&] {
            std::ifstream in(wav, std::ios::binary);
            return std::string{std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>()};
        }();
        ASSERT_EQ(bytes.size(), 44u + 4000u);
        uint32_t riff = 0, data = 0;
        std::memcpy(&riff, bytes.data() + 4, 4);
        std::memcpy(&data, bytes.data() + 40, 4);
        EXPECT_EQ(riff, 36u + 4000u);
        EXPECT_EQ(data, 4000u);
    }
}

}  // namespace
}  // namespace qm
