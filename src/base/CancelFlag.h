#pragma once
// A request to stop a download, made by the one who runs it (a fleet run that was interrupted) and
// read by the download's link between and during its exchanges. Each run owns its own; a download
// without one (null) is never stopped.

#include <atomic>

namespace ondravel {

class CancelFlag {
  public:
    void Request() { requested_.store(true); }
    bool Requested() const { return requested_.load(); }

  private:
    std::atomic<bool> requested_{false};
};

}  // namespace ondravel
