/*
 * Renders scan results as a table, as JSON and as the lines of a fleet file. ScanTable gathers the
 * results through Add and lays them out only in Text, because the column widths depend on all
 * rows. The JSON functions keep no state: the caller prints the beginning, the items and the end
 * in that order and tells which item is the first. Text that came from a UPS goes through
 * Printable for the table, JsonString for JSON and SiteNameFor for the fleet file's names.
 */
#include "cli/ScanReport.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "fleet/FleetFile.h"

namespace ondravel {

namespace {

// What a UPS sent, fit for a terminal: control characters and bytes that are not ASCII become "?".
std::string Printable(const std::string& text) {
    std::string shown = text;
    for (char& c : shown) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7F) {
            c = '?';
        }
    }
    return shown;
}

std::string OrDash(const std::string& text) {
    return text.empty() ? "-" : Printable(text);
}

// Why nothing answered, with what was tried ("adapter 10.1.2.7:34000: VORNE, KAZUR" without the link
// the row names already).
std::string WhyText(const ScanResult& result) {
    const UpsIdentity& identity = result.Identity;
    std::string why = identity.Why.empty() ? "no answer" : Printable(identity.Why);
    std::string tried = identity.Tried;
    const size_t colon = tried.find(": ");
    const std::string& link = result.Probe.Link.Way == LinkWay::Network ? result.Probe.LinkText
                                                                        : SerialDevicePath(result.Probe.Link);
    if (colon != std::string::npos && colon >= link.size() &&
        tried.compare(colon - link.size(), link.size(), link) == 0) {
        tried = tried.substr(colon + 2);
    }
    // A text that still names the link is left out whole, since it would repeat the row's first
    // cell.
    if (!tried.empty() && tried != result.Probe.LinkText && tried.find(link) == std::string::npos) {
        why += " (tried " + Printable(tried) + ")";
    }
    return why;
}

std::vector<std::string> Cells(const ScanResult& result) {
    const UpsIdentity& identity = result.Identity;
    // Two cells mark a silent row. Text tells the rows apart by their number of cells, so an
    // answered row must have as many as the heading.
    if (!identity.Answered) {
        return {Printable(result.Probe.LinkText), WhyText(result)};
    }
    const bool kazur = identity.Family == UpsFamily::Kazur;
    return {Printable(result.Probe.LinkText),
            FamilyWord(identity.Family),
            kazur ? KazurKindWord(identity.Kind) : "-",
            OrDash(identity.SerialNumber),
            OrDash(identity.Model),
            OrDash(identity.Firmware)};
}

std::string Lower(std::string text) {
    for (char& c : text) {
        // The cast is needed because tolower is undefined for a negative char other than EOF.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

}  // namespace

// A UPS that answered goes into both lists, for the fleet file and for the table. A silent address
// of a range is only counted under its target and reason, so a range with 254 of them adds one
// line instead of 254 rows; any other silent link gets a row.
void ScanTable::Add(const ScanResult& result) {
    ++probed_;
    if (result.Identity.Answered) {
        found_.push_back(result);
        rows_.push_back(result);
    } else if (result.Probe.FromRange) {
        ++silent_[result.Probe.Target]
                 [result.Identity.Why.empty() ? "no answer" : Printable(result.Identity.Why)];
    } else {
        rows_.push_back(result);
    }
}

std::string ScanTable::Text(uint64_t total, bool interrupted) const {
    const std::vector<std::string> heading = {"LINK", "FAMILY", "KIND", "SERIAL", "MODEL", "FIRMWARE"};
    std::vector<std::vector<std::string>> lines;
    lines.push_back(heading);
    for (const ScanResult& row : rows_) {
        lines.push_back(Cells(row));
    }
    // A silent row's reason spans the columns after the link; the widths come from the UPSs found.
    std::vector<size_t> widths(heading.size(), 0);
    for (const auto& cells : lines) {
        // The link column is measured on silent rows too, but a reason of 60 characters does not
        // widen FAMILY.
        for (size_t i = 0; i < cells.size() && (cells.size() == heading.size() || i == 0); ++i) {
            widths[i] = std::max(widths[i], cells[i].size());
        }
    }
    std::string text;
    for (const auto& cells : lines) {
        std::string line;
        for (size_t i = 0; i < cells.size(); ++i) {
            line += cells[i];
            if (i + 1 < cells.size()) {
                // Fills up to the column's width plus two spaces: a 4-character link in a column
                // of 14 gets 12. A long reason may exceed its column's width, and the min keeps
                // the unsigned difference from wrapping.
                line += std::string(widths[i] - std::min(widths[i], cells[i].size()) + 2, ' ');
            }
        }
        text += line + "\n";
    }
    // The key is the probe's Target, used as the index into `targets_`; a range in which every
    // address probed has answered has no entry and no line.
    for (const auto& named : silent_) {
        // The commonest reason first.
        std::vector<std::pair<std::string, uint64_t>> byCount(named.second.begin(), named.second.end());
        // Stable, so reasons with equal counts keep the order they had in the map.
        std::stable_sort(byCount.begin(), byCount.end(),
                         [](const auto& a, const auto& b) { return a.second > b.second; });
        uint64_t count = 0;
        std::string reasons;
        for (const auto& reason : byCount) {
            count += reason.second;
            reasons += (reasons.empty() ? "" : ", ") + std::to_string(reason.second) + " " + reason.first;
        }
        // The count can be lower than the target's own: some addresses answered, or an
        // interruption came before they were probed.
        text += targets_[named.first].Text + ": " + std::to_string(count) + " of " +
                std::to_string(targets_[named.first].Count) + " addresses without an answer (" + reasons +
                ")\n";
    }
    const size_t found = found_.size();
    text += std::to_string(found) + (found == 1 ? " UPS found, " : " UPSs found, ") +
            std::to_string(probed_) + " of " + std::to_string(total) + " links probed" +
            (interrupted ? " (interrupted)" : "") + "\n";
    return text;
}

std::string JsonString(const std::string& text) {
    std::string json = "\"";
    for (char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (byte < 0x20 || byte >= 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof(escaped), "\\u%04x", byte);
            json += escaped;
        } else {
            json += c;
        }
    }
    return json + "\"";
}

std::string ScanJsonBegin() {
    return "{\"links\":[";
}

std::string ScanJsonItem(const ScanResult& result, bool first) {
    const UpsIdentity& identity = result.Identity;
    // The comma goes before an item, not after it, so the list can be closed after any item.
    std::string json = first ? "\n" : ",\n";
    json += "{\"link\":" + JsonString(result.Probe.LinkText) +
            ",\"way\":" + (result.Probe.Link.Way == LinkWay::Serial ? "\"serial\"" : "\"network\"") +
            ",\"answered\":" + (identity.Answered ? "true" : "false");
    if (identity.Answered) {
        json += ",\"family\":" + JsonString(FamilyWord(identity.Family));
        // The fields depend on the family: `kind`, `model`, `firmware`, `versionText` and `speeds`
        // come only with Kazur, `extendedIdentification` only with the other one.
        if (identity.Family == UpsFamily::Kazur) {
            json += ",\"kind\":" + JsonString(KazurKindWord(identity.Kind)) +
                    ",\"serialNumber\":" + JsonString(identity.SerialNumber) +
                    ",\"model\":" + JsonString(identity.Model) +
                    ",\"firmware\":" + JsonString(identity.Firmware) +
                    ",\"versionText\":" + JsonString(identity.VersionText) + ",\"speeds\":[";
            for (size_t i = 0; i < identity.Speeds.size(); ++i) {
                json += (i == 0 ? "" : ",") + std::to_string(identity.Speeds[i]);
            }
            json += "]";
        } else {
            json += ",\"serialNumber\":" + JsonString(identity.SerialNumber) +
                    ",\"extendedIdentification\":" + (identity.VorneExtended ? "true" : "false");
        }
    } else {
        json += ",\"why\":" + JsonString(identity.Why.empty() ? "no answer" : identity.Why);
        // Present only when true; a reader takes its absence as false.
        if (result.InUse) {
            json += ",\"inUse\":true";
        }
    }
    // Given whole, where the table cuts the link out of it.
    json += ",\"tried\":" + JsonString(identity.Tried) + "}";
    return json;
}

std::string ScanJsonEnd(uint64_t probed, uint64_t answered, bool interrupted) {
    return "\n],\"probed\":" + std::to_string(probed) + ",\"answered\":" + std::to_string(answered) +
           ",\"interrupted\":" + (interrupted ? "true" : "false") + "}\n";
}

// Makes a site name from a serial number: "AB/12#" becomes "AB_12_" and then "AB_12", and if
// `taken` has "ab_12" already, "AB_12-2".
std::string SiteNameFor(const std::string& serialNumber, const std::vector<std::string>& taken) {
    std::string base;
    for (char c : serialNumber) {
        const bool kept =
            std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.' || c == '-' || c == '_';
        base += kept ? c : '_';
    }
    base = base.substr(0, 48);
    // Trimmed after the cut to 48 characters, because the cut itself can leave a "." or "_" at the
    // end.
    while (!base.empty() && (base.back() == '.' || base.back() == '_')) {
        base.pop_back();
    }
    // A serial number of which nothing remains gives "ups"; a remainder that is refused as it
    // stands is tried again behind "ups-", and if that is refused too, the name is plain "ups".
    if (!IsSafeSiteName(base)) {
        base = base.empty() ? "ups" : "ups-" + base;
    }
    if (!IsSafeSiteName(base)) {
        base = "ups";
    }
    // Folder names compare without letter case on Windows.
    const auto used = [&taken](const std::string& name) {
        return std::any_of(taken.begin(), taken.end(),
                           [&name](const std::string& other) { return Lower(other) == Lower(name); });
    };
    std::string name = base;
    // Numbers start at 2 and go up to the first free name: with "ups" and "ups-2" taken, the third
    // UPS without a serial number becomes "ups-3".
    for (int n = 2; used(name) || !IsSafeSiteName(name); ++n) {
        name = base + "-" + std::to_string(n);
    }
    return name;
}

std::string ScanFleetText(const std::vector<ScanResult>& found) {
    std::string text = "# Written by ondravel-cli --scan: NAME LINK FAMILY, one UPS a line\n";
    std::vector<std::string> names;
    for (const ScanResult& result : found) {
        const std::string name = SiteNameFor(result.Identity.SerialNumber, names);
        // Each name joins the list before the next is made, so no two lines of the file share a
        // name, even by letter case alone.
        names.push_back(name);
        // The prefix marks a serial link in the fleet file; a network link is written as its text
        // stands.
        const std::string link = result.Probe.Link.Way == LinkWay::Serial ? "serial:" + result.Probe.LinkText
                                                                          : result.Probe.LinkText;
        text +=
            name + " " + link + " " + (result.Identity.Family == UpsFamily::Kazur ? "kazur" : "vorne") + "\n";
    }
    return text;
}

}  // namespace ondravel
