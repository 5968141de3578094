// Captured frames encoded as PNG files on a pool of worker threads while
// the next frames are drawn. Each frame is written into a temporary beside
// its file and renamed into place once whole, so a frame file is there whole
// or not at all. The first failure is kept, with the lowest frame that
// failed, and thrown on the drawing thread at the end, naming the file.
#pragma once

#include <cstdint>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

#include "base/worker_pool.h"
#include "shell/frame_queue.h"

namespace qm {

class TemporaryFiles;

class PngFrameWriter {
  public:
    // `threads` encoders; two frames more than that may be on their way.
    // Frames are written through `temporaries` (directly when null).
    explicit PngFrameWriter(unsigned threads, TemporaryFiles* temporaries = nullptr);
    ~PngFrameWriter();

    // A buffer to read the next frame into (waits while all are queued).
    std::vector<uint8_t> buffer() { return buffers.spare(); }
    // Queues frame `index` for writing as `path`.
    void write(std::string path, std::vector<uint8_t> rgb, int width, int height,
               int64_t index = 0);
    // Waits until every queued frame is written.
    void wait() { pool.wait(); }
    // Waits, then throws the first failure.
    void finish();

    // Whether a frame failed so far, and the lowest that did.
    bool failed();
    int64_t firstFailed();
    std::string failure();

  private:
    FrameBuffers buffers;
    TemporaryFiles* temporaries;
    std::mutex mutex;
    std::string firstError;
    int64_t lowestFailed = std::numeric_limits<int64_t>::max();
    WorkerPool pool;  // last: its workers stop before the rest goes
};

}  // namespace qm
