// Which layer of its stage's array texture a vertex samples, or none: a
// stage without a texture reads opaque white. A type of its own, 16 bits
// wide like the vertex attribute that carries it, so no narrower integer can
// take a slot on the way and turn "none" into a layer.
#pragma once

#include <cstdint>

namespace qm {

enum class TextureSlot : uint16_t { None = 0xFFFF };

// Arrays hold at most 1024 layers, so every layer has a slot below None.
constexpr TextureSlot textureSlot(int layer) {
    return TextureSlot(uint16_t(layer));
}

}  // namespace qm
