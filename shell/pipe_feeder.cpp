/*
 * Each frame moves from push through a mutex-guarded queue to the thread in run(), whose buffer
 * goes back to the pool after the write.
 */
#include "shell/pipe_feeder.h"

namespace qm {

// The thread is the last member declared, so run() starts only once the mutex, queue and flags
// exist.
PipeFeeder::PipeFeeder(std::FILE* p, size_t queued)
    : pipe(p), buffers(queued + 1), writer([this] { run(); }) {}

PipeFeeder::~PipeFeeder() {
    finish();
}

bool PipeFeeder::push(std::vector<uint8_t> frame) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (failed) {
            buffers.giveBack(std::move(frame));
            return false;
        }
        queue.push_back(std::move(frame));
    }
    wake.notify_one();
    return true;
}

bool PipeFeeder::finish() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        closing = true;
    }
    wake.notify_one();
    if (writer.joinable()) writer.join();
    std::lock_guard<std::mutex> lock(mutex);
    return !failed;
}

void PipeFeeder::run() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return closing || !queue.empty(); });
        // An empty queue here means closing is set; frames queued before finish() are still taken
        // first.
        if (queue.empty()) return;
        std::vector<uint8_t> frame = std::move(queue.front());
        queue.pop_front();
        const bool skip = failed;
        // Unlocked during the write, so a slow pipe does not hold up push.
        lock.unlock();
        // After a failure the frames are only given back.
        const bool ok = skip || std::fwrite(frame.data(), 1, frame.size(), pipe) == frame.size();
        buffers.giveBack(std::move(frame));
        lock.lock();
        if (!ok) failed = true;
    }
}

}  // namespace qm
