// One state of a DeviceState checked by name, so that a failure reads
// "D3DRENDERSTATE_DESTBLEND was D3DBLEND_ONE, expected D3DBLEND_SRCCOLOR":
//
//   EXPECT_TRUE(stateIs(draw.state, D3DRENDERSTATE_DESTBLEND, D3DBLEND_SRCCOLOR));
//   EXPECT_TRUE(stageStateIs(draw.state, 0, D3DTSS_COLOROP, D3DTOP_MODULATE));
#pragma once

#include <gtest/gtest.h>

#include "d3d/device_state.h"

namespace qm {

// Success when `actual` and `expected` agree; otherwise their differences.
inline ::testing::AssertionResult sameState(const DeviceState& actual,
                                            const DeviceState& expected) {
    if (actual == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << stateDifferences(actual, expected);
}

inline ::testing::AssertionResult stateIs(const DeviceState& state, D3DRENDERSTATETYPE name,
                                          uint32_t expected) {
    DeviceState want = state;
    want.renderStates[name] = expected;
    return sameState(state, want);
}

inline ::testing::AssertionResult stateIs(const DeviceState& state, D3DLIGHTSTATETYPE name,
                                          uint32_t expected) {
    DeviceState want = state;
    want.lightStates[name] = expected;
    return sameState(state, want);
}

inline ::testing::AssertionResult stageStateIs(const DeviceState& state, uint32_t stage,
                                               D3DTEXTURESTAGESTATETYPE name, uint32_t expected) {
    DeviceState want = state;
    want.stageStates[stage][name] = expected;
    return sameState(state, want);
}

}  // namespace qm
