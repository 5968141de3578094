// Where the device's stream buffers (batched vertices, indices) are written:
// round and round one store, each frame's bytes kept until the rasteriser
// has finished the frame. Making a new store instead (orphaning) costs the
// driver a fresh, zero-filled allocation of the whole buffer; writing into
// bytes a queued draw still reads would change what it draws. The ring
// hands out ranges that never overlap a range still in use; bytes taken
// are in use until the frame they were marked with is released.
//
// Pure bookkeeping: the device creates the store, the fences that tell
// when a frame finished, and the new store when the ring has no room.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace qm {

class GlStreamRing {
  public:
    explicit GlStreamRing(size_t capacity) : size(capacity) {}

    size_t capacity() const { return size; }
    // The offset of `bytes` bytes free to be written, a multiple of
    // `align`; nothing when the bytes still in use leave no such room.
    std::optional<size_t> take(size_t bytes, size_t align);
    // Every byte taken since the last mark is read by the work of `frame`
    // (frames are numbered upwards).
    void mark(uint64_t frame);
    // The work of every frame up to `frame` has finished: their bytes can
    // be taken again. Bytes taken after the last mark stay in use.
    void release(uint64_t frame);
    // A new, unused store of `capacity` bytes.
    void reset(size_t capacity);
    // Bytes in use, counting what a wrap skipped at the end of the store.
    size_t inUse() const { return size_t(head - tail); }

  private:
    // Positions count bytes since the store was made, across its laps: the
    // bytes in use are [tail, head), never more than one lap.
    size_t size;
    uint64_t head = 0, tail = 0;
    struct Mark {
        uint64_t frame = 0, end = 0;
    };
    // Frames in flight; when more are marked, the newest mark takes the
    // later frame too (its bytes are kept a little longer).
    static constexpr size_t kMarks = 8;
    std::array<Mark, kMarks> marks{};
    size_t firstMark = 0, markCount = 0;
};

}  // namespace qm
