/*
 * Each write becomes a pool task that encodes the frame, puts the file in place and gives the
 * buffer back. Workers and the drawing thread share only the buffers and the failure record, which
 * the mutex guards.
 */
#include "shell/png_frame_writer.h"

#include "base/fatal.h"
#include "data/png_writer.h"
#include "shell/output_files.h"

namespace qm {

PngFrameWriter::PngFrameWriter(unsigned threads, TemporaryFiles* t)
    : buffers(size_t(threads) + 2), temporaries(t), pool(threads) {}

// Queued tasks use this object through `this`, so they must end first.
PngFrameWriter::~PngFrameWriter() {
    pool.wait();
}

void PngFrameWriter::write(std::string path, std::vector<uint8_t> rgb, int width, int height,
                           int64_t index) {
    // The pool takes copyable tasks: the frame travels in a shared holder.
    auto frame = std::make_shared<std::vector<uint8_t>>(std::move(rgb));
    pool.submit([this, path = std::move(path), frame, width, height, index] {
        std::string error;
        bool written = false;
        try {
            const std::string file = temporaries ? temporaries->make(".png", path) : path;
            written = writePng(file, frame->data(), width, height, error);
            if (temporaries && written && !temporaries->moveInto(file, path)) {
                written = false;
                error = "cannot write " + path;
            }
            if (temporaries && !written) temporaries->remove(file);
        } catch (const FatalError& e) {
            // Caught here so that the failure is recorded and the buffer still goes back.
            error = e.what();
        }
        if (!written) {
            std::lock_guard<std::mutex> lock(mutex);
            // The message is the first in time, the index the lowest: if frame 7 fails and then
            // frame 5, the text is of 7 and the index 5.
            if (firstError.empty()) firstError = error;
            lowestFailed = std::min(lowestFailed, index);
        }
        buffers.giveBack(std::move(*frame));
    });
}

void PngFrameWriter::finish() {
    pool.wait();
    // Passed through "%s" so that a percent sign in a path is not read as a format.
    if (failed()) fatal("%s", failure().c_str());
}

bool PngFrameWriter::failed() {
    std::lock_guard<std::mutex> lock(mutex);
    return !firstError.empty();
}

int64_t PngFrameWriter::firstFailed() {
    std::lock_guard<std::mutex> lock(mutex);
    return lowestFailed;
}

std::string PngFrameWriter::failure() {
    std::lock_guard<std::mutex> lock(mutex);
    return firstError;
}

}  // namespace qm
