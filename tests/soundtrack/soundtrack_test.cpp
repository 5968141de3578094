// Decodes the built soundtrack and checks it against the demo's timeline.

#include <gtest/gtest.h>
#include <mpg123.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "driver/timeline.h"
#include "tests/soundtrack/onset_detector.h"
#include "tools/musicgen/meter.h"

namespace {

struct Decoded {
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    std::vector<std::int16_t> samples;  // interleaved
    std::string error;

    double seconds() const {
        return channels && rate ? double(samples.size()) / channels / rate : 0.0;
    }
};

Decoded decode(const char* path) {
    Decoded d;
    int err = MPG123_OK;
    mpg123_handle* mh = mpg123_new(nullptr, &err);
    if (!mh) {
        d.error = "mpg123_new failed";
        return d;
    }
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0.0);
    if (mpg123_open(mh, path) != MPG123_OK) {
        d.error = std::string("can't open [") + path + "]";
        mpg123_delete(mh);
        return d;
    }
    mpg123_getformat(mh, &d.rate, &d.channels, &d.encoding);
    std::vector<unsigned char> buffer(1 << 16);
    for (;;) {
        size_t got = 0;
        const int r = mpg123_read(mh, buffer.data(), buffer.size(), &got);
        const auto* s = reinterpret_cast<const std::int16_t*>(buffer.data());
        d.samples.insert(d.samples.end(), s, s + got / 2);
        if (r == MPG123_DONE) break;
        if (r != MPG123_OK && r != MPG123_NEW_FORMAT) {
            d.error = std::string("decoding failed: ") + mpg123_strerror(mh);
            break;
        }
    }
    mpg123_close(mh);
    mpg123_delete(mh);
    return d;
}

class Soundtrack : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        track_ = new Decoded(decode(QM_SOUNDTRACK_PATH));
        left_ = new std::vector<float>;
        right_ = new std::vector<float>;
        for (std::size_t i = 0; i + 1 < track_->samples.size(); i += 2) {
            left_->push_back(track_->samples[i] / 32768.0f);
            right_->push_back(track_->samples[i + 1] / 32768.0f);
        }
    }
    static void TearDownTestSuite() {
        delete track_;
        delete left_;
        delete right_;
        track_ = nullptr;
    }
    static const Decoded& track() { return *track_; }
    static musicgen::StereoView view() { return {left_->data(), right_->data(), left_->size()}; }

    // RMS of both channels over [from, to) seconds, in dB relative to full scale.
    static double levelDb(double from, double to) {
        const auto& s = track_->samples;
        const std::size_t a = static_cast<std::size_t>(from * 44100) * 2;
        const std::size_t b = std::min(s.size(), static_cast<std::size_t>(to * 44100) * 2);
        double sum = 0.0;
        for (std::size_t i = a; i < b; ++i)
            sum += double(s[i]) * s[i];
        const double ms = b > a ? sum / double(b - a) : 0.0;
        return 10.0 * std::log10(ms / (32768.0 * 32768.0) + 1e-30);
    }

  private:
    static inline Decoded* track_ = nullptr;
    static inline std::vector<float>* left_ = nullptr;
    static inline std::vector<float>* right_ = nullptr;
};

TEST_F(Soundtrack, IsFortyFourKilohertzStereoOfFourHundredFortySeconds) {
    const Decoded& d = track();
    ASSERT_TRUE(d.error.empty()) << d.error;
    EXPECT_EQ(d.rate, 44100);
    EXPECT_EQ(d.channels, 2);
    EXPECT_EQ(d.encoding, MPG123_ENC_SIGNED_16);
    EXPECT_NEAR(d.seconds(), cue::creditsEnd, 0.05);
}

TEST_F(Soundtrack, NeverReachesFullScale) {
    const auto& s = track().samples;
    ASSERT_FALSE(s.empty());
    const auto [lo, hi] = std::minmax_element(s.begin(), s.end());
    EXPECT_GT(*lo, -32767);
    EXPECT_LT(*hi, 32767);
}

// Every cue the picture marks has its onset in the music: a sharp rise in
// energy within 40 ms of the time. The spheres' hand-over follows their last
// flash by 0.4 s, whose hit is its onset; the credits' end is the end.
TEST_F(Soundtrack, HasAnOnsetAtEveryCueOfTheTimeline) {
    struct Cue {
        double time;
        std::string what;
    };
    std::vector<Cue> cues;
    auto put = [&](const auto& times, const char* what) {
        for (double t : times)
            cues.push_back({t, what});
    };
    put(cue::poemLines, "poem line");
    put(std::array{cue::introEnd, cue::vaultEnd, cue::creatureEnd, cue::ghostEnd, cue::waterEnd,
                   cue::matrixEnd, cue::cityEnd},
        "hand-over");
    put(std::array{cue::titleFlash, cue::creatureFlash, cue::cityFlash}, "flash");
    put(cue::slideFlashes, "slide flash");
    put(cue::ghostFlashes, "ghost flash");
    put(cue::sphereFlashes, "sphere flash");
    put(cue::waterFlashes, "water flash");
    put(cue::greetings, "greeting");
    put(std::array{cue::creditsClosingPicture}, "closing picture");
    const Decoded& d = track();
    ASSERT_TRUE(d.error.empty()) << d.error;
    const soundtrack::OnsetDetector detector(d.samples, static_cast<int>(d.rate));
    for (const Cue& c : cues) {
        const double rise = detector.strongestRise(c.time, 0.040);
        EXPECT_GE(rise, soundtrack::OnsetDetector::kOnsetRatio)
            << c.what << " at " << c.time << " s";
    }
}

// The quiet moments of the timeline: the vault's end after its closing fade,
// the greetings' end, the gap before the last chord, and the end.
TEST_F(Soundtrack, IsNearlySilentWhereTheTimelineFadesOut) {
    struct Quiet {
        double from, to;
        double maxDb;
    };
    const Quiet spans[] = {
        {cue::vaultEnd - 2.0, cue::vaultEnd, -40.0},
        {cue::waterClosingFade + cue::waterClosingSeconds + 0.1, cue::waterEnd, -40.0},
        {cue::creditsGone + 0.5, cue::creditsClosingPicture - 0.1, -40.0},
        {cue::creditsEnd - 0.5, cue::creditsEnd, -60.0},
    };
    ASSERT_TRUE(track().error.empty()) << track().error;
    for (const Quiet& q : spans) {
        EXPECT_LT(levelDb(q.from, q.to), q.maxDb) << q.from << " - " << q.to << " s";
    }
}

// The master: -16 LUFS integrated, true peak at most -1 dBFS, no band below
// 120 Hz with more than a quarter of the energy, and the highs (4 and 8 kHz)
// within 6 dB of a pink balance.
TEST_F(Soundtrack, IsMasteredToItsLoudnessPeakAndBalance) {
    ASSERT_TRUE(track().error.empty()) << track().error;
    const musicgen::StereoView v = view();
    EXPECT_NEAR(musicgen::loudness(v, 0, v.frames), -16.0, 1.0);
    EXPECT_LE(musicgen::truePeakDb(v), -1.0);
    const auto shares = musicgen::octaveShares(v);
    const auto pink = musicgen::pinkDistanceDb(shares);
    for (int b = 0; b < musicgen::kOctaveBands; ++b) {
        const double hz = musicgen::kFirstBandHz * std::pow(2.0, b);
        if (hz * std::sqrt(2.0) < 120.0) {
            EXPECT_LE(shares[b], 0.25) << hz << " Hz";
        }
        if (hz == 4000.0 || hz == 8000.0) {
            EXPECT_NEAR(pink[b], 0.0, 6.0) << hz << " Hz";
        }
    }
}

// Each scene's music, measured where it plays at full strength, lies within
// 3 dB of the median of all of them.
TEST_F(Soundtrack, KeepsTheSameLoudnessFromSectionToSection) {
    struct Body {
        const char* name;
        double from, to;
    };
    const Body bodies[] = {
        {"intro", cue::poemLines.front(), cue::introEnd - 1.0},
        {"title", cue::introEnd + 1.0, cue::titleFlash - 0.1},
        {"vault", cue::titleFlash + 3.0, cue::vaultClosingFade - 3.0},
        {"creature", cue::creatureFlash, cue::creatureEnd - 2.0},
        {"tower", cue::creatureEnd + 7.0, cue::ghostFogClose - 0.5},
        {"spheres", cue::sphereFlashes.front(), cue::spheresEnd - 0.5},
        {"water", cue::waterFlashes.front(), cue::waterClosingFade - 1.0},
        {"matrix", cue::waterEnd + 0.5, cue::matrixFade},
        {"city", cue::matrixEnd + 2.0, cue::cityFogClose - 1.0},
        {"credits", cue::creditsFull, cue::creditsFade - 1.0},
    };
    ASSERT_TRUE(track().error.empty()) << track().error;
    std::vector<double> levels;
    for (const Body& b : bodies)
        levels.push_back(levelDb(b.from, b.to));
    std::vector<double> sorted = levels;
    std::sort(sorted.begin(), sorted.end());
    const double median = 0.5 * (sorted[sorted.size() / 2 - 1] + sorted[sorted.size() / 2]);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        EXPECT_NEAR(levels[i], median, 3.0) << bodies[i].name;
    }
}

}  // namespace
