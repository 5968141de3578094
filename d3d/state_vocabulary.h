// What every device state is called and which values it takes. One table per
// state family serves the device checks (an enumerated state accepts only the
// values it names) and the printing of a DeviceState ("D3DBLEND_ONE" rather
// than 2).
#pragma once

#include <cstdint>
#include <string>

#include "d3d/d3d.h"

namespace qm {

// How a state's value is read.
enum class StateValueKind : uint8_t {
    Number,   // any value (a handle, an index): printed in decimal
    Boolean,  // zero is off, anything else on: printed FALSE / TRUE
    Float,    // the bits of a float
    Colour,   // 0xAARRGGBB
    Named,    // one of a contiguous run of named values
};

// One state: its name and its values. For Named, names[v - first] is the
// name of value v, for v in [first, first + count).
struct StateVocabulary {
    const char* name;
    StateValueKind kind;
    uint32_t first = 0;
    uint32_t count = 0;
    const char* const* names = nullptr;

    bool accepts(uint32_t value) const {
        return kind != StateValueKind::Named || value - first < count;
    }
    // The value as it is written in the program: a name, TRUE / FALSE, a
    // float, a colour or a number.
    std::string valueText(uint32_t value) const;
};

// One entry per state of each family, in the order of the enumeration.
extern const StateVocabulary kRenderStateVocabulary[D3DRENDERSTATE_COUNT];
extern const StateVocabulary kLightStateVocabulary[D3DLIGHTSTATE_COUNT];
extern const StateVocabulary kStageStateVocabulary[D3DTSS_COUNT];

// The vocabulary of a state; null for a state outside the family. Inline,
// as the devices look one up on every state change.
inline const StateVocabulary* renderStateVocabulary(D3DRENDERSTATETYPE state) {
    return state < D3DRENDERSTATE_COUNT ? &kRenderStateVocabulary[state] : nullptr;
}
inline const StateVocabulary* lightStateVocabulary(D3DLIGHTSTATETYPE state) {
    return state < D3DLIGHTSTATE_COUNT ? &kLightStateVocabulary[state] : nullptr;
}
inline const StateVocabulary* stageStateVocabulary(D3DTEXTURESTAGESTATETYPE state) {
    return state < D3DTSS_COUNT ? &kStageStateVocabulary[state] : nullptr;
}

// The name of a state, or "render state 99" for one outside the family.
std::string renderStateName(D3DRENDERSTATETYPE state);
std::string lightStateName(D3DLIGHTSTATETYPE state);
std::string stageStateName(D3DTEXTURESTAGESTATETYPE state);
const char* transformName(D3DTRANSFORMSTATETYPE type);

}  // namespace qm
