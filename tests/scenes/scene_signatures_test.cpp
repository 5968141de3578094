// The table of every scene's draw signatures that the program keeps
// (scenes/scene_signatures_table.cpp) is the one a fresh recording of the
// whole demo gives, signatures and runs of passes alike: a scene that draws
// with a new combination of states, or folds passes otherwise, fails here
// until the table is made again.
#include "scenes/scene_signatures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "driver/scene_order.h"
#include "fx/rand15.h"
#include "scenes/scene_signature_recording.h"
#include "scenes/scene_table.h"

namespace qm {
namespace {

constexpr const char* kRegenerate =
    "scenes/scene_signatures_table.cpp no longer matches what the scenes draw; make it again "
    "with\n    cmake --build build --target scene_signatures && "
    "build/tools/scene_signatures/scene_signatures scenes/scene_signatures_table.cpp\n";

std::string listed(std::span<const DrawSignature> signatures) {
    std::string out;
    for (const DrawSignature& s : signatures)
        out += "    " + signatureSource(s) + "\n";
    return out;
}

std::string listed(std::span<const DrawChain> chains) {
    std::string out;
    for (const DrawChain& c : chains) {
        out += "    {" + std::to_string(c.passes) + ":";
        for (uint8_t p = 0; p < c.passes && p < kMaxChainPasses; ++p)
            out += " " + std::to_string(c.signatures[p]);
        out += "}\n";
    }
    return out.empty() ? "    none\n" : out;
}

bool sameChains(std::span<const DrawChain> a, std::span<const DrawChain> b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const DrawChain& x, const DrawChain& y) {
                          return x.passes == y.passes &&
                                 std::equal(x.signatures, x.signatures + x.passes, y.signatures);
                      });
}

TEST(SceneSignatures, TheTableIsWhatARecordingOfTheDemoGives) {
    // Whatever other tests left in the program's generator, the recording
    // starts from its first value and puts it back.
    const Rand15 before = rand15Ahead();
    const std::vector<RecordedSceneSignatures> fresh =
        recordSceneSignatures(kSignatureRecordingFps);
    Rand15 after = rand15Ahead(), expected = before;
    EXPECT_EQ(after.next(), expected.next()) << "the recording moved the program's generator";

    const std::span<const SceneSignatures> table = sceneSignatures();
    ASSERT_EQ(table.size(), fresh.size()) << kRegenerate;
    for (size_t i = 0; i < table.size(); ++i) {
        const auto& row = fresh[i];
        EXPECT_EQ(table[i].key, row.key) << "row " << i << "\n" << kRegenerate;
        const std::span<const DrawSignature> recorded(row.signatures);
        EXPECT_TRUE(std::equal(table[i].signatures.begin(), table[i].signatures.end(),
                               recorded.begin(), recorded.end()))
            << "scene " << row.key << " draws with\n"
            << listed(recorded) << "the table lists\n"
            << listed(table[i].signatures) << kRegenerate;
        const std::span<const DrawChain> chains(row.chains);
        EXPECT_TRUE(sameChains(table[i].chains, chains))
            << "scene " << row.key << " draws the runs of passes\n"
            << listed(chains) << "the table lists\n"
            << listed(table[i].chains) << kRegenerate;
    }
}

// The scenes play in the order of the demo, each once, the quit row last;
// every scene but the quit row draws something.
TEST(SceneSignatures, TheRowsFollowThePlayOrder) {
    std::vector<int32_t> keys;
    for (const SceneSignatures& row : sceneSignatures()) {
        keys.push_back(row.key);
        EXPECT_EQ(row.signatures.empty(), row.key == 1) << "scene " << row.key;
    }
    EXPECT_EQ(keys, std::vector<int32_t>(kScenePlayOrder.begin(), kScenePlayOrder.end()));
}

}  // namespace
}  // namespace qm
