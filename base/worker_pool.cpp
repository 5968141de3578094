/*
 * Workers share one queue; a single mutex guards the queue, the running count and the stopping
 * flag.
 */
#include "base/worker_pool.h"

#include <sched.h>

#include <algorithm>

namespace qm {

WorkerPool::WorkerPool(unsigned threads) {
    // With no worker at all, queued tasks would never run and wait() would never return.
    threads = std::max(threads, 1u);
    workers.reserve(threads);
    for (unsigned i = 0; i < threads; ++i)
        workers.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool() {
    {
        // Set under the lock, so a worker that has just tested the flag cannot miss the wake-up
        // and sleep on.
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    for (std::thread& t : workers)
        t.join();
}

void WorkerPool::submit(std::function<void()> task) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        queue.push_back(std::move(task));
    }
    wake.notify_one();
}

// Must not be called from a task: that task counts as running, so the condition would never hold.
void WorkerPool::wait() {
    std::unique_lock<std::mutex> lock(mutex);
    idle.wait(lock, [this] { return queue.empty() && running == 0; });
}

size_t WorkerPool::pending() const {
    std::lock_guard<std::mutex> lock(mutex);
    return queue.size() + running;
}

unsigned WorkerPool::spareCores() {
    // The cores this process may run on (taskset narrows them), not all
    // the machine has.
    unsigned cores = std::thread::hardware_concurrency();
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) cores = unsigned(CPU_COUNT(&set));
    // Eight usable cores give 7, while one, or an unknown count of 0, gives 1.
    return cores > 1 ? cores - 1 : 1;
}

void WorkerPool::work() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return stopping || !queue.empty(); });
        if (queue.empty()) return;  // stopping, and nothing left to run
        std::function<void()> task = std::move(queue.front());
        queue.pop_front();
        // Counted under the same lock as the pop, so a task is never missing from both the queue
        // and the count.
        ++running;
        // The task runs unlocked, so that others can submit and run meanwhile.
        lock.unlock();
        task();
        lock.lock();
        --running;
        if (queue.empty() && running == 0) idle.notify_all();
    }
}

}  // namespace qm
