/*
 * Fills in the default state, words the differences between two states, and copies a state out of
 * a device or back into one. One walk, eachDifference, serves both printers: stateDifferences
 * compares two given states, while the stream operator compares one with a freshly built default.
 * The walk goes through render, light and stage states, then transforms, then textures, and takes
 * names and value texts from the state vocabularies. The device copies drop the result of each Get
 * and Set call, so a refused call passes silently.
 */
#include "d3d/device_state.h"

#include <cstdio>
#include <ostream>

#include "d3d/device3d.h"
#include "d3d/state_vocabulary.h"

namespace qm {

// The member initialisers have already zeroed the arrays, so an entry not listed here stays 0. The
// stream operator measures against these values, so a change here also changes what it prints.
DeviceState::DeviceState() {
    auto& rs = renderStates;
    rs[D3DRENDERSTATE_ANTIALIAS] = D3DANTIALIAS_NONE;
    rs[D3DRENDERSTATE_TEXTUREPERSPECTIVE] = 1;
    rs[D3DRENDERSTATE_ZENABLE] = 1;
    rs[D3DRENDERSTATE_SHADEMODE] = D3DSHADE_GOURAUD;
    rs[D3DRENDERSTATE_ZWRITEENABLE] = 1;
    rs[D3DRENDERSTATE_SRCBLEND] = D3DBLEND_ONE;
    rs[D3DRENDERSTATE_DESTBLEND] = D3DBLEND_ZERO;
    rs[D3DRENDERSTATE_CULLMODE] = D3DCULL_CCW;
    rs[D3DRENDERSTATE_ZFUNC] = D3DCMP_LESSEQUAL;
    rs[D3DRENDERSTATE_DITHERENABLE] = 0;
    rs[D3DRENDERSTATE_ALPHABLENDENABLE] = 0;
    rs[D3DRENDERSTATE_FOGENABLE] = 0;
    rs[D3DRENDERSTATE_SPECULARENABLE] = 0;
    rs[D3DRENDERSTATE_SUBPIXEL] = 0;
    rs[D3DRENDERSTATE_SUBPIXELX] = 0;
    rs[D3DRENDERSTATE_FOGCOLOR] = 0;
    rs[D3DRENDERSTATE_FOGTABLEMODE] = D3DFOG_NONE;
    // The array holds uint32_t, so float states are stored through floatBits; assigning 1.0f
    // directly would convert it to the integer 1.
    rs[D3DRENDERSTATE_FOGTABLESTART] = floatBits(0.0f);
    rs[D3DRENDERSTATE_FOGTABLEEND] = floatBits(1.0f);
    rs[D3DRENDERSTATE_FOGTABLEDENSITY] = floatBits(1.0f);
    rs[D3DRENDERSTATE_EDGEANTIALIAS] = 0;
    rs[D3DRENDERSTATE_COLORKEYENABLE] = 0;
    rs[D3DRENDERSTATE_RANGEFOGENABLE] = 0;

    auto& ls = lightStates;
    ls[D3DLIGHTSTATE_MATERIAL] = 0;
    ls[D3DLIGHTSTATE_AMBIENT] = 0;
    ls[D3DLIGHTSTATE_FOGMODE] = D3DFOG_NONE;
    ls[D3DLIGHTSTATE_FOGSTART] = floatBits(0.0f);
    ls[D3DLIGHTSTATE_FOGEND] = floatBits(1.0f);
    ls[D3DLIGHTSTATE_FOGDENSITY] = floatBits(1.0f);

    // Only stage 0 starts enabled: it multiplies the texture with the current colour and takes
    // alpha from the texture alone. Each stage defaults to the coordinate set of its own number,
    // so stage 1 reads set 1.
    for (uint32_t s = 0; s < kTextureStages; ++s) {
        auto& ts = stageStates[s];
        ts[D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        ts[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        ts[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        ts[D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        ts[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        ts[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        ts[D3DTSS_TEXCOORDINDEX] = s;
        ts[D3DTSS_ADDRESS] = D3DTADDRESS_WRAP;
        ts[D3DTSS_MAGFILTER] = D3DTFG_POINT;
        ts[D3DTSS_MINFILTER] = D3DTFN_POINT;
        ts[D3DTSS_MIPFILTER] = D3DTFP_NONE;
    }
}

D3DMATRIX& DeviceState::transform(D3DTRANSFORMSTATETYPE type) {
    switch (type) {
        case D3DTRANSFORMSTATE_VIEW:
            return view;
        case D3DTRANSFORMSTATE_PROJECTION:
            return projection;
        // Any type other than VIEW or PROJECTION lands on world, so a caller that must refuse bad
        // types has to check first, as checkTransform does.
        default:
            return world;
    }
}

const D3DMATRIX& DeviceState::transform(D3DTRANSFORMSTATETYPE type) const {
    // The cast lets both overloads share one switch; the other overload only selects a member and
    // writes nothing.
    return const_cast<DeviceState*>(this)->transform(type);
}

namespace {

std::string matrixText(const D3DMATRIX& m) {
    std::string out = "[";
    for (int i = 0; i < 16; ++i) {
        char number[24];
        // Walks row by row: i = 6 reads m(1, 2). Every number but the first brings its own leading
        // space, and %g at its default six digits fits the 24 bytes with that space.
        std::snprintf(number, sizeof number, i ? " %g" : "%g", double(m(i / 4, i % 4)));
        out += number;
    }
    return out + "]";
}

std::string pointerText(const void* p) {
    char text[24];
    std::snprintf(text, sizeof text, "%p", p);
    return p ? text : "no texture";
}

// Calls `line(name, actualText, expectedText)` for every state that differs.
template <typename Line>
void eachDifference(const DeviceState& a, const DeviceState& e, Line line) {
    for (uint32_t s = 0; s < D3DRENDERSTATE_COUNT; ++s)
        if (a.renderStates[s] != e.renderStates[s]) {
            // Dereferenced without a null check, so every index below D3DRENDERSTATE_COUNT needs a
            // vocabulary entry; the light and stage loops rely on the same for theirs.
            const auto& v = *renderStateVocabulary(D3DRENDERSTATETYPE(s));
            line(std::string(v.name), v.valueText(a.renderStates[s]),
                 v.valueText(e.renderStates[s]));
        }
    for (uint32_t s = 0; s < D3DLIGHTSTATE_COUNT; ++s)
        if (a.lightStates[s] != e.lightStates[s]) {
            const auto& v = *lightStateVocabulary(D3DLIGHTSTATETYPE(s));
            line(std::string(v.name), v.valueText(a.lightStates[s]), v.valueText(e.lightStates[s]));
        }
    for (uint32_t stage = 0; stage < kTextureStages; ++stage)
        for (uint32_t s = 0; s < D3DTSS_COUNT; ++s)
            if (a.stageStates[stage][s] != e.stageStates[stage][s]) {
                const auto& v = *stageStateVocabulary(D3DTEXTURESTAGESTATETYPE(s));
                line("stage " + std::to_string(stage) + " " + v.name,
                     v.valueText(a.stageStates[stage][s]), v.valueText(e.stageStates[stage][s]));
            }
    for (auto type :
         {D3DTRANSFORMSTATE_WORLD, D3DTRANSFORMSTATE_VIEW, D3DTRANSFORMSTATE_PROJECTION})
        if (!(a.transform(type) == e.transform(type)))
            line(transformName(type), matrixText(a.transform(type)), matrixText(e.transform(type)));
    // Textures compare by address, not by content.
    for (uint32_t stage = 0; stage < kTextureStages; ++stage)
        if (a.textures[stage] != e.textures[stage])
            line("stage " + std::to_string(stage) + " texture", pointerText(a.textures[stage]),
                 pointerText(e.textures[stage]));
}

}  // namespace

std::string stateDifferences(const DeviceState& actual, const DeviceState& expected) {
    std::string out;
    eachDifference(actual, expected,
                   [&](const std::string& name, const std::string& was, const std::string& want) {
                       out += name + " was " + was + ", expected " + want + "\n";
                   });
    return out;
}

std::string describeRenderState(const DeviceState& state, D3DRENDERSTATETYPE name) {
    const StateVocabulary* v = renderStateVocabulary(name);
    // This return must come before state.render, which indexes its array without a bounds check.
    if (!v) return renderStateName(name) + " is not a render state";
    return std::string(v->name) + " is " + v->valueText(state.render(name));
}

std::ostream& operator<<(std::ostream& out, const DeviceState& state) {
    out << "{";
    bool first = true;
    // The default state stands in as the expected side, and its text is ignored. With no
    // difference the output is "{defaults}"; with one it is "{name = value; the rest defaults}".
    eachDifference(state, DeviceState{},
                   [&](const std::string& name, const std::string& value, const std::string&) {
                       out << (first ? "" : ", ") << name << " = " << value;
                       first = false;
                   });
    return out << (first ? "defaults}" : "; the rest defaults}");
}

DeviceState readDeviceState(Direct3DDevice& device) {
    // Starts from the defaults, so an entry its Get call leaves unwritten keeps its default, and
    // the textures stay null. Comparing the result with a state that has textures set therefore
    // reports those stages.
    DeviceState s;
    for (uint32_t i = 0; i < D3DRENDERSTATE_COUNT; ++i)
        device.GetRenderState(D3DRENDERSTATETYPE(i), s.renderStates[i]);
    for (uint32_t i = 0; i < D3DLIGHTSTATE_COUNT; ++i)
        device.GetLightState(D3DLIGHTSTATETYPE(i), s.lightStates[i]);
    for (uint32_t stage = 0; stage < kTextureStages; ++stage)
        for (uint32_t i = 0; i < D3DTSS_COUNT; ++i)
            device.GetTextureStageState(stage, D3DTEXTURESTAGESTATETYPE(i),
                                        s.stageStates[stage][i]);
    device.GetTransform(D3DTRANSFORMSTATE_WORLD, s.world);
    device.GetTransform(D3DTRANSFORMSTATE_VIEW, s.view);
    device.GetTransform(D3DTRANSFORMSTATE_PROJECTION, s.projection);
    return s;
}

// Leaves s.textures unused, so the device's bindings are not touched. Where a device applies
// checkRenderState, a value such as TEXTUREPERSPECTIVE 0 is refused and the device keeps what it
// had.
void writeDeviceState(Direct3DDevice& device, const DeviceState& s) {
    for (uint32_t i = 0; i < D3DRENDERSTATE_COUNT; ++i)
        device.SetRenderState(D3DRENDERSTATETYPE(i), s.renderStates[i]);
    for (uint32_t i = 0; i < D3DLIGHTSTATE_COUNT; ++i)
        device.SetLightState(D3DLIGHTSTATETYPE(i), s.lightStates[i]);
    for (uint32_t stage = 0; stage < kTextureStages; ++stage)
        for (uint32_t i = 0; i < D3DTSS_COUNT; ++i)
            device.SetTextureStageState(stage, D3DTEXTURESTAGESTATETYPE(i),
                                        s.stageStates[stage][i]);
    device.SetTransform(D3DTRANSFORMSTATE_WORLD, s.world);
    device.SetTransform(D3DTRANSFORMSTATE_VIEW, s.view);
    device.SetTransform(D3DTRANSFORMSTATE_PROJECTION, s.projection);
}

}  // namespace qm
