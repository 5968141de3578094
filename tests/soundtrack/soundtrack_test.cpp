// Decodes the built soundtrack and checks it against the demo's timeline.

#include <gtest/gtest.h>
#include <mpg123.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "driver/timeline.h"
#include "tests/soundtrack/onset_detector.h"
#include "tools/musicgen/analysis.h"
#include "tools/musicgen/cues.h"
#include "tools/musicgen/meter.h"
#include "tools/musicgen/score.h"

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
    // The score the track was made from, for its sections and their design.
    static const musicgen::Score& score() {
        static const musicgen::Score composed = musicgen::composeSoundtrack();
        return composed;
    }
    static std::size_t frame(double seconds) {
        return std::min(left_->size(), static_cast<std::size_t>(seconds * 44100 + 0.5));
    }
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
// energy within 40 ms of the time. The fades are followed, not struck, and the
// city's third layer comes 0.1 s after the third cut, which strikes for both. The spheres'
// hand-over follows their last flash by 0.4 s, whose hit is its onset; the credits' end is the end.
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
    put(std::array{cue::vaultWhiteOut}, "vault white-out");
    put(std::array{cue::ghostLogo}, "ghost logo");
    put(std::array{cue::matrixRain}, "glyph rain");
    put(cue::cityCuts, "city camera cut");
    put(std::array{cue::matrixZoom}, "matrix zoom");
    put(std::array{cue::cityLayers[0], cue::cityLayers[1]}, "city picture layer");
    put(std::array{cue::creditsFull}, "credits at full strength");
    const Decoded& d = track();
    ASSERT_TRUE(d.error.empty()) << d.error;
    const soundtrack::OnsetDetector detector(d.samples, static_cast<int>(d.rate));
    for (const Cue& c : cues) {
        const double rise = detector.strongestRise(c.time, 0.040);
        EXPECT_GE(rise, soundtrack::OnsetDetector::kOnsetRatio)
            << c.what << " at " << c.time << " s";
    }
}

// Where the picture is black the music carries it quietly, a held texture
// or a tail, never digital silence; the last chord has died away at the end.
TEST_F(Soundtrack, CarriesTheBlackQuietlyAndIsNeverSilent) {
    ASSERT_TRUE(track().error.empty()) << track().error;
    const musicgen::StereoView v = view();
    const std::pair<double, double> blacks[] = {{cue::vaultBlack + 0.2, cue::vaultEnd},
                                                {cue::waterLastPicture, cue::waterEnd},
                                                {cue::creditsGone, cue::creditsClosingPicture}};
    for (const auto& [from, to] : blacks) {
        const double lufs = musicgen::loudness(v, frame(from), frame(to));
        EXPECT_GT(lufs, -60.0) << from << " - " << to << " s";
        EXPECT_LT(lufs, -33.0) << from << " - " << to << " s";
    }
    EXPECT_LE(musicgen::longestZeroRun(v, 0, v.frames), frame(0.5));
    EXPECT_LT(levelDb(cue::creditsEnd - 0.5, cue::creditsEnd), -60.0);
    EXPECT_LE(musicgen::steepestFallDbPerSecond(v, frame(cue::creditsClosingPicture)), 20.0);
}

// The master: -16 LUFS integrated with a loudness range of 8 to 12 LU, true
// peak at most -1 dBFS, no band below 120 Hz with more than a quarter of the
// energy, and the highs (4 and 8 kHz) within 6 dB of a pink balance.
TEST_F(Soundtrack, IsMasteredToItsLoudnessPeakAndBalance) {
    ASSERT_TRUE(track().error.empty()) << track().error;
    const musicgen::StereoView v = view();
    EXPECT_NEAR(musicgen::loudness(v, 0, v.frames), -16.0, 1.0);
    const double range = musicgen::loudnessRange(v, 0, v.frames);
    EXPECT_GE(range, 8.0);
    EXPECT_LE(range, 12.0);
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

// Each scene's body (where it plays at full strength) sits at the level the
// score designs for it, within 1.5 LU once the master has moved them all to
// the loudness of the whole; the quietest and the loudest lie 6 LU apart or
// more, and the vault moves (a range of 3 LU or more).
TEST_F(Soundtrack, GivesEachSceneItsDesignedLevel) {
    ASSERT_TRUE(track().error.empty()) << track().error;
    const musicgen::StereoView v = view();
    std::vector<double> offsets;
    double quietest = 0.0, loudest = -100.0;
    for (const musicgen::Section& s : score().sections()) {
        const double body = musicgen::loudness(v, frame(s.bodyStart), frame(s.bodyEnd));
        offsets.push_back(body - s.loudnessDb);
        quietest = std::min(quietest, body);
        loudest = std::max(loudest, body);
    }
    double mean = 0.0;
    for (double o : offsets)
        mean += o / static_cast<double>(offsets.size());
    for (std::size_t k = 0; k < offsets.size(); ++k)
        EXPECT_NEAR(offsets[k], mean, 1.5) << score().sections()[k].name;
    EXPECT_GE(loudest - quietest, 6.0);
    for (const musicgen::Section& s : score().sections()) {
        if (s.name == "vault") {
            EXPECT_GE(musicgen::loudnessRange(v, frame(s.start), frame(s.end)), 3.0);
        }
    }
}

// Every flash hit stands 4 LU or more over the groove before it; in the water
// the weakest flash is 3 LU over the loudest greeting chime clear of a hit.
TEST_F(Soundtrack, LetsEveryFlashStandOverItsGroove) {
    ASSERT_TRUE(track().error.empty()) << track().error;
    const std::vector<double> blocks = musicgen::kWeightedBlocks(view());
    const std::vector<double> flashes = musicgen::flashCues();
    for (std::size_t f = 0; f < flashes.size(); ++f) {
        EXPECT_GE(musicgen::hitContrast(blocks, flashes[f], f > 0 ? flashes[f - 1] : -10.0), 4.0)
            << "flash at " << flashes[f] << " s";
    }
    double chime = -200.0, flash = 200.0;
    for (double g : musicgen::chimesClearOfFlashes(musicgen::kHitTail))
        chime = std::max(chime, musicgen::loudest50ms(blocks, g - 0.01, g + 0.1));
    for (double t : cue::waterFlashes)
        flash = std::min(flash, musicgen::loudest50ms(blocks, t - 0.01, t + 0.1));
    EXPECT_GE(flash - chime, 3.0);
}

// Each scene's tone: its 8 kHz octave 0 to 8 dB under pink, its 62 Hz octave
// within 4 dB of it, and the low end below 150 Hz nearly mono.
TEST_F(Soundtrack, BalancesEachSceneAndKeepsTheLowEndMono) {
    ASSERT_TRUE(track().error.empty()) << track().error;
    const musicgen::StereoView v = view();
    for (const musicgen::Section& s : score().sections()) {
        const std::size_t a = frame(s.start), b = frame(s.end);
        const auto pink =
            musicgen::pinkDistanceDb(musicgen::octaveShares({v.left + a, v.right + a, b - a}));
        EXPECT_LE(pink[8], 0.0) << s.name;
        EXPECT_GE(pink[8], -8.0) << s.name;
        EXPECT_NEAR(pink[1], 0.0, 4.0) << s.name;
        EXPECT_GE(musicgen::lowBandCorrelation(v, a, b), 0.9) << s.name;
    }
}

// The music moves: the city repeats itself in at most 40 % of its frames and
// three scenes or more sound apart from the intro's D minor (mean pitch-class
// profile cosine 0.85 or less).
TEST_F(Soundtrack, ContrastsInKeyAndMaterial) {
    ASSERT_TRUE(track().error.empty()) << track().error;
    const musicgen::StereoView v = view();
    const std::size_t hop = 22050;
    const musicgen::Chroma intro =
        musicgen::meanChroma(musicgen::chromaFrames(v, 0, frame(cue::introEnd), hop));
    int apart = 0;
    for (const musicgen::Section& s : score().sections()) {
        const auto frames = musicgen::chromaFrames(v, frame(s.start), frame(s.end), hop);
        if (musicgen::cosine(intro, musicgen::meanChroma(frames)) <= 0.85) ++apart;
        if (s.name == "city") {
            EXPECT_LE(musicgen::nearCopyShare(frames, 0.99, 8), 0.40);
        }
    }
    EXPECT_GE(apart, 3);
}

}  // namespace
