#include "gl/gl_stream_ring.h"

namespace qm {

std::optional<size_t> GlStreamRing::take(size_t bytes, size_t align) {
    if (bytes > size || align == 0) return std::nullopt;
    // With nothing in use the whole store is free: start it again.
    if (head == tail && head % size) head = tail = head - head % size + size;
    const uint64_t lap = head - head % size;
    uint64_t at = (head % size + align - 1) / align * align;
    // What does not fit before the end of the store starts the next lap.
    if (at + bytes > size) {
        if (lap + size + bytes - tail > size) return std::nullopt;
        head = lap + size + bytes;
        return 0;
    }
    if (lap + at + bytes - tail > size) return std::nullopt;
    head = lap + at + bytes;
    return size_t(at);
}

void GlStreamRing::mark(uint64_t frame) {
    const uint64_t marked = markCount ? marks[(firstMark + markCount - 1) % kMarks].end : tail;
    if (head == marked) return;
    if (markCount == kMarks) {
        marks[(firstMark + markCount - 1) % kMarks] = {frame, head};
        return;
    }
    marks[(firstMark + markCount) % kMarks] = {frame, head};
    ++markCount;
}

void GlStreamRing::release(uint64_t frame) {
    while (markCount && marks[firstMark].frame <= frame) {
        tail = marks[firstMark].end;
        firstMark = (firstMark + 1) % kMarks;
        --markCount;
    }
}

void GlStreamRing::reset(size_t capacity) {
    size = capacity;
    head = tail = 0;
    firstMark = markCount = 0;
}

}  // namespace qm
