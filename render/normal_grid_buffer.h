// A square grid of n x n cells of lit vertices (normal, two texture
// coordinate sets) in a vertex buffer, drawn as an indexed triangle list.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "d3d/device3d.h"

namespace qm {

class RenderDevice;

class NormalGridBuffer {
  public:
    NormalGridBuffer(RenderDevice& device, uint16_t n);
    virtual ~NormalGridBuffer() = default;

    D3DNORMALTEX2VERTEX* lock();
    void unlock();
    void drawIndexed();

    RenderDevice& renderDevice;
    std::unique_ptr<Direct3DVertexBuffer> vertexBuffer;
    std::vector<uint16_t> indices;
    uint32_t indexCount;
};

}  // namespace qm
