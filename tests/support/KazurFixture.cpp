/*
 * Runs one download against a simulated UPS and builds, apart from it, the files that download
 * should have written. A run copies the fixture's settings into a SimulatedUps, attaches the
 * context, lets the download work and copies the results back. The expected contents come from a
 * fresh KazurUps made from the same config, so config must not change between the run and the
 * comparison. Small helpers turn bytes, memory words and ring indexes into the text layout of the
 * files.
 */
#include "KazurFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <regex>
#include <thread>

#include "base/Trace.h"
#include "kazur/KazurWriters.h"
#include "link/Frames.h"
#include "session/DownloadProcedures.h"

namespace ondravel {

namespace {

// The download gets the "(SN)" form, while Path() puts the serial number before StampAfterSerial;
// the two stamps must stay equal or no expected file is found.
const char* const StampedTemplate = "/(SN)_240705_14h03m09";
const char* const StampAfterSerial = "_240705_14h03m09";

// A space follows each number, the last one included, so a line ends in a space before its line
// break.
std::string Values(const uint8_t* bytes, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        out += std::to_string(bytes[i]) + " ";
    }
    return out;
}

// A text field: at most `length` bytes, ending early at a zero byte.
std::string Field(const Bytes& bytes, size_t offset, size_t length) {
    // The check against bytes.size() lets a short answer give a shorter or empty text instead of a
    // read past its end.
    std::string out;
    for (size_t i = offset; i < offset + length && i < bytes.size() && bytes[i] != 0; ++i) {
        out += static_cast<char>(bytes[i]);
    }
    return out;
}

// Takes three numbers whatever the format uses; printf ignores surplus arguments, which the
// two-number "[256]" line relies on.
std::string Line(const char* format, unsigned a, unsigned b, unsigned c) {
    char line[64];
    std::snprintf(line, sizeof(line), format, a, b, c);
    return line;
}

// A memory image as the download rebuilds it: each word low byte first.
std::vector<uint8_t> Image(const KazurUps& ups, char area, int firstAddress, int bytes) {
    // `bytes` must be even, since each pass stores two: bytes 6 and 7 come from the word at
    // firstAddress + 3.
    std::vector<uint8_t> image(bytes);
    for (int i = 0; i < bytes; i += 2) {
        const uint16_t word = ups.MemoryWord(area, firstAddress + i / 2);
        image[i] = static_cast<uint8_t>(word & 0xFF);
        image[i + 1] = static_cast<uint8_t>(word >> 8);
    }
    return image;
}

// Bytes 3 and 4 hold the name; for SB and HR the character at index 7 is added, which is why
// anything shorter than 8 bytes becomes "?".
std::string RequestName(const Bytes& request) {
    if (request.size() < 8) {
        return "?";
    }
    std::string name(request.begin() + 3, request.begin() + 5);
    if (name == "SB" || name == "HR") {
        name += static_cast<char>(request[7]);
    }
    return name;
}

// The records of a ring in file order. The end index is exclusive and may equal the ring's size (a full
// ring); an index that would lie outside the image wraps.
std::vector<int> RingRecords(const KazurUps& ups, char area, int size) {
    const int end = ups.MemoryWord(area, 0x7FFE);
    const int start = ups.MemoryWord(area, 0x7FFF);
    std::vector<int> records;
    if (start == end) {
        return records;
    }
    int r = start % size;
    // An end equal to the size is kept as it is, so that start 0 and end 4 in a ring of 4 mean a
    // full ring; reduced to 0 it would look empty.
    const int last = end > size ? end % size : end;
    if (r == last) {
        return records;
    }
    // The test comes after the first record because a full ring starts on its own stopping index.
    // With size 4, start 0 and end 4 give 0 1 2 3, and start 3 and end 1 give 3 0.
    do {
        records.push_back(r);
        r = (r + 1) % size;
    } while (r != last % size);
    return records;
}

}  // namespace

bool StepHookUi::ShowProgress(ProgressChange change, const ProgressState& state) {
    // Recording comes first, so the hook finds the current step already in `progress`. The count
    // runs on across windows, and since it is raised before the comparison, an atStep of 0 never
    // fires.
    const bool shown = RecordingUi::ShowProgress(change, state);
    if (change == ProgressChange::Stepped && ++steps_ == atStep && onStep) {
        onStep();
    }
    return shown;
}

// `machine` is declared before `context`, so it exists when the context is built on it and
// outlives it.
KazurFixture::KazurFixture(bool memoryProtocol)
    : context(std::make_unique<DownloadContext>(ProcessTrace(), machine)) {
    config.memoryProtocol = memoryProtocol;
    // Short enough that a silent adapter costs a test little, long enough for a loaded machine.
    context->ReceiveLimitMs = 3000;
    // Set here and not in the initializer list, because dir_ is declared after `folder` and is
    // constructed later.
    folder = dir_.Path();
}

DownloadOutcome KazurFixture::RunSerial() {
    return Run(false);
}
DownloadOutcome KazurFixture::RunNetwork() {
    return Run(true);
}

DownloadOutcome KazurFixture::Run(bool network) {
    SimOptions options;
    options.personality = config.memoryProtocol ? "kazur-memory" : "kazur-block";
    options.kazur = config;
    options.faults = faults;
    options.paced = paced;
    SimulatedUps ups(options, link);
    if (!ups.Attach(*context, network)) {
        return DownloadOutcome::LinkNotOpened;
    }
    // This has to follow Attach, which writes the link choices itself and would undo an earlier
    // change.
    if (adjustLink) {
        adjustLink(Link());
    }
    char name[BaseNameSize] = {};
    std::snprintf(name, sizeof(name), "%s%s", folder.c_str(), StampedTemplate);
    const DownloadOutcome outcome = ups.Run(*context, network, [&]() {
        return network ? DownloadKazurNetwork(*context, ui, name) : DownloadKazurSerial(*context, ui, name);
    });
    // `ups` ends with this method, so its results are copied out. After a failed Attach they are
    // not touched and still show the run before.
    requests = ups.requests;
    linkEnd = ups.linkEnd;
    seconds = ups.seconds;
    baseName = name;
    return outcome;
}

std::string KazurFixture::Path(const char* extension) const {
    const Bytes ident = KazurUps(config).IdentificationAnswer();
    // At most 15 bytes of the serial number go into the name, while the configuration file prints
    // up to 16. Separators and control characters become underscores, so "AB/12" gives "AB_12";
    // the cast keeps bytes from 0x80 up from counting as negative and being replaced too.
    std::string serial = Field(ident, 7, 15);
    for (char& c : serial) {
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) {
            c = '_';
        }
    }
    return folder + "/" + serial + StampAfterSerial + extension;
}

std::vector<std::string> KazurFixture::RequestNames() const {
    std::vector<std::string> names;
    std::string last;
    int run = 0;
    // Writes out the finished run: three HR2 requests and a GI give "HR2x3", "GI". The count of 0
    // at the start keeps the empty initial name out of the list.
    auto flush = [&]() {
        if (run > 0) {
            names.push_back(run == 1 ? last : last + "x" + std::to_string(run));
        }
    };
    for (const auto& request : requests) {
        const std::string name = RequestName(request);
        if (name != last) {
            flush();
            last = name;
            run = 0;
        }
        ++run;
    }
    // No change of name follows the last run, so it is written out here.
    flush();
    return names;
}

std::vector<std::string> KazurFixture::StepTexts(int window) const {
    std::vector<std::string> texts;
    // Starts at -1 so that the first Open makes it 0, matching the 0-based window number.
    int opened = -1;
    for (const auto& event : ui.progress) {
        if (event.kind == ProgressEvent::Open) {
            ++opened;
        } else if (opened == window &&
                   (event.kind == ProgressEvent::Step || event.kind == ProgressEvent::Reset)) {
            texts.push_back((event.kind == ProgressEvent::Reset ? "reset " : "") + event.text);
        }
    }
    return texts;
}

std::string KazurFixture::BlockFile(bool data, int blocks) const {
    const KazurUps ups(config);
    std::string file;
    for (int i = 0; i < blocks; ++i) {
        const auto block = data ? ups.DataBlock(i) : ups.EventBlock(i);
        file += Values(block.data(), 128) + "\r\n";
    }
    return file;
}

std::string KazurFixture::EventRingFile() const {
    const KazurUps ups(config);
    const auto image = Image(ups, '0', 0x440, EventImageSize);
    std::string file;
    int inLine = 0;
    // Records are 8 bytes, sixteen to a line. Eighteen of them give one full line, then a line of
    // two records and fourteen fillers.
    for (int r : RingRecords(ups, '0', EventRecords)) {
        file += Values(image.data() + 8 * r, 8);
        if (++inLine == 16) {
            file += "\r\n";
            inLine = 0;
        }
    }
    // Does nothing when the last line came out full or the ring was empty. A padded line gets no
    // line break.
    for (; inLine != 0 && inLine < 16; ++inLine) {
        file += "255 255 255 255 255 255 255 255 ";
    }
    return file;
}

std::string KazurFixture::DataRingFile() const {
    const KazurUps ups(config);
    const auto image = Image(ups, '1', 0x400, DataImageSize);
    std::string file;
    for (int r : RingRecords(ups, '1', DataRecords)) {
        file += Values(image.data() + 256 * r, 256) + "\r\n";
    }
    return file;
}

std::string KazurFixture::ConfigFileAfterDate() const {
    KazurUps ups(config);
    const Bytes ident = ups.IdentificationAnswer();
    uint8_t ge[12];
    BuildGeRequest(ge);
    const Bytes version = ups.Answer(Bytes(ge, ge + 12), 0);
    // An answer of any other length counts as no report: the DSP version then reads "not availab."
    // and the Fpga version stays empty.
    const bool reported = version.size() == 28;

    std::string model = Field(ident, 23, 16);
    // A model that fills all 16 bytes is continued with "/ " and the byte at 60; a shorter one
    // stands alone.
    if (model.size() == 16) {
        model += "/ " + Field(ident, 60, 1);
    }
    std::string file = "\r\n\r\n";
    file += "Serial number: " + Field(ident, 7, 16) + "\r\n";
    file += "Model: " + model + "\r\n";
    file += "Firmware version: " + Field(ident, 39, 12) + "\r\n";
    file += "I/O configuration: " + Field(ident, 51, 1) + "\r\n";
    file += "UPS type: " + Field(ident, 52, 1) + "\r\n";
    file += "Battery benches: " + Field(ident, 57, 1) + "\r\n";
    file += "Batteries number for bench: " + Field(ident, 58, 1) + "\r\n";
    file += "Firmware version DSP: " + (reported ? Field(version, 7, 12) : "not availab.") + "\r\n\r\n";
    unsigned sum = 0;
    for (int j = 0; j < 256; ++j) {
        const uint16_t word = ups.ConfigWord(j);
        sum += (word >> 8) + (word & 0xFF);
        file += Line("[%03u] %3u %3u\r\n", j, word >> 8, word & 0xFF);
    }
    // 512 bytes can add up to 130560, so the sum is cut to 16 bits before it is split. A sum of
    // 0x1234 prints as 18 and 52, high byte first.
    sum &= 0xFFFF;
    file += Line("[256] %3u %3u\r\n", sum >> 8, sum & 0xFF, 0);
    if (!config.memoryProtocol) {
        return file;
    }
    file += "\r\n";
    for (int i = 0; i < 64; ++i) {
        // The printed index is the word's own address, 0x400 being 1024; the 64 words end just
        // below the event image at 0x440.
        const uint16_t word = ups.MemoryWord('0', 0x400 + i);
        file += Line("[%03u] %3u %3u\r\n", 1024 + i, word >> 8, word & 0xFF);
    }
    file += "\r\n";
    // The text block as the UPS holds it, unscrambled: 96 characters, space padded.
    std::string text = config.textBlock.substr(0, 96);
    text.resize(96, ' ');
    file += text;
    file += "\r\n\r\nNominal power (VA): " + std::to_string(config.nominalVA) + "\r\n";
    file += "Nominal power (W): " + std::to_string(config.nominalW) + "\r\n";
    file += "Fpga version: " + (reported ? Field(version, 19, 4) : "") + "\r\n";
    return file;
}

// Checks the shape alone: 99-99-0000 would pass, and so does whatever follows the time.
bool KazurFixture::HasDateLine(const std::string& file) {
    return std::regex_search(file, std::regex(R"(^Date: \d\d-\d\d-\d{4} \d\d:\d\d:\d\d)"));
}

}  // namespace ondravel
