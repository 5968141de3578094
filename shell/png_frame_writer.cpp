#include "shell/png_frame_writer.h"

#include "base/fatal.h"
#include "data/png_writer.h"

namespace qm {

PngFrameWriter::PngFrameWriter(unsigned threads) : buffers(size_t(threads) + 2), pool(threads) {}

PngFrameWriter::~PngFrameWriter() {
    pool.wait();
}

void PngFrameWriter::write(std::string path, std::vector<uint8_t> rgb, int width, int height) {
    throwFailure();
    // The pool takes copyable tasks: the frame travels in a shared holder.
    auto frame = std::make_shared<std::vector<uint8_t>>(std::move(rgb));
    pool.submit([this, path = std::move(path), frame, width, height] {
        std::string error;
        if (!writePng(path, frame->data(), width, height, error)) {
            std::lock_guard<std::mutex> lock(mutex);
            if (failure.empty()) failure = error;
        }
        buffers.giveBack(std::move(*frame));
    });
}

void PngFrameWriter::finish() {
    pool.wait();
    throwFailure();
}

void PngFrameWriter::throwFailure() {
    std::lock_guard<std::mutex> lock(mutex);
    if (!failure.empty()) fatal("%s", failure.c_str());
}

}  // namespace qm
