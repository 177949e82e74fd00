#include "RandomSchedule.h"

#include <algorithm>
#include <iterator>
#include <random>

namespace ondravel {

namespace {

// Draws below `count` by remainder: the generator's output is fixed by the standard, a distribution's
// algorithm is not.
class Draw {
  public:
    explicit Draw(uint32_t seed) : generator_(seed) {}
    int Below(int count) { return static_cast<int>(generator_() % static_cast<uint32_t>(count)); }

  private:
    std::mt19937 generator_;
};

constexpr int MostFaults = 4;

// A fault's value where its kind takes one: where a split answer is cut, how long a wrong answer is.
int DrawValue(FaultKind kind, Draw& draw) {
    if (draw.Below(2) == 0) {
        return -1;  // the kind's default
    }
    switch (kind) {
        case FaultKind::Split:
            return 1 + draw.Below(130);
        case FaultKind::WrongLength:
            return draw.Below(140);
        default:
            return -1;
    }
}

bool Taken(const std::vector<Fault>& faults, int request) {
    return std::any_of(faults.begin(), faults.end(), [&](const Fault& f) { return f.request == request; });
}

}  // namespace

SweepRow DrawSchedule(uint32_t seed, const CleanRuns& cleans) {
    Draw draw(seed);
    SweepRow row;
    row.setup.ups = AllUpsKinds[draw.Below(static_cast<int>(std::size(AllUpsKinds)))];
    row.setup.link = AllLinkKinds[draw.Below(static_cast<int>(std::size(AllLinkKinds)))];
    if (row.setup.link == LinkKind::Serial) {
        row.setup.paced = draw.Below(2) == 1;
    } else {
        // At once, or at one of the adapter's line speeds.
        const int pace = draw.Below(static_cast<int>(std::size(AdapterBauds)) + 1);
        row.setup.networkBaud = pace == 0 ? 0 : AdapterBauds[pace - 1];
    }
    row.clean = &cleans.For(row.setup);
    // A little past the clean run's requests: a fault may make the download ask more.
    const int requests = static_cast<int>(row.clean->requestNames.size()) + 2;
    const int faults = 1 + draw.Below(MostFaults);
    for (int i = 0; i < faults; ++i) {
        Fault fault;
        fault.request = 1 + draw.Below(requests);
        fault.kind = AllFaultKinds[draw.Below(static_cast<int>(std::size(AllFaultKinds)))];
        fault.value = DrawValue(fault.kind, draw);
        if (!Taken(row.setup.faults, fault.request)) {
            row.setup.faults.push_back(fault);
        }
    }
    std::sort(row.setup.faults.begin(), row.setup.faults.end(),
              [](const Fault& a, const Fault& b) { return a.request < b.request; });
    return row;
}

}  // namespace ondravel
