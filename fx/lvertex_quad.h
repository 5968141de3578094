// The four pre-lit vertices every toolkit object draws as one triangle strip,
// and the small pieces they share: the template they copy, grey colours and
// the slot tables their textures come from.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>

#include "d3d/device3d.h"
#include "data/texture.h"

namespace qm {

using LQuad = std::array<D3DLVERTEX, 4>;

// The template a toolkit object copies when it is built: in practice the
// Demo's scratchQuad, as a D3DLVERTEX[4] or a std::array of four.
using QuadTemplate = std::span<const D3DLVERTEX, 4>;

// A table of texture slots the caller owns (the glyph table, the rain's
// glyphs); a slot may be empty.
using TextureSlots = std::span<const std::unique_ptr<Texture>>;

inline LQuad copyTemplate(QuadTemplate from) {
    LQuad quad;
    for (size_t i = 0; i < 4; ++i)
        quad[i] = from[i];
    return quad;
}

// The way to make a toolkit object: its quad copied from `quadTemplate`,
// drawing on `device`, set up with `setup`'s arguments (a CaptionLayout for
// the text writer, the window and place for the quads and the rain).
template <class Object, class... SetupArguments>
std::unique_ptr<Object> makeToolkitObject(QuadTemplate quadTemplate, Direct3DDevice* device,
                                          SetupArguments&&... setup) {
    auto object = std::make_unique<Object>(quadTemplate);
    object->setDevice(device);
    object->setup(std::forward<SetupArguments>(setup)...);
    return object;
}

// The usual template: a rectangle centred on the origin in the z = 0 plane,
// white, its texture pulled in by 0.002 on every side so the edges do not
// wrap. The strip starts at (+x, +y) with the texture's top-left texel.
inline void setTemplateQuad(LQuad& quad, float halfWidth, float halfHeight) {
    quad[0] = {halfWidth, halfHeight, 0, 0, 0x00FFFFFF, 0, 0.002f, 0.002f};
    quad[1] = {halfWidth, -halfHeight, 0, 0, 0x00FFFFFF, 0, 0.002f, 0.998f};
    quad[2] = {-halfWidth, halfHeight, 0, 0, 0x00FFFFFF, 0, 0.998f, 0.002f};
    quad[3] = {-halfWidth, -halfHeight, 0, 0, 0x00FFFFFF, 0, 0.998f, 0.998f};
}

// Grey level g in red, green and blue, alpha 0; only the low byte of g counts.
inline D3DCOLOR greyColour(int32_t g) {
    return (uint32_t(g) & 0xFF) * 0x00010101u;
}
// The same byte in all four channels, alpha included.
inline D3DCOLOR greyAlphaColour(int32_t g) {
    return (uint32_t(g) & 0xFF) * 0x01010101u;
}

inline void paintQuad(LQuad& quad, D3DCOLOR colour) {
    for (D3DLVERTEX& v : quad)
        v.color = colour;
}

inline void drawQuad(Direct3DDevice* device, const LQuad& quad, uint32_t count = 4) {
    device->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_LVERTEX, quad.data(), count, 0);
}

// The texture interface in slot i, or null when the slot is empty or the
// table is shorter.
inline Direct3DTexture* slotTexture(TextureSlots slots, size_t i) {
    if (i >= slots.size() || !slots[i]) return nullptr;
    return slots[i]->texture;
}

}  // namespace qm
