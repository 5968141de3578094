#include "audio/music_player.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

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

TEST(MusicPlayer, ReadyOpensAndPlaysTheSoundtrack) {
    OfflineRun run;
    ASSERT_TRUE(run.queue.dispatchOne());
    EXPECT_EQ(run.player.path(), findSoundtrack(MusicPlayer::kSoundtrack));
}

// The offline output plays a file it cannot use as silence without a word:
// the capture or video that asks for the music says once why there is none.
TEST(MusicPlayer, UnplayableSoundtrackGivesSilenceQuietly) {
    TempDir dir;
    const fs::path corrupt = dir.path / "corrupt.mp3";
    std::ofstream(corrupt, std::ios::binary) << std::string(5000, '\x5a');
    const fs::path tone = test::writeRisingToneMp3(dir.path / "tone.mp3", 1.0);
    for (const fs::path& path : {dir.path / "missing.mp3", corrupt, tone}) {
        SCOPED_TRACE(path.string());
        const bool playable = path == tone;
        OfflineRun run;
        run.player.OpenInput(path.string());
        run.player.Play();
        testing::internal::CaptureStderr();
        const std::vector<int16_t> pcm = run.player.renderOffline(0.5);
        const bool hasMusic = run.player.offlineHasMusic();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(hasMusic, playable);
        EXPECT_EQ(rms(pcm, 0, 22050) > 0, playable);
    }
}

}  // namespace
}  // namespace qm
