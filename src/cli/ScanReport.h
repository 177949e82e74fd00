#pragma once
// What a scan prints and writes: the table a technician reads (one row per UPS found, per serial port
// and per address named alone; the addresses of a range where nothing answered counted by reason), the
// same as JSON, and the fleet file that downloads from every UPS found.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "fleet/ScanRun.h"

namespace ondravel {

// Collects the results as they come (in order) and tells them as a table.
class ScanTable {
  public:
    explicit ScanTable(std::vector<ScanTarget> namedTargets) : targets_(std::move(namedTargets)) {}

    void Add(const ScanResult& result);
    // The table, the summary of each range's silent addresses and the closing line.
    std::string Text(uint64_t total, bool interrupted) const;

    // The UPSs found, in order.
    const std::vector<ScanResult>& Found() const { return found_; }

  private:
    std::vector<ScanTarget> targets_;
    std::vector<ScanResult> rows_;  // every row shown: the UPSs found and the links named alone
    std::vector<ScanResult> found_;
    // A range's silent addresses: for each named, how many for each reason.
    std::map<size_t, std::map<std::string, uint64_t>> silent_;
    uint64_t probed_ = 0;
};

// The JSON text, written piece by piece as results come: Begin(), then Item() for each result
// (with the separator it needs), then End().
std::string ScanJsonBegin();
std::string ScanJsonItem(const ScanResult& result, bool first);
std::string ScanJsonEnd(uint64_t probed, uint64_t answered, bool interrupted);

// A JSON string literal of `text`: quotes, backslashes and control characters escaped, and bytes that
// are not ASCII written as \u00XX (what a UPS sends is not UTF-8 text).
std::string JsonString(const std::string& text);

// The fleet file listing every UPS found, one site a line named by its serial number (made unique and
// usable as a folder name), with its link and family.
std::string ScanFleetText(const std::vector<ScanResult>& found);

// A site name for a serial number: only the characters a site name takes, unique among `taken`.
std::string SiteNameFor(const std::string& serialNumber, const std::vector<std::string>& taken);

}  // namespace ondravel
