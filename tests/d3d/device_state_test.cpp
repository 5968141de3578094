// The shadow state compares as a value and names what differs, so a failing
// test reads like the program that set it.
#include "d3d/device_state.h"

#include <gtest/gtest.h>

#include <sstream>

#include "d3d/state_vocabulary.h"

namespace qm {
namespace {

// Two fresh states compare equal and give an empty text. The edits then produce six differences,
// and the whole text is compared, so the order, the spelling and the final newline count as much
// as the values.
TEST(DeviceState, DifferencesAreNamedStateByState) {
    DeviceState actual, expected;
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(stateDifferences(actual, expected), "");
    actual.renderStates[D3DRENDERSTATE_DESTBLEND] = D3DBLEND_ONE;
    expected.renderStates[D3DRENDERSTATE_DESTBLEND] = D3DBLEND_SRCCOLOR;
    // A float state is stored as the bit pattern of the float, yet the text must show 0.5 and the
    // default 1 as numbers, not as the integers those bits make.
    actual.renderStates[D3DRENDERSTATE_FOGTABLEEND] = floatBits(0.5f);
    actual.lightStates[D3DLIGHTSTATE_AMBIENT] = 0x00FFFFFF;
    actual.stageStates[1][D3DTSS_COLOROP] = D3DTOP_ADD;
    // Changed after the other render states but named first: the text follows the order of the
    // states (render, light, stage, then transforms), not the order of assignment.
    actual.renderStates[D3DRENDERSTATE_ZENABLE] = 0;
    // _41 is the first element of the fourth row, so the 2 appears thirteenth in the row by row
    // listing.
    actual.world._41 = 2;
    EXPECT_NE(actual, expected);
    EXPECT_EQ(stateDifferences(actual, expected),
              "D3DRENDERSTATE_ZENABLE was FALSE, expected TRUE\n"
              "D3DRENDERSTATE_DESTBLEND was D3DBLEND_ONE, expected D3DBLEND_SRCCOLOR\n"
              "D3DRENDERSTATE_FOGTABLEEND was 0.5, expected 1\n"
              "D3DLIGHTSTATE_AMBIENT was 0x00FFFFFF, expected 0x00000000\n"
              "stage 1 D3DTSS_COLOROP was D3DTOP_ADD, expected D3DTOP_DISABLE\n"
              "D3DTRANSFORMSTATE_WORLD was [1 0 0 0 0 1 0 0 0 0 1 0 2 0 0 1], expected "
              "[1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1]\n");
}

TEST(DeviceState, PrintsWhatDiffersFromTheDefaults) {
    DeviceState s;
    std::ostringstream fresh;
    fresh << s;
    EXPECT_EQ(fresh.str(), "{defaults}");
    s.renderStates[D3DRENDERSTATE_CULLMODE] = D3DCULL_CW;
    std::ostringstream changed;
    changed << s;
    EXPECT_EQ(changed.str(), "{D3DRENDERSTATE_CULLMODE = D3DCULL_CW; the rest defaults}");
    EXPECT_EQ(describeRenderState(s, D3DRENDERSTATE_CULLMODE),
              "D3DRENDERSTATE_CULLMODE is D3DCULL_CW");
}

// A vocabulary both judges a value and spells it. A refused value still gets a text, its number
// with a note, so a failure message can show it.
TEST(StateVocabulary, NamedStatesAcceptOnlyTheirValues) {
    struct Case {
        const StateVocabulary* state;
        uint32_t value;
        bool accepted;
        const char* text;
    };
    // D3DBLEND_ZERO is 1 and D3DBLEND_INVDESTCOLOR is 10, so 0 and 11 test just outside those two
    // accepted values. An on/off state takes 7 as it stands, and a colour is spelled as eight hex
    // digits.
    const Case cases[] = {
        {renderStateVocabulary(D3DRENDERSTATE_SRCBLEND), D3DBLEND_ZERO, true, "D3DBLEND_ZERO"},
        {renderStateVocabulary(D3DRENDERSTATE_SRCBLEND), D3DBLEND_INVDESTCOLOR, true,
         "D3DBLEND_INVDESTCOLOR"},
        {renderStateVocabulary(D3DRENDERSTATE_SRCBLEND), 0, false,
         "0 (not a value of D3DRENDERSTATE_SRCBLEND)"},
        {renderStateVocabulary(D3DRENDERSTATE_SRCBLEND), 11, false,
         "11 (not a value of D3DRENDERSTATE_SRCBLEND)"},
        {renderStateVocabulary(D3DRENDERSTATE_FOGTABLEMODE), D3DFOG_NONE, true, "D3DFOG_NONE"},
        {renderStateVocabulary(D3DRENDERSTATE_ALPHABLENDENABLE), 7, true, "7"},  // any is on
        {renderStateVocabulary(D3DRENDERSTATE_FOGCOLOR), 0xFF102030, true, "0xFF102030"},
        {lightStateVocabulary(D3DLIGHTSTATE_MATERIAL), 12345, true, "12345"},
        {stageStateVocabulary(D3DTSS_TEXCOORDINDEX), 1, true, "1"},
        {stageStateVocabulary(D3DTSS_TEXCOORDINDEX), 2, false,
         "2 (not a value of D3DTSS_TEXCOORDINDEX)"},
        {stageStateVocabulary(D3DTSS_COLORARG1), D3DTA_TEXTURE, true, "D3DTA_TEXTURE"},
    };
    for (const Case& c : cases) {
        // Stops the test here, because the lines below read through the pointer.
        ASSERT_NE(c.state, nullptr);
        EXPECT_EQ(c.state->accepts(c.value), c.accepted) << c.state->name << " " << c.value;
        EXPECT_EQ(c.state->valueText(c.value), c.text);
    }
    // The count is one past the last render state: it has no vocabulary, and its name falls back
    // to the number, 23.
    EXPECT_EQ(renderStateVocabulary(D3DRENDERSTATE_COUNT), nullptr);
    EXPECT_EQ(renderStateName(D3DRENDERSTATE_COUNT), "render state 23");
}

}  // namespace
}  // namespace qm
