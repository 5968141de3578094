/*
 * Hands out layers of array textures and keeps their contents through growth. GlTextureArrays
 * picks or makes an array for a size; the array gives out a released layer first, then the next
 * unused one, growing its store when only the white layer would be left. Growing discards the
 * store, so each owner is asked to send its pixels again. Uploads run through one texture unit and
 * need the GL context current.
 */
#include "gl/gl_texture_array.h"

#include <algorithm>

#include "d3d/draw_signature.h"
#include "gl/gl_surface.h"
#include "gl/mip_levels.h"

namespace qm {

GlTextureArray::GlTextureArray(uint32_t width, uint32_t height, int layers, bool mipmaps)
    : w(width), h(height), maxLayers(layers) {
    glGenTextures(1, &texture);
    if (mipmaps) {
        levels = MipLevelCount(w, h);
        for (std::vector<uint8_t>& pixels : levelPixels)
            pixels.reserve(size_t(MipSize(w, 1)) * MipSize(h, 1) * 4);
    }
}

GlTextureArray::~GlTextureArray() {
    glDeleteTextures(1, &texture);
}

void GlTextureArray::reserve(int layers) {
    // One more for the white layer: 10 textures need 11 layers, but at a limit of 256 only 255
    // textures fit.
    layers = std::min(layers + 1, maxLayers);
    if (layers > capacity) grow(layers);
}

void GlTextureArray::grow(int next) {
    // A fresh store: draws already issued keep sampling the old one.
    glDeleteTextures(1, &texture);
    glGenTextures(1, &texture);
    glActiveTexture(kUploadUnit);
    glBindTexture(GL_TEXTURE_2D_ARRAY, texture);
    for (int level = 0; level < levels; ++level)
        glTexImage3D(GL_TEXTURE_2D_ARRAY, level, GL_RGBA8, GLsizei(MipSize(w, level)),
                     GLsizei(MipSize(h, level)), next, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default maximum level is far above what is allocated, which would leave the texture
    // incomplete under a mipmapping filter.
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAX_LEVEL, levels - 1);
    capacity = next;
    owners.resize(size_t(capacity), nullptr);
    // Released layers have a null owner and are skipped. The layer acquire is about to give out is
    // not counted in used yet, so its owner is not called.
    for (int layer = 0; layer < used; ++layer)
        if (owners[size_t(layer)]) owners[size_t(layer)]->refill();
    const std::vector<uint8_t> white(size_t(w) * h * 4, 0xFF);
    upload(capacity - 1, white.data());
}

int GlTextureArray::acquire(GlSurface* owner) {
    int layer;
    if (!freeLayers.empty()) {
        layer = freeLayers.back();
        freeLayers.pop_back();
    } else {
        // The last layer stays white. With a capacity of 4, layers 0 to 2 go to textures; the
        // fourth acquire finds used at 3 and grows the store to 8 first.
        if (used == maxLayers - 1) return -1;
        if (used + 1 >= capacity) grow(std::min(maxLayers, std::max(4, capacity * 2)));
        layer = used++;
    }
    owners[size_t(layer)] = owner;
    return layer;
}

void GlTextureArray::release(int layer) {
    // The owner pointer must go before the surface does, or the next grow would call a destroyed
    // object.
    owners[size_t(layer)] = nullptr;
    freeLayers.push_back(layer);
}

void GlTextureArray::upload(int layer, const uint8_t* rgba) {
    glActiveTexture(kUploadUnit);
    glBindTexture(GL_TEXTURE_2D_ARRAY, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, layer, GLsizei(w), GLsizei(h), 1, GL_RGBA,
                    GL_UNSIGNED_BYTE, rgba);
    const uint8_t* above = rgba;
    for (int level = 1; level < levels; ++level) {
        // Two buffers alternate so a level is not written over its source: level 1 goes to buffer
        // 1, level 2 reads that and fills buffer 0.
        std::vector<uint8_t>& made = levelPixels[level % 2];
        const uint32_t aw = MipSize(w, level - 1), ah = MipSize(h, level - 1);
        const uint32_t lw = MipSize(w, level), lh = MipSize(h, level);
        made.resize(size_t(lw) * lh * 4);
        HalveRgba(above, aw, ah, made.data());
        glTexSubImage3D(GL_TEXTURE_2D_ARRAY, level, 0, 0, layer, GLsizei(lw), GLsizei(lh), 1,
                        GL_RGBA, GL_UNSIGNED_BYTE, made.data());
        above = made.data();
    }
}

GlTextureArrays::GlTextureArrays(bool withMipmaps) : mipmaps(withMipmaps) {
    GLint layers = 256;
    glGetIntegerv(GL_MAX_ARRAY_TEXTURE_LAYERS, &layers);
    // One texture and the white layer at least.
    maxLayers = std::clamp(layers, 2, 1024);
}

GlTextureArray* GlTextureArrays::find(uint32_t width, uint32_t height) const {
    for (const auto& a : arrays)
        if (a->width() == width && a->height() == height) return a.get();
    return nullptr;
}

GlTextureArray* GlTextureArrays::findShape(uint8_t shape) const {
    for (const auto& a : arrays)
        if (textureShape(a->width(), a->height()) == shape) return a.get();
    return nullptr;
}

void GlTextureArrays::reserve(uint32_t width, uint32_t height, uint32_t count) {
    GlTextureArray* a = find(width, height);
    if (!a) {
        arrays.push_back(std::make_unique<GlTextureArray>(width, height, maxLayers, mipmaps));
        a = arrays.back().get();
    }
    a->reserve(int(std::min<uint32_t>(count, uint32_t(maxLayers))));
}

GlTextureArray* GlTextureArrays::acquire(uint32_t width, uint32_t height, GlSurface* owner,
                                         int& layer) {
    // Several arrays can share one size: once those are full, a further one is added.
    for (auto& a : arrays)
        if (a->width() == width && a->height() == height && !a->full()) {
            layer = a->acquire(owner);
            if (layer >= 0) return a.get();
        }
    arrays.push_back(std::make_unique<GlTextureArray>(width, height, maxLayers, mipmaps));
    layer = arrays.back()->acquire(owner);
    return arrays.back().get();
}

}  // namespace qm
