// A square grid of n x n cells, (n + 1)^2 pre-lit vertices with two texture
// coordinate sets, in a vertex buffer; drawn as an indexed triangle list or
// as a fan of its first n vertices.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "d3d/device3d.h"

namespace qm {

class RenderDevice;

// The two triangles of each cell: for r = 1..n (outer) and c = 0..n-1, with
// k = c (n + 1) + r: k + n, k, k - 1, k + n, k + n + 1, k.
std::vector<uint16_t> gridIndices(uint32_t n);

class ColorGridBuffer {
  public:
    ColorGridBuffer(RenderDevice& device, uint16_t n);
    virtual ~ColorGridBuffer() = default;

    D3DCOLORTEX2VERTEX* lock();
    void unlock();
    void drawIndexed();
    void drawFan();

    std::vector<uint16_t> indices;
    uint16_t indexCount;  // 16 bits: indexed drawing needs n * n * 6 <= 65535
    uint16_t n;
    RenderDevice& renderDevice;
    std::unique_ptr<Direct3DVertexBuffer> vertexBuffer;
};

}  // namespace qm
