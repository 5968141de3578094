// Frame buffers handed from the thread that draws to the threads that
// write them, a bounded number at a time: when the writers fall behind,
// `spare` waits for a buffer instead of letting frames pile up in memory.
// Buffers come back for reuse, so a long capture allocates none per frame.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace qm {

class FrameBuffers {
  public:
    explicit FrameBuffers(size_t count);
    // A free buffer (its old content, its capacity kept), waiting for one.
    std::vector<uint8_t> spare();
    // Gives a written buffer back.
    void giveBack(std::vector<uint8_t> buffer);

  private:
    std::mutex mutex;
    std::condition_variable freed;
    std::vector<std::vector<uint8_t>> free;
};

}  // namespace qm
