#pragma once
// What a scan is to reach besides the serial ports present: the targets a technician names, each an
// adapter's address ("10.1.2.7"), an address and port ("10.1.2.7:34001"), a range of addresses
// ("10.1.2.0/24", "10.1.2.10-40", either with ":PORT"; port 34000 when none is given) or a serial
// device ("serial:/dev/ttyUSB1"). Every text is read and checked before anything is contacted; a range
// is walked one address at a time, never laid out in memory.
// Errors are a false result with the reason in words that quote the text; nothing is thrown.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "download/LinkTarget.h"

namespace ondravel {

// The widest range taken (/16), and the most addresses of all the targets together.
constexpr int ScanWidestPrefix = 16;
constexpr uint64_t ScanMostAddresses = 65536;

// One target as named.
struct ScanTarget {
    std::string Text;  // as typed
    bool Serial = false;
    LinkTarget Link;       // a serial device: what it names
    bool Range = false;    // a range of addresses rather than one
    uint32_t First = 0;    // network: the first address, in host byte order
    uint32_t Count = 0;    // network: how many addresses from First on
    std::string PortText;  // network: the TCP port as typed, or the default
};

// Reads one target text. False with the reason in `error`.
bool ReadScanTarget(const std::string& text, ScanTarget* named, std::string* error);

// Reads and checks the targets of a file's text: one a line (blanks around it ignored), "#" starts a
// comment, blank lines skipped. False with "line N: reason" in `error`.
bool ReadScanTargetFile(const std::string& text, std::vector<ScanTarget>* targets, std::string* error);

// Checks the targets as a whole: no address named twice on the same port (two probes of one adapter
// at once would mix their exchanges) and at most ScanMostAddresses addresses in all. False with the
// reason in `error`.
bool CheckScanTargets(const std::vector<ScanTarget>& namedTargets, std::string* error);

// One link to probe: where it goes and how a table names it.
struct ScanProbe {
    size_t Index = 0;        // its place in the scan's order, from 0
    size_t Target = 0;       // the named it comes from (serial ports present: none, SIZE_MAX)
    bool FromRange = false;  // one address of a range
    std::string LinkText;    // "/dev/ttyUSB0", "10.1.2.7:34000": as a fleet line or --serial takes it
    LinkTarget Link;
};

// The probes of a scan in order: first the given serial links, then each target's addresses in the
// order named. Next() hands out one at a time; it holds no more than its position.
class ScanProbeSequence {
  public:
    // `serial`: the serial ports present, as (the text to show, the target that opens it).
    ScanProbeSequence(std::vector<ScanProbe> serial, std::vector<ScanTarget> namedTargets);

    // The next probe; false once all were handed out.
    bool Next(ScanProbe* probe);
    // How many probes in all.
    uint64_t Total() const { return total_; }
    const std::vector<ScanTarget>& Targets() const { return targets_; }

  private:
    std::vector<ScanProbe> serial_;
    std::vector<ScanTarget> targets_;
    uint64_t total_ = 0;
    size_t next_ = 0;      // probes handed out
    size_t target_ = 0;    // the named being walked
    uint32_t offset_ = 0;  // the next address's offset in it
};

// "%u.%u.%u.%u" of an address in host byte order.
std::string AddressText(uint32_t address);

}  // namespace ondravel
