// Captured frames encoded as PNG files on a pool of worker threads while
// the next frames are drawn. The first failure is kept and thrown on the
// drawing thread at the next frame or at the end, naming the file.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "base/worker_pool.h"
#include "shell/frame_queue.h"

namespace qm {

class PngFrameWriter {
  public:
    // `threads` encoders; two frames more than that may be on their way.
    explicit PngFrameWriter(unsigned threads);
    ~PngFrameWriter();

    // A buffer to read the next frame into (waits while all are queued).
    std::vector<uint8_t> buffer() { return buffers.spare(); }
    // Queues the frame for writing as `path`. Throws a fatal error an
    // earlier frame ran into.
    void write(std::string path, std::vector<uint8_t> rgb, int width, int height);
    // Waits until every queued frame is written; throws the first failure.
    void finish();

  private:
    void throwFailure();

    FrameBuffers buffers;
    std::mutex mutex;
    std::string failure;
    WorkerPool pool;  // last: its workers stop before the rest goes
};

}  // namespace qm
