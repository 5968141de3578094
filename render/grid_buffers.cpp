/*
 * Builds the vertex buffers and index lists of square grids and draws them through the render
 * device. Both constructors share one buffer maker and one index generator, and differ in vertex
 * format. RenderDevice::create must have run first, since its device pointer is used at once. A
 * caller writes vertices between lock and unlock, and unlocks before drawing.
 */
#include "base/fatal.h"
#include "render/color_grid_buffer.h"
#include "render/normal_grid_buffer.h"
#include "render/render_device.h"

namespace qm {

// Vertices lie column by column, n + 1 to a column, and each cell gives two triangles. With n = 1
// the result is 2, 1, 0, 2, 3, 1. The values fit 16 bits for n up to 255.
std::vector<uint16_t> gridIndices(uint32_t n) {
    std::vector<uint16_t> out;
    out.reserve(size_t(n) * n * 6);
    for (uint32_t r = 1; r <= n; ++r) {
        for (uint32_t c = 0; c < n; ++c) {
            // k is row r of column c, k - 1 its neighbour in that column, and k + n and k + n + 1
            // the same pair one column on. Starting r at 1 keeps k - 1 inside the column.
            const uint32_t k = c * (n + 1) + r;
            for (uint32_t i : {k + n, k, k - 1, k + n, k + n + 1, k})
                out.push_back(uint16_t(i));
        }
    }
    return out;
}

namespace {

std::unique_ptr<Direct3DVertexBuffer> makeGridBuffer(RenderDevice& device, uint32_t fvf,
                                                     uint32_t n) {
    D3DVERTEXBUFFERDESC desc{};
    desc.dwSize = 16;
    desc.dwCaps = 0;
    desc.dwFVF = fvf;
    // A side of n cells has n + 1 vertices: 16 cells need 17 * 17 = 289.
    desc.dwNumVertices = (n + 1) * (n + 1);
    std::unique_ptr<Direct3DVertexBuffer> buffer;
    if (device.device->CreateVertexBuffer(desc, buffer, 0) != D3D_OK || !buffer)
        fatal("Can't create VertexBuffer.");
    return buffer;
}

}  // namespace

ColorGridBuffer::ColorGridBuffer(RenderDevice& device, uint16_t cells)
    : indexCount(0), n(cells), renderDevice(device) {
    vertexBuffer = makeGridBuffer(device, D3DFVF_COLORTEX2, cells);
    indices = gridIndices(cells);
    indexCount = uint16_t(uint32_t(cells) * cells * 6);
}

D3DCOLORTEX2VERTEX* ColorGridBuffer::lock() {
    void* data = nullptr;
    vertexBuffer->Lock(DDLOCK_WAIT, &data, nullptr);
    return static_cast<D3DCOLORTEX2VERTEX*>(data);
}

void ColorGridBuffer::unlock() {
    vertexBuffer->Unlock();
}

void ColorGridBuffer::drawIndexed() {
    renderDevice.device->DrawIndexedPrimitiveVB(D3DPT_TRIANGLELIST, vertexBuffer.get(),
                                                indices.data(), indexCount, D3DDP_WAIT);
}

void ColorGridBuffer::drawFan() {
    renderDevice.device->DrawPrimitiveVB(D3DPT_TRIANGLEFAN, vertexBuffer.get(), 0, n, D3DDP_WAIT);
}

NormalGridBuffer::NormalGridBuffer(RenderDevice& device, uint16_t cells)
    : renderDevice(device), indexCount(0) {
    vertexBuffer = makeGridBuffer(device, D3DFVF_NORMALTEX2, cells);
    indices = gridIndices(cells);
    indexCount = uint32_t(cells) * cells * 6;
}

D3DNORMALTEX2VERTEX* NormalGridBuffer::lock() {
    void* data = nullptr;
    vertexBuffer->Lock(DDLOCK_WAIT, &data, nullptr);
    return static_cast<D3DNORMALTEX2VERTEX*>(data);
}

void NormalGridBuffer::unlock() {
    vertexBuffer->Unlock();
}

void NormalGridBuffer::drawIndexed() {
    renderDevice.device->DrawIndexedPrimitiveVB(D3DPT_TRIANGLELIST, vertexBuffer.get(),
                                                indices.data(), indexCount, 0);
}

}  // namespace qm
