#pragma once
// The texts a technician types for a download's records, read the same way wherever they are typed
// (the command line, a fleet file), and how a message quotes a typed text. The link's texts are read
// by LinkTarget.h.

#include <string>
#include <vector>

#include "download/DownloadContext.h"
#include "download/LinkTarget.h"

namespace ondravel {

// The words of a comma-separated list, empty words left out.
std::vector<std::string> SplitList(const std::string& list);

// The record check boxes of the family: the list names exactly the kinds to fetch (an empty list
// fetches nothing). False, with `error` set, for a kind the family does not have.
bool ApplyRecords(const std::string& list, UpsFamily family, DownloadChoices* choices, std::string* error);

// A typed text as a message quotes it: whole up to `limit` characters, else its start and "... (N
// characters)", so that a field of megabytes does not fill the screen or the report.
std::string ShownText(const std::string& text, size_t limit = 40);

}  // namespace ondravel
