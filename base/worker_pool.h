// A fixed set of worker threads taking tasks from one queue in the order
// they were submitted. Used for work that must not hold up a frame: images
// decoded ahead of the scenes that load them, captured frames encoded while
// the next ones are drawn.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace qm {

class WorkerPool {
  public:
    // `threads` workers (at least one).
    explicit WorkerPool(unsigned threads);
    // Runs what is still queued, then joins the workers.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Queues a task. A task must not throw: it reports its own failure.
    void submit(std::function<void()> task);
    // Blocks until no task is queued or running.
    void wait();
    // Tasks queued or running.
    size_t pending() const;
    unsigned size() const { return unsigned(workers.size()); }

    // The machine's cores less one for the thread that draws, at least one.
    static unsigned spareCores();

  private:
    void work();

    mutable std::mutex mutex;
    std::condition_variable wake, idle;
    std::deque<std::function<void()>> queue;
    size_t running = 0;
    bool stopping = false;
    std::vector<std::thread> workers;
};

}  // namespace qm
