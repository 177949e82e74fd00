#pragma once
// A member that keeps the object holding it where it was made: neither copied nor moved. For an object
// whose address is given away while it lives (to a window procedure, to a thread of its own).

namespace ondravel {

class Pinned {
  public:
    Pinned() = default;
    Pinned(const Pinned&) = delete;
    Pinned& operator=(const Pinned&) = delete;
};

}  // namespace ondravel
