// The black fog of the vault and the tower on every kind of device: table
// fog where there is one, vertex fog otherwise, nothing without either.
#include "scenes/black_fog.h"

#include <gtest/gtest.h>

#include <string>

#include "d3d/recording_device.h"
#include "tests/support/state_expectations.h"

namespace qm {
namespace {

// What the device can do. Range only matters together with one of the other two: it is a
// refinement, not a kind of fog.
struct FogCase {
    bool table, vertex, range;
};

std::string label(const FogCase& c) {
    return "table " + std::to_string(c.table) + " vertex " + std::to_string(c.vertex) + " range " +
           std::to_string(c.range);
}

// Covers the choice between the kinds: table fog wins where both are offered, and range support
// alone gives no fog at all.
TEST(BlackFog, TurnedOnByTheDevicesKindOfFog) {
    const FogCase cases[] = {
        {true, true, true},   {true, false, false}, {false, true, true},
        {false, true, false}, {false, false, true}, {false, false, false},
    };
    for (const FogCase& c : cases) {
        RecordingDevice rec;
        rec.caps.fogTable = c.table;
        rec.caps.fogVertex = c.vertex;
        rec.caps.fogRange = c.range;
        RenderDevice rd{nullptr, &rec, 64, 48};
        rd.create(0, 0, 0);
        // A copy taken after create, so it holds the starting state and only the fog's own changes
        // are added to it below. Comparing the whole state also catches a write that should not be
        // there.
        DeviceState expected = rec.state();
        turnBlackFogOn(rd, 6.5f);

        if (c.table) {
            expected.renderStates[D3DRENDERSTATE_FOGTABLEMODE] = D3DFOG_LINEAR;
            // Direct3D takes these values as 32-bit words, so a float is passed as its bit pattern
            // and not converted to an integer.
            expected.renderStates[D3DRENDERSTATE_FOGTABLESTART] = floatBits(0);
            expected.renderStates[D3DRENDERSTATE_FOGTABLEEND] = floatBits(6.5f);
        } else if (c.vertex) {
            expected.lightStates[D3DLIGHTSTATE_FOGMODE] = D3DFOG_LINEAR;
            expected.lightStates[D3DLIGHTSTATE_FOGSTART] = floatBits(0);
            expected.lightStates[D3DLIGHTSTATE_FOGEND] = floatBits(6.5f);
            // Linear fog makes no use of the density, but it is written all the same and the full
            // comparison needs it.
            expected.lightStates[D3DLIGHTSTATE_FOGDENSITY] = floatBits(0.4f);
        }
        // Without either kind the expected state stays the untouched copy, range flag included.
        const bool fog = c.table || c.vertex;
        if (fog) {
            expected.renderStates[D3DRENDERSTATE_FOGCOLOR] = 0;
            expected.renderStates[D3DRENDERSTATE_FOGENABLE] = 1;
            expected.renderStates[D3DRENDERSTATE_RANGEFOGENABLE] = c.range;
        }
        EXPECT_EQ(rec.state(), expected) << label(c) << "\n"
                                         << stateDifferences(rec.state(), expected);
        EXPECT_EQ(rd.fogOn, fog) << label(c);

        // Off again: both modes back to none and the flag down.
        turnFogOff(rd);
        // Checked for each case, so turning the fog off must also work where none could be turned
        // on.
        EXPECT_FALSE(rd.fogOn) << label(c);
        EXPECT_TRUE(stateIs(rec.state(), D3DRENDERSTATE_FOGENABLE, 0u)) << label(c);
        EXPECT_TRUE(stateIs(rec.state(), D3DRENDERSTATE_RANGEFOGENABLE, 0u)) << label(c);
        EXPECT_TRUE(stateIs(rec.state(), D3DRENDERSTATE_FOGTABLEMODE, uint32_t(D3DFOG_NONE)));
        EXPECT_TRUE(stateIs(rec.state(), D3DLIGHTSTATE_FOGMODE, uint32_t(D3DFOG_NONE)));
    }
}

// Setting the fog's distances is separate from enabling it, and the return value tells the caller
// whether the device has a fog to set.
TEST(BlackFog, MovingTheEndKeepsTheKindAndReportsNoFog) {
    for (const FogCase& c :
         {FogCase{true, true, true}, FogCase{false, true, false}, FogCase{false, false, false}}) {
        RecordingDevice rec;
        rec.caps.fogTable = c.table;
        rec.caps.fogVertex = c.vertex;
        RenderDevice rd{nullptr, &rec, 64, 48};
        rd.create(0, 0, 0);
        // The end may be negative and is stored as given, without being held at 0.
        EXPECT_EQ(setBlackFog(rd, -1.5f, 1.0f), c.table || c.vertex) << label(c);
        const DeviceState& st = rec.state();
        if (c.table) {
            EXPECT_EQ(bitsFloat(st.render(D3DRENDERSTATE_FOGTABLEEND)), -1.5f);
        }
        if (!c.table && c.vertex) {
            EXPECT_EQ(bitsFloat(st.light(D3DLIGHTSTATE_FOGEND)), -1.5f);
            EXPECT_EQ(bitsFloat(st.light(D3DLIGHTSTATE_FOGDENSITY)), 1.0f);
        }
        EXPECT_TRUE(stateIs(st, D3DRENDERSTATE_FOGENABLE, 0u))
            << "setting the fog does not enable it";
    }
}

}  // namespace
}  // namespace qm
