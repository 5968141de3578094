// Decodes the built soundtrack and checks it against the demo's timeline.

#include <gtest/gtest.h>
#include <mpg123.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/soundtrack/onset_detector.h"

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
    static void SetUpTestSuite() { track_ = new Decoded(decode(QM_SOUNDTRACK_PATH)); }
    static void TearDownTestSuite() {
        delete track_;
        track_ = nullptr;
    }
    static const Decoded& track() { return *track_; }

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
};

TEST_F(Soundtrack, IsFortyFourKilohertzStereoOfFourHundredFortySeconds) {
    const Decoded& d = track();
    ASSERT_TRUE(d.error.empty()) << d.error;
    EXPECT_EQ(d.rate, 44100);
    EXPECT_EQ(d.channels, 2);
    EXPECT_EQ(d.encoding, MPG123_ENC_SIGNED_16);
    EXPECT_NEAR(d.seconds(), 440.0, 0.5);
}

TEST_F(Soundtrack, NeverReachesFullScale) {
    const auto& s = track().samples;
    ASSERT_FALSE(s.empty());
    const auto [lo, hi] = std::minmax_element(s.begin(), s.end());
    EXPECT_GT(*lo, -32767);
    EXPECT_LT(*hi, 32767);
}

// Every flash of the timeline has a hit, and every poem line of the intro its
// bell: a sharp rise in energy within 40 ms of the time.
TEST_F(Soundtrack, HasAnOnsetAtEveryHitOfTheTimeline) {
    struct Hit {
        double time;
        const char* what;
    };
    const Hit hits[] = {
        {4.2, "poem line 1"},  {7.2, "poem line 2"},  {11.2, "poem line 3"}, {15.2, "poem line 4"},
        {19.2, "poem line 5"}, {23.2, "poem line 6"}, {25.2, "poem line 7"}, {29.2, "poem line 8"},
        {112.0, "creature"},   {122.9, "creature"},   {125.9, "creature"},   {128.4, "creature"},
        {131.5, "creature"},   {134.1, "creature"},   {137.0, "creature"},   {139.9, "creature"},
        {142.6, "creature"},   {145.4, "creature"},   {148.1, "creature"},   {150.7, "creature"},
        {184.6, "tower"},      {190.1, "tower"},      {219.2, "spheres"},    {226.0, "spheres"},
        {233.0, "spheres"},    {240.0, "spheres"},    {247.0, "greetings"},  {250.0, "greetings"},
        {254.5, "greetings"},  {261.0, "greetings"},  {268.2, "greetings"},  {270.0, "greetings"},
        {272.0, "greetings"},  {275.0, "greetings"},  {322.3, "city"},
    };
    const Decoded& d = track();
    ASSERT_TRUE(d.error.empty()) << d.error;
    const soundtrack::OnsetDetector detector(d.samples, static_cast<int>(d.rate));
    for (const Hit& h : hits) {
        const double rise = detector.strongestRise(h.time, 0.040);
        EXPECT_GE(rise, soundtrack::OnsetDetector::kOnsetRatio)
            << h.what << " at " << h.time << " s";
    }
}

// The quiet moments of the timeline: the vault's fade before the slide show,
// the end of the greetings, the gap before the last chord, and the end.
TEST_F(Soundtrack, IsNearlySilentWhereTheTimelineFadesOut) {
    struct Quiet {
        double from, to;
        double maxDb;
    };
    const Quiet spans[] = {
        {105.5, 107.0, -40.0},
        {285.5, 287.0, -40.0},
        {426.5, 431.4, -40.0},
        {439.5, 440.0, -60.0},
    };
    ASSERT_TRUE(track().error.empty()) << track().error;
    for (const Quiet& q : spans) {
        EXPECT_LT(levelDb(q.from, q.to), q.maxDb) << q.from << " - " << q.to << " s";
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
        {"intro", 4.0, 33.0},       {"title", 35.0, 56.9},    {"vault", 60.0, 102.0},
        {"creature", 112.0, 154.0}, {"tower", 163.0, 206.5},  {"spheres", 219.2, 239.9},
        {"water", 247.0, 279.0},    {"matrix", 287.5, 295.0}, {"city", 299.0, 389.0},
        {"credits", 396.0, 414.0},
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
