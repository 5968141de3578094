// Every state a device keeps, as one value that can be compared, copied and
// printed. Both devices start from the same defaults: those of the old
// fixed-function pipeline before a program sets anything.
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>

#include "d3d/d3d.h"

namespace qm {

class Direct3DDevice;
class Direct3DTexture;

struct DeviceState {
    std::array<uint32_t, D3DRENDERSTATE_COUNT> renderStates{};
    std::array<uint32_t, D3DLIGHTSTATE_COUNT> lightStates{};
    std::array<std::array<uint32_t, D3DTSS_COUNT>, kTextureStages> stageStates{};
    D3DMATRIX world = D3DMATRIX::identity();
    D3DMATRIX view = D3DMATRIX::identity();
    D3DMATRIX projection = D3DMATRIX::identity();
    std::array<Direct3DTexture*, kTextureStages> textures{};

    DeviceState();

    uint32_t render(D3DRENDERSTATETYPE s) const { return renderStates[s]; }
    uint32_t light(D3DLIGHTSTATETYPE s) const { return lightStates[s]; }
    uint32_t stage(uint32_t stage, D3DTEXTURESTAGESTATETYPE s) const {
        return stageStates[stage][s];
    }
    D3DMATRIX& transform(D3DTRANSFORMSTATETYPE type);
    const D3DMATRIX& transform(D3DTRANSFORMSTATETYPE type) const;

    bool operator==(const DeviceState&) const = default;
};

// One line per state in which `actual` differs from `expected`, such as
// "D3DRENDERSTATE_DESTBLEND was D3DBLEND_ONE, expected D3DBLEND_SRCCOLOR";
// empty when the two are equal.
std::string stateDifferences(const DeviceState& actual, const DeviceState& expected);

// "D3DRENDERSTATE_DESTBLEND is D3DBLEND_ONE" for one state of a state.
std::string describeRenderState(const DeviceState& state, D3DRENDERSTATETYPE name);

// A device's render, light and texture stage states and its three
// transforms, as its Get calls give them (the bound textures are not read:
// the device cannot be asked for them), and the same set back.
DeviceState readDeviceState(Direct3DDevice& device);
void writeDeviceState(Direct3DDevice& device, const DeviceState& state);

// Prints the states that differ from the defaults, by name.
std::ostream& operator<<(std::ostream& out, const DeviceState& state);

}  // namespace qm
