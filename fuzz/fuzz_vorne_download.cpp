// The whole VORNE download (history, new and old memory protocol) through the real serial or network
// link, over an in-memory wire on a virtual clock, with every answer taken from the input, its files kept
// in memory (MemoryFiles.h) under the name of a scratch folder.
//
// Input: the record choices, the link and its pacing (1 byte, see VorneHarness.h), then the answers
// (FuzzAnswers.h).

#include <cstddef>
#include <cstdint>

#include "support/FuzzAnswers.h"
#include "support/FuzzUi.h"
#include "support/VorneHarness.h"

using namespace ondravel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    FuzzAnswers answers(data + 1, size - 1);
    FuzzUi ui;
    RunVorneDownload(data[0], answers, ui);
    return 0;
}
