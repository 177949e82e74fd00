#pragma once
// A thread that is waited for, never left running: joined before another is started in its place, and
// when it goes. Neither copied nor moved.

#include <thread>
#include <utility>

namespace ondravel {

class JoiningThread {
  public:
    JoiningThread() = default;
    ~JoiningThread() { Join(); }

    // Runs `work` on a new thread, once the one before has ended.
    template <typename Work>
    void Start(Work&& work) {
        Join();
        thread_ = std::thread(std::forward<Work>(work));
    }

    // Waits for the thread to end; nothing to wait for when none was started or it was joined already.
    void Join() {
        if (thread_.joinable()) {
            thread_.join();
        }
    }

  private:
    std::thread thread_;
};

}  // namespace ondravel
