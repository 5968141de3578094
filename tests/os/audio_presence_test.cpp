/*
 * Checks that audioOutputLikely takes a card, a sound server or a named driver, each alone, as
 * enough to expect sound.
 */
#include "os/audio_presence.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(AudioPresence, NoCardAndNoServerMeansNoAudioDevice) {
    struct Case {
        const char* name;
        AudioHints hints;
        bool likely;
    };
    // A card list can be there and still name no card: its placeholder text or a bare newline must
    // count as none.
    const Case cases[] = {
        {"no sound system at all", {false, "", "", false}, false},
        {"an empty card list", {true, "--- no soundcards ---\n", "", false}, false},
        {"a blank card list", {true, "\n", "", false}, false},
        {"a card", {true, " 0 [PCH            ]: HDA-Intel - HDA Intel PCH\n", "", false}, true},
        {"a sound server without a card", {false, "", "", true}, true},
        {"a driver the user names", {false, "", "dummy", false}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(audioOutputLikely(c.hints), c.likely) << c.name;
}

}  // namespace
}  // namespace qm
