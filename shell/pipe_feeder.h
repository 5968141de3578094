// Frames written into a pipe by a thread of their own, so the thread that
// draws goes on with the next frame while the encoder at the other end
// takes the last one. At most a few frames wait; a write that fails (the
// encoder stopped) is reported at the next frame or at the end.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "shell/frame_queue.h"

namespace qm {

class PipeFeeder {
  public:
    // Writes to `pipe` (not closed here); `queued` frames may wait.
    PipeFeeder(std::FILE* pipe, size_t queued);
    ~PipeFeeder();
    PipeFeeder(const PipeFeeder&) = delete;
    PipeFeeder& operator=(const PipeFeeder&) = delete;

    // A buffer to read the next frame into (waits while all are queued).
    std::vector<uint8_t> buffer() { return buffers.spare(); }
    // Queues the frame; false once a write has failed.
    bool push(std::vector<uint8_t> frame);
    // Waits until every queued frame is written and stops the thread;
    // false when a write failed.
    bool finish();

  private:
    void run();

    std::FILE* pipe;
    FrameBuffers buffers;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::vector<uint8_t>> queue;
    bool closing = false;
    bool failed = false;
    std::thread writer;
};

}  // namespace qm
