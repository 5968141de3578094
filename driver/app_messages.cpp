/*
 * A first-in, first-out queue whose methods each hold the same mutex for their whole body.
 */
#include "driver/app_messages.h"

namespace qm {

void AppMessageQueue::post(AppMessage message) {
    std::lock_guard lock(mutex);
    queue.push_back(std::move(message));
}

bool AppMessageQueue::take(AppMessage& message) {
    std::lock_guard lock(mutex);
    if (queue.empty()) return false;
    message = std::move(queue.front());
    queue.pop_front();
    return true;
}

// The answer can be out of date as soon as the lock is released.
bool AppMessageQueue::empty() const {
    std::lock_guard lock(mutex);
    return queue.empty();
}

}  // namespace qm
