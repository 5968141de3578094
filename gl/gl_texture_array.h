// Textures live as layers of 2D array textures, one array per texture size,
// so that a batch can draw with any number of same-sized textures through a
// single fetch per pixel: each vertex carries its texture's layer. An array
// that runs out of layers is reallocated with twice as many and refilled
// from its textures' own pixels; that costs as much as allocating the whole
// new store, so the device is told ahead how many textures of each size to
// expect (reserve) and the arrays take their full size while loading.
//
// The last layer of every array is opaque white and belongs to no texture: a
// vertex without a texture carries the layer None, past every layer, which
// the sampler clamps to the last one, so a batch that mixes textured and
// untextured draws reads white for the latter with no test in the shader.
//
// With mip levels (the enhanced look) every layer also holds its smaller
// copies, each texel the mean of the 2x2 above it, made when the layer is
// written, so that rewriting one texture remakes only its own levels.
#pragma once

#include "gl/gl_api.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qm {

class GlSurface;

class GlTextureArray {
  public:
    GlTextureArray(uint32_t width, uint32_t height, int maxLayers, bool mipmaps = false);
    ~GlTextureArray();
    GlTextureArray(const GlTextureArray&) = delete;
    GlTextureArray& operator=(const GlTextureArray&) = delete;

    GLuint id() const { return texture; }
    uint32_t width() const { return w; }
    uint32_t height() const { return h; }
    bool full() const { return freeLayers.empty() && used == maxLayers - 1; }
    // A layer for a texture; grows the array when needed. -1 when full.
    int acquire(GlSurface* owner);
    // Room for at least `layers` textures (up to the limit) from now on.
    void reserve(int layers);
    // Layers in the store, the white one included.
    int layerCapacity() const { return capacity; }
    void release(int layer);
    // Writes RGBA8 pixels into one layer (and its mip levels).
    void upload(int layer, const uint8_t* rgba);
    // Levels in the store: 1, or down to 1x1 with mip levels.
    int levelCount() const { return levels; }

  private:
    void grow(int layers);
    uint32_t w, h;
    int maxLayers;
    int levels = 1;
    // The level being made from the one above, kept so that a rewrite
    // allocates nothing.
    std::vector<uint8_t> levelPixels[2];
    int capacity = 0;
    int used = 0;
    GLuint texture = 0;
    std::vector<GlSurface*> owners;
    std::vector<int> freeLayers;
};

// Every array of a device, found by texture size.
class GlTextureArrays {
  public:
    explicit GlTextureArrays(bool mipmaps = false);
    // An array of this size with a free layer, and the layer.
    GlTextureArray* acquire(uint32_t width, uint32_t height, GlSurface* owner, int& layer);
    // Room for `count` textures of this size in one array (as far as the
    // layer limit allows), allocated now.
    void reserve(uint32_t width, uint32_t height, uint32_t count);
    // The array of this size that textures go to first (null when none).
    GlTextureArray* find(uint32_t width, uint32_t height) const;
    // The first array whose textures have this texture_shape
    // (d3d/draw_signature.h); null when none.
    GlTextureArray* findShape(uint8_t shape) const;

  private:
    int maxLayers = 256;
    bool mipmaps = false;
    std::vector<std::unique_ptr<GlTextureArray>> arrays;
};

// The unit used for uploads; batches sample from units 0 and 1 only.
constexpr GLenum kUploadUnit = GL_TEXTURE0 + 7;

}  // namespace qm
