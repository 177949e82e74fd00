/*
 * Reads a comma-separated list of record kinds into one family's check boxes and shortens typed
 * text for messages. ApplyRecords splits with SplitList and quotes a bad word through ShownText;
 * nothing is kept between calls.
 */
#include "download/ChoiceText.h"

namespace ondravel {

std::vector<std::string> SplitList(const std::string& list) {
    std::vector<std::string> words;
    size_t start = 0;
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        if (comma == std::string::npos) {
            comma = list.size();
        }
        // Two commas in a row give an empty span: in "data,,config" the second search starts at 5
        // and finds 5, so nothing is added.
        if (comma > start) {
            words.push_back(list.substr(start, comma - start));
        }
        start = comma + 1;
    }
    return words;
}

bool ApplyRecords(const std::string& list, UpsFamily family, DownloadChoices* choices, std::string* error) {
    // The boxes default to true, so both families' are cleared before the words set theirs. After
    // a false return, the words before the bad one stay set.
    choices->Event = choices->Data = choices->Config = false;
    choices->DataVorne = choices->MemoryVorne = false;
    const bool kazur = family == UpsFamily::Kazur;
    for (const std::string& word : SplitList(list)) {
        bool* box = nullptr;
        if (kazur) {
            box = word == "events"   ? &choices->Event
                  : word == "data"   ? &choices->Data
                  : word == "config" ? &choices->Config
                                     : nullptr;
        } else {
            box = word == "history"  ? &choices->DataVorne
                  : word == "memory" ? &choices->MemoryVorne
                                     : nullptr;
        }
        // Words match exactly, so the space in "data, config" makes " config" unknown.
        if (box == nullptr) {
            *error = "unknown record kind '" + ShownText(word) + "' (" +
                     (kazur ? "KAZUR: events, data, config" : "VORNE: history, memory") + ")";
            return false;
        }
        *box = true;
    }
    return true;
}

std::string ShownText(const std::string& text, size_t limit) {
    if (text.size() <= limit) {
        return text;
    }
    // Cut before a byte that continues a UTF-8 character, so that no half character is shown.
    size_t cut = limit;
    // text[cut] is the first byte left out. With limit 40 and a two-byte character at 39 and 40,
    // cut moves back to 39.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return text.substr(0, cut) + "... (" + std::to_string(text.size()) + " characters)";
}

}  // namespace ondravel
