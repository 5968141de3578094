#include "driver/demo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "d3d/recording_device.h"
#include "driver/app_messages.h"
#include "driver/clock.h"
#include "driver/loading_screen.h"
#include "driver/scene_order.h"
#include "render/render_device.h"
#include "scenes/scene_table.h"
#include "tests/opening/scene_rig.h"

namespace qm {
namespace {

struct Switch {
    int32_t key;
    int64_t frame;
};

// Runs the real table on the recorder at `fps`, one frame per tick, as the
// capture loop does, and notes every switch and the stack depth between
// frames.
struct SequenceRun : SceneRig {
    std::vector<Switch> switches;
    std::vector<size_t> depths;

    explicit SequenceRun(int fps, bool loop) : SceneRig(fps, loop) {
        // The real scenes take their shared scenes and pictures from here.
        preload(demo);
    }

    // Frames until the quit message is posted or `maxFrames` have passed.
    // The play order never switches to the key it is on, so a new current
    // key means a switch. The record is emptied every frame: only the
    // switches and the stack depth are looked at.
    void run(int64_t maxFrames) {
        demo.switchScene(10);
        switches.push_back({10, 0});
        for (int64_t k = 0; k < maxFrames && messages.empty(); ++k) {
            const int32_t key = demo.currentKey;
            demo.frame();
            if (demo.currentKey != key) switches.push_back({demo.currentKey, clock.frame()});
            depths.push_back(rd.stackDepth());
            rec.clearCalls();
            clock.advance();
        }
    }
};

// Each scene's hand-over to the next in kScenePlayOrder, as a condition on
// the demo time t of a frame (or, for the title, on the cave frame index
// since its entry at te).
struct HandOver {
    bool (*due)(double t, double te);
};

const std::array<HandOver, kScenePlayOrder.size() - 1> kHandOvers = {{
    {[](double t, double) { return t > 34; }},                                // 10 to 8
    {[](double t, double te) { return std::trunc((t - te) * 66) >= 1549; }},  // 8 to 6
    {[](double t, double) { return t > 107; }},                               // 6 to 3
    {[](double t, double) { return t > 156; }},                               // 3 to 12
    {[](double t, double) { return t > 210; }},                               // 12 to 5
    {[](double t, double) { return t > 240.39999997615814; }},                // 5 to 7
    {[](double t, double) { return t > 287; }},                               // 7 to 9
    {[](double t, double) { return t >= 297; }},                              // 9 to 2
    {[](double t, double) { return t > 395; }},                               // 2 to 11
    {[](double t, double) { return t > 440; }},                               // 11 to 1
}};

// The frames at which the play order switches, found by walking the frames
// k / fps and testing each row's condition.
std::vector<Switch> expectedSwitches(int fps) {
    std::vector<Switch> out{{kScenePlayOrder[0], 0}};
    int64_t k = 0;
    double entered = 0;
    for (size_t i = 0; i < kHandOvers.size(); ++i) {
        while (!kHandOvers[i].due(double(k) / fps, entered))
            ++k;
        out.push_back({kScenePlayOrder[i + 1], k});
        entered = double(k) / fps;
    }
    return out;
}

class PlayOrder : public ::testing::TestWithParam<int> {};

TEST_P(PlayOrder, EverySwitchAtTheFirstFramePastItsCondition) {
    const int fps = GetParam();
    SequenceRun run(fps, false);
    run.run(int64_t(450) * fps);
    const std::vector<Switch> expected = expectedSwitches(fps);
    ASSERT_EQ(run.switches.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(run.switches[i].key, expected[i].key) << "switch " << i;
        EXPECT_EQ(run.switches[i].frame, expected[i].frame) << "switch " << i;
    }
}

TEST_P(PlayOrder, ThreeMatricesOnTheStackBetweenFrames) {
    SequenceRun run(GetParam(), false);
    run.run(int64_t(450) * GetParam());
    ASSERT_FALSE(run.depths.empty());
    for (size_t i = 0; i < run.depths.size(); ++i)
        ASSERT_EQ(run.depths[i], 3u) << "frame " << i;
}

TEST_P(PlayOrder, QuitRowEndsTheLoopOnce) {
    SequenceRun run(GetParam(), false);
    run.run(int64_t(450) * GetParam());
    AppMessage m;
    ASSERT_TRUE(run.messages.take(m));
    EXPECT_EQ(m.type, AppMessage::Type::Quit);
    EXPECT_FALSE(run.messages.take(m));
    EXPECT_EQ(run.demo.currentKey, 1);
}

INSTANTIATE_TEST_SUITE_P(Rates, PlayOrder, ::testing::Values(10, 30, 60));

TEST(Loop, EndCreditsGoBackToTheIntroWithTheClockRestarted) {
    const int fps = 10;
    SequenceRun run(fps, true);
    run.run(int64_t(900) * fps);  // two passes, never quits
    EXPECT_TRUE(run.messages.empty());
    for (size_t i = 0; i < run.depths.size(); ++i)
        ASSERT_EQ(run.depths[i], 3u) << "frame " << i;
    // The second entry of the intro follows the end credits.
    size_t second = 0;
    for (size_t i = 1; i < run.switches.size(); ++i)
        if (run.switches[i].key == 10) {
            second = i;
            break;
        }
    ASSERT_GT(second, 0u);
    EXPECT_EQ(run.switches[second - 1].key, 11);
    // Demo time starts again from 0 at the intro's entry: the second pass
    // hands over to the title 34.1 s after it.
    ASSERT_LT(second + 1, run.switches.size());
    EXPECT_EQ(run.switches[second + 1].key, 8);
    EXPECT_EQ(run.switches[second + 1].frame - run.switches[second].frame, 341);
}

TEST(Trace, PrintsEverySwitchWithFourDecimals) {
    char* text = nullptr;
    size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    {
        SequenceRun run(10, false);
        run.demo.trace = out;
        run.run(4500);
    }
    std::fclose(out);
    const std::string s(text, size);
    std::free(text);
    EXPECT_EQ(s.rfind("switch 10 at 0.0000\nswitch 8 at 34.1000\n", 0), 0u) << s;
    EXPECT_NE(s.find("switch 2 at 297.0000\n"), std::string::npos) << s;
    EXPECT_NE(s.find("switch 1 at 440.1000\n"), std::string::npos) << s;
}

// ---- switch semantics on a small table of routines that note what runs

struct Log {
    std::vector<std::string> events;
};
Log* gLog = nullptr;

template <int K>
void noteEnter(Demo&) {
    gLog->events.push_back("enter " + std::to_string(K));
}
template <int K>
void noteFrame(Demo&) {
    gLog->events.push_back("frame " + std::to_string(K));
}
template <int K>
void noteLeave(Demo&) {
    gLog->events.push_back("leave " + std::to_string(K));
}
// Moves WORLD in its frame, as a scene may.
void moveWorldFrame(Demo& demo) {
    D3DMATRIX w = D3DMATRIX::identity();
    w._41 = 42;
    demo.device->device->SetTransform(D3DTRANSFORMSTATE_WORLD, w);
}

SceneTable noteTable() {
    SceneTable t{};
    t[0] = {1, noteFrame<1>, noteEnter<1>, noteLeave<1>};
    t[1] = {2, moveWorldFrame, noteEnter<2>, noteLeave<2>};
    t[2] = {3, noteFrame<3>, noteEnter<3>, noteLeave<3>};
    for (int i = 3; i < kSceneCount; ++i)
        t[i] = {i + 1, noteFrame<0>, noteEnter<0>, noteLeave<0>};
    return t;
}

// The note table's demo on a recorder of type `Recorder`, with a clock of
// `Fps` ticks a second.
template <typename Recorder, int Fps>
struct DemoOn : ::testing::Test {
    Log log;
    Recorder rec;
    RenderDevice rd{nullptr, &rec, 64, 48};
    VirtualClock clock{Fps};
    std::unique_ptr<Demo> demo;
    void SetUp() override {
        gLog = &log;
        rd.create(0, 0, 0);
        demo = std::make_unique<Demo>(noteTable(), clock);
        demo->device = &rd;
    }
    void TearDown() override {
        demo.reset();
        gLog = nullptr;
    }
};

using NoteFixture = DemoOn<RecordingDevice, 60>;

TEST_F(NoteFixture, FirstSwitchRestoresNothingAndSavesThree) {
    rec.clearCalls();
    demo->switchScene(3);
    EXPECT_EQ(rec.countOf(CallKind::SetTransform), 0u);
    EXPECT_EQ(rec.countOf(CallKind::GetTransform), 3u);
    EXPECT_EQ(rd.stackDepth(), 3u);
    EXPECT_EQ(log.events, (std::vector<std::string>{"enter 3"}));
}

TEST_F(NoteFixture, NextSceneStartsWithTheTransformsOfThePreviousEntry) {
    const D3DMATRIX before = rec.state().world;
    demo->switchScene(2);
    demo->frame();  // moves WORLD
    rec.clearCalls();
    demo->switchScene(3);
    EXPECT_EQ(rec.state().world, before);
    // Restored PROJECTION, VIEW, WORLD in that order, then saved again.
    const auto sets = rec.callsOf(CallKind::SetTransform);
    ASSERT_EQ(sets.size(), 3u);
    EXPECT_EQ(sets[0]->transform().type, D3DTRANSFORMSTATE_PROJECTION);
    EXPECT_EQ(sets[1]->transform().type, D3DTRANSFORMSTATE_VIEW);
    EXPECT_EQ(sets[2]->transform().type, D3DTRANSFORMSTATE_WORLD);
    EXPECT_EQ(rd.stackDepth(), 3u);
    EXPECT_EQ(log.events, (std::vector<std::string>{"enter 2", "leave 2", "enter 3"}));
}

TEST_F(NoteFixture, UnknownKeyKeepsEnterAndLeaveAndDrawsNothing) {
    demo->switchScene(3);
    demo->switchScene(99);
    EXPECT_EQ(demo->frameRoutine, noteTable()[0].frame);
    EXPECT_EQ(demo->enterRoutine, noteEnter<3>);
    EXPECT_EQ(demo->leaveRoutine, noteLeave<3>);
    EXPECT_EQ(rd.stackDepth(), 3u);
    // The previous scene left, then its enter ran again.
    EXPECT_EQ(log.events, (std::vector<std::string>{"enter 3", "leave 3", "enter 3"}));
}

TEST_F(NoteFixture, DestructionCallsTheCurrentLeaveWithoutRestoring) {
    demo->switchScene(3);
    rec.clearCalls();
    demo.reset();
    EXPECT_EQ(log.events, (std::vector<std::string>{"enter 3", "leave 3"}));
    EXPECT_EQ(rec.countOf(CallKind::SetTransform), 0u);
    EXPECT_EQ(rd.stackDepth(), 3u);
}

TEST_F(NoteFixture, NoSceneNoLeaveAtDestruction) {
    demo.reset();
    EXPECT_TRUE(log.events.empty());
}

// ---- scene state slots

struct CounterState {
    int value = 0;
};
struct OtherState {
    int value = 7;
};

TEST_F(NoteFixture, StateSlotsAreOnePerTypeAndFreshStateStartsOver) {
    demo->state<CounterState>().value = 5;
    EXPECT_EQ(demo->state<CounterState>().value, 5);
    EXPECT_EQ(demo->state<OtherState>().value, 7);
    EXPECT_EQ(demo->freshState<CounterState>().value, 0);
    EXPECT_EQ(demo->state<CounterState>().value, 0);
}

// ---- preparing every scene's draws

// A recorder that notes every signature handed to PrepareDraw and every
// chain of passes handed to PrepareChain.
struct PreparingRecorder : RecordingDevice {
    std::vector<int> asked;  // the signatures' fog mode, which numbers them here
    std::vector<std::vector<int>> chainsAsked;
    bool PrepareDraw(const DrawSignature& s) override {
        asked.push_back(s.fogMode);
        return true;
    }
    bool PrepareChain(std::span<const DrawSignature> passes) override {
        std::vector<int> numbers;
        for (const DrawSignature& s : passes)
            numbers.push_back(s.fogMode);
        chainsAsked.push_back(numbers);
        return true;
    }
};

DrawSignature numbered(int n) {
    DrawSignature s;
    s.fogMode = uint8_t(n);
    return s;
}

const DrawSignature kOfTwo[] = {numbered(1)};
const DrawSignature kOfThree[] = {numbered(2), numbered(3), numbered(4), numbered(5)};
const DrawChain kChainsOfThree[] = {{2, {0, 1, 0}}, {3, {1, 2, 3}}};
const std::vector<std::vector<int>> kThreesChains = {{2, 3}, {3, 4, 5}};
// The play order 2, 3, 1: the quit row has no signatures.
const SceneSignatures kRows[] = {{2, kOfTwo}, {3, kOfThree, kChainsOfThree}, {1, {}}};

struct PrepareFixture : DemoOn<PreparingRecorder, 10> {
    void SetUp() override {
        DemoOn::SetUp();
        demo->signatures = kRows;
        demo->startClock();
    }
    // `n` frames, one tick each.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            demo->frame();
            clock.advance();
        }
    }
};

TEST_F(PrepareFixture, TheSharesHandOverEverySignatureThenEveryChainOnce) {
    // Seven preparations in three shares: 2, 2 and 3 of them.
    demo->prepareDraws(0, 3);
    EXPECT_EQ(rec.asked, (std::vector<int>{1, 2}));
    demo->prepareDraws(1, 3);
    EXPECT_EQ(rec.asked, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(rec.chainsAsked.empty());
    demo->prepareDraws(2, 3);
    EXPECT_EQ(rec.asked, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(rec.chainsAsked, kThreesChains);
    // A share past the last, and the frames, hand over nothing.
    demo->prepareDraws(3, 3);
    demo->switchScene(2);
    frames(40);
    EXPECT_EQ(rec.asked.size(), 5u);
    EXPECT_EQ(rec.chainsAsked.size(), 2u);
}

}  // namespace
}  // namespace qm
