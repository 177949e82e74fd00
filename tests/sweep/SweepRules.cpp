/*
 * Looks up the ending a single fault must lead to and names the boxes that count as a failure.
 * Each rule holds bit masks for the kinds of UPS, links and faults it covers, plus a name pattern,
 * and ExpectationFor walks the table from the top until all four fit. Narrow rows therefore have
 * to stand above the wide ones they make an exception to. The request names come from RequestName,
 * so a change to its format must be matched in the patterns here.
 */
#include "SweepRules.h"

#include <iterator>

namespace ondravel {

namespace {

// The enumerator's value is the bit position, so it has to stay below the number of bits in an
// unsigned.
constexpr unsigned Bit(FaultKind kind) {
    return 1u << static_cast<unsigned>(kind);
}
// Covers Split too, but the table's first row has already taken every split answer by the time a
// row with this mask is reached.
constexpr unsigned AnyFault = ~0u;
constexpr unsigned MissingAnswer = Bit(FaultKind::Silence) | Bit(FaultKind::Disconnect);
constexpr unsigned BadAnswer =
    Bit(FaultKind::CorruptCheck) | Bit(FaultKind::Garbage) | Bit(FaultKind::WrongLength);

// KazurBlock is bit 0 and KazurMemory bit 1, so this mask is 3, while Vorne is 4.
constexpr unsigned Kazur =
    1u << static_cast<unsigned>(UpsKind::KazurBlock) | 1u << static_cast<unsigned>(UpsKind::KazurMemory);
constexpr unsigned Vorne = 1u << static_cast<unsigned>(UpsKind::Vorne);
constexpr unsigned AnyUps = Kazur | Vorne;

constexpr unsigned Serial = 1u << static_cast<unsigned>(LinkKind::Serial);
constexpr unsigned Network = 1u << static_cast<unsigned>(LinkKind::Network);
constexpr unsigned AnyLink = Serial | Network;

// One row: where it applies and what it expects. `request`: "*" any; "X*" names beginning with X;
// "*X" names ending with X; else the name.
struct Rule {
    // A row applies only if the bit of the actual value is set in each of its three masks and the
    // name fits the pattern.
    unsigned ups;
    unsigned links;
    const char* request;
    unsigned faults;
    Expectation expectation;
};

// The first matching row wins.
// clang-format off
const Rule Rules[] = {
    {AnyUps, AnyLink, "*",   Bit(FaultKind::Split),
     {Expect::Identical, false, "a split answer is put together"}},
    // KAZUR.
    {Kazur,  Serial,  "SB*", AnyFault,
     {Expect::Either, false, "the link may find the UPS at another speed"}},
    {Kazur,  AnyLink, "GI",  Bit(FaultKind::CorruptCheck) | Bit(FaultKind::Garbage),
     {Expect::Either, true, "the identification answer is taken without a check"}},
    {Kazur,  AnyLink, "*",   MissingAnswer | BadAnswer,
     {Expect::Fails, false, "a missing, cut or garbled answer fails the read"}},
    {Kazur,  AnyLink, "GI",  Bit(FaultKind::Nak),
     {Expect::Fails, false, "a refused identification identifies nothing"}},
    {Kazur,  AnyLink, "HR0", Bit(FaultKind::Nak),
     {Expect::Identical, false, "the start answer is a short one"}},
    {Kazur,  AnyLink, "HR*", Bit(FaultKind::Nak),
     {Expect::Shortened, false, "a refused history read ends the records of its kind"}},
    {Kazur,  AnyLink, "GE",  Bit(FaultKind::Nak),
     {Expect::Either, true, "a UPS that answers the version request short reports no version"}},
    {Kazur,  AnyLink, "*",   Bit(FaultKind::Nak),
     {Expect::Fails, false, "a refused read of data holds no data"}},
    // VORNE.
    {Vorne,  Network, "*72", Bit(FaultKind::Disconnect),
     {Expect::Fails, false, "the connection is gone: the old protocol gets no answer either"}},
    {Vorne,  AnyLink, "*72", AnyFault,
     {Expect::Warns, false, "a failed block of the new memory protocol falls back on the old one"}},
    {Vorne,  AnyLink, "C0",  AnyFault,
     {Expect::Fails, false, "the history read takes 103 bytes with their sum"}},
    {Vorne,  AnyLink, "F0",  AnyFault,
     {Expect::Fails, false, "the history read takes 103 bytes with their sum"}},
    {Vorne,  AnyLink, "E0",  AnyFault,
     {Expect::Fails, false, "the history read takes 103 bytes with their sum"}},
};
// clang-format on

bool NameMatches(const std::string& pattern, const std::string& name) {
    if (pattern == "*") {
        return true;
    }
    if (pattern.back() == '*') {
        // For "HR*" the first two characters are compared, so "HR0" and "HR2" both match; a name
        // shorter than the prefix compares unequal.
        return name.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
    }
    if (pattern.front() == '*') {
        // For "*72" n is 2 and the last two characters of "B072" are compared. The size check
        // comes first because name.size() - n would wrap round for a shorter name.
        const size_t n = pattern.size() - 1;
        return name.size() >= n && name.compare(name.size() - n, n, pattern, 1, n) == 0;
    }
    return pattern == name;
}

}  // namespace

Expectation ExpectationFor(UpsKind ups, LinkKind link, const std::string& requestName, FaultKind fault) {
    // Order decides: a refused "HR0" stops at its own row as Identical, while a refused "HR2" goes
    // on to "HR*" and gets Shortened. Likewise a garbled "GI" is met as Either before the general
    // row that would demand a failure.
    for (const Rule& rule : Rules) {
        if ((rule.ups & (1u << static_cast<unsigned>(ups))) &&
            (rule.links & (1u << static_cast<unsigned>(link))) && (rule.faults & Bit(fault)) &&
            NameMatches(rule.request, requestName)) {
            return rule.expectation;
        }
    }
    // With no matching row the default applies: any ending the general rules allow, but no altered
    // data.
    return {};
}

const char* ExpectName(Expect expect) {
    switch (expect) {
        case Expect::Identical:
            return "success with the clean run's files";
        case Expect::Shortened:
            return "success, files whole or cut short";
        case Expect::Fails:
            return "failure";
        case Expect::Warns:
            return "completion after an error box, with the clean run's files";
        case Expect::Either:
            return "any ending";
    }
    return "?";
}

// Texts are compared whole, spelling included, so a box reworded in the program has to be reworded
// here too. The records box counts for VORNE alone, over both links; a KAZUR failure has to show a
// box of its link.
bool IsFailureBox(UpsKind ups, LinkKind link, const std::string& text) {
    if (link == LinkKind::Network) {
        return text == "Error in Network connection" ||
               (!IsKazur(ups) && text == "Errors in records donwloaded!");
    }
    if (IsKazur(ups)) {
        return text == "Error in ReadBuffer serial port" || text == "Error in WriteBuffer serial port" ||
               text == "Error in FreeBuffer serial port";
    }
    return text == "Error in ReadBuffer serial port" || text == "Errors in records donwloaded!";
}

}  // namespace ondravel
