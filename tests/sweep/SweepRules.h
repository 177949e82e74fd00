#pragma once
// What one fault at one request must lead to, as a small table: the first row that matches the kind of
// UPS, the link, the request's name and the fault gives the expected ending. The rows say the download
// rules: a split answer or a fault on an answer the link waits out is harmless; a missing, cut or
// garbled answer to a checked request fails the download with the link's box; the identification
// answer is taken without a check; a failing VORNE memory dump falls back on the old protocol.

#include <string>

#include "SweepRun.h"

namespace ondravel {

enum class Expect {
    Identical,  // success, every file the clean run's
    Shortened,  // success, the files the clean run's or leading parts of them (or none)
    Fails,      // the download fails with its link's box (IsFailureBox)
    Warns,      // completes after an error box, every file the clean run's
    Either,     // any ending the general rules allow
};

struct Expectation {
    Expect expect = Expect::Either;
    bool allowAltered = false;  // the answer is taken unchecked: a success may carry altered data
    const char* why = "";       // the row's reason, for failure messages
};

Expectation ExpectationFor(UpsKind ups, LinkKind link, const std::string& requestName, FaultKind fault);
const char* ExpectName(Expect expect);

// The boxes a failed download may end with, over this link.
bool IsFailureBox(UpsKind ups, LinkKind link, const std::string& text);

}  // namespace ondravel
