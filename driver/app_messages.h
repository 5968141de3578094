// The application's own message queue: what a window message would carry
// besides window events. Any thread may post; only the main loop takes, one
// message per pass, and handles it on the main thread. The music player's
// decoder thread posts its ready notification here.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

namespace qm {

struct AppMessage {
    enum class Type { Quit, Call };
    Type type = Type::Quit;
    // Type::Call: run on the main thread when the message is taken.
    std::function<void()> call;
};

class AppMessageQueue {
  public:
    void post(AppMessage message);
    // Like posting a quit message: the loop ends when it takes it.
    void postQuit() { post({AppMessage::Type::Quit, {}}); }
    void postCall(std::function<void()> call) { post({AppMessage::Type::Call, std::move(call)}); }
    // Takes the oldest message; false when none is waiting. Never blocks.
    bool take(AppMessage& message);
    bool empty() const;

  private:
    mutable std::mutex mutex;
    std::deque<AppMessage> queue;
};

}  // namespace qm
