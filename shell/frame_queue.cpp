/*
 * Lends buffers from a mutex-guarded stack, the last returned going out first; each starts as an
 * empty vector, so whoever takes it must size it.
 */
#include "shell/frame_queue.h"

namespace qm {

FrameBuffers::FrameBuffers(size_t count) : free(count) {}

std::vector<uint8_t> FrameBuffers::spare() {
    std::unique_lock<std::mutex> lock(mutex);
    freed.wait(lock, [this] { return !free.empty(); });
    std::vector<uint8_t> buffer = std::move(free.back());
    free.pop_back();
    return buffer;
}

void FrameBuffers::giveBack(std::vector<uint8_t> buffer) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        free.push_back(std::move(buffer));
    }
    freed.notify_one();
}

}  // namespace qm
