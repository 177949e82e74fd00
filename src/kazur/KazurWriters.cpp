#include "kazur/KazurWriters.h"

#include <cstring>
#include <ctime>
#include <string>

#include "base/Format.h"
#include "base/LocalTime.h"
#include "download/DownloadContext.h"
#include "kazur/KazurIdentRecord.h"
#include "kazur/KazurTextFile.h"
#include "link/Frames.h"

namespace ondravel {

// The UPS family scrambles the 96-character text block of its configuration memory: character pair p
// travels with each of its two characters lowered by its own multiple of p. These are the family's
// multiples; the writer adds them back.
const int TextBlockFirstMultiplier = 3;
const int TextBlockSecondMultiplier = 5;

namespace {

constexpr int EventRecordSize = 8;
constexpr int DataRecordSize = 256;
constexpr int EventRecordsPerLine = 16;
constexpr uint8_t EventPadValue = 255;

// Identification record fields (offsets into the 256-byte record).
constexpr int IoConfigOffset = 51;
constexpr int UpsTypeOffset = 52;
constexpr int BatteryBenchesOffset = 57;
constexpr int BatteriesPerBenchOffset = 58;
constexpr int ModelCodeOffset = 60;
constexpr int DspVersionOffset = 70, DspVersionLength = 12;
constexpr int FpgaVersionOffset = 82, FpgaVersionLength = 4;

// A text field of at most `length` characters that ends early at its first zero byte.
std::string Field(const uint8_t* record, int offset, int length) {
    return IdentRecordText(record, IdentTextField{offset, length});
}

void AddByteValue(std::string* text, unsigned value) {
    char digits[8];
    const int n = std::snprintf(digits, sizeof(digits), "%u ", value);
    text->append(digits, static_cast<size_t>(n));
}

// Opens the output file, appends `text` and closes it again: 0, or 2 when it was not written whole.
int AppendText(DownloadContext& context, const std::string& text) {
    KazurTextFile file(context);
    file.Write(text);
    return file.Close() ? 0 : 2;
}

// The model field runs into the model code when it fills all 16 places; a shorter model ends at its
// zero byte and the code is not shown.
std::string ModelText(const uint8_t* ident) {
    std::string model = IdentRecordText(ident, ModelField);
    if (model.size() == static_cast<size_t>(ModelField.length)) {
        model += "/ ";
        model += Field(ident, ModelCodeOffset, 1);
    }
    return model;
}

std::string ConfigHeader(const uint8_t* ident) {
    const std::tm now = LocalNow();
    std::string text = Format("Date: %02u-%02u-%04u %02u:%02u:%02u\n\n", unsigned(now.tm_mday),
                              unsigned(now.tm_mon + 1), unsigned(now.tm_year + 1900), unsigned(now.tm_hour),
                              unsigned(now.tm_min), unsigned(now.tm_sec));
    text += "Serial number: " + IdentRecordText(ident, SerialNumberField) + "\n";
    text += "Model: " + ModelText(ident) + "\n";
    text += "Firmware version: " + IdentRecordText(ident, FirmwareField) + "\n";
    text += "I/O configuration: " + Field(ident, IoConfigOffset, 1) + "\n";
    text += "UPS type: " + Field(ident, UpsTypeOffset, 1) + "\n";
    text += "Battery benches: " + Field(ident, BatteryBenchesOffset, 1) + "\n";
    text += "Batteries number for bench: " + Field(ident, BatteriesPerBenchOffset, 1) + "\n";
    text += "Firmware version DSP: " + Field(ident, DspVersionOffset, DspVersionLength) + "\n";
    text += "\n";
    return text;
}

// Ring indexes come from the UPS. The end index is exclusive, so an end index equal to the ring's size
// reads nothing beyond the last record: a UPS whose ring is full reports 0 and the size. Only an index
// that would read outside the image is taken modulo the ring size, so that a UPS reporting a wrapped
// count still yields its records.
int WrapIndex(int index, int ringSize) {
    return ((index % ringSize) + ringSize) % ringSize;
}

int StartIndex(int index, int ringSize) {
    return index >= 0 && index < ringSize ? index : WrapIndex(index, ringSize);
}

int EndIndex(int index, int ringSize) {
    return index >= 0 && index <= ringSize ? index : WrapIndex(index, ringSize);
}

// Calls `record(r)` for the records from `start` up to, not including, `end`, wrapping at the ring's end.
// `start` lies inside the ring, `end` inside it or at its size, and the two differ.
template <typename RecordFn>
void ForEachRingRecord(int start, int end, int ringSize, RecordFn record) {
    const int count = start < end ? end - start : ringSize - start + end;
    for (int i = 0; i < count; ++i) {
        record((start + i) % ringSize);
    }
}

// Takes both indexes into the ring: false when the ring holds nothing to write (no file is made).
bool RingHasRecords(int ringSize, int* start, int* end) {
    // Equal indexes as the UPS reported them mean an empty ring, also when both lie at the ring's size.
    if (*start == *end) {
        return false;
    }
    *start = StartIndex(*start, ringSize);
    *end = EndIndex(*end, ringSize);
    return *start != *end;
}

}  // namespace

int AppendBlockLine(DownloadContext& context, const uint8_t* answer) {
    std::string text;
    text.reserve(128 * 4 + 2);
    for (int i = 7; i <= 134; ++i) {
        AddByteValue(&text, answer[i]);
    }
    text += "\n";
    return AppendText(context, text);
}

int AppendConfigRecord(DownloadContext& context, const uint8_t* answer, int index, const uint8_t* ident) {
    if (index == 0) {
        context.ConfigSum = 0;
        if (AppendText(context, ConfigHeader(ident)) != 0) {
            return 2;
        }
    }
    const unsigned high = WordHighByte(answer + 7);
    const unsigned low = WordLowByte(answer + 7);
    context.ConfigSum = static_cast<uint16_t>(context.ConfigSum + high + low);
    std::string text = Format("[%03u] %3u %3u\n", unsigned(index), high, low);
    if (index == 255) {
        text +=
            Format("[256] %3u %3u\n", unsigned(context.ConfigSum >> 8), unsigned(context.ConfigSum & 0xFF));
    }
    return AppendText(context, text);
}

int AppendConfigWords(DownloadContext& context, const uint8_t* answer, int read) {
    std::string text = read == 0 ? "\n" : "";
    for (int i = 0; i < 16; ++i) {
        const uint8_t* word = answer + 14 + 4 * i;
        text += Format("[%03u] %3u %3u\n", unsigned(1024 + 16 * read + i), unsigned(WordHighByte(word)),
                       unsigned(WordLowByte(word)));
    }
    return AppendText(context, text);
}

int AppendConfigText(DownloadContext& context, const uint8_t* answer, int read) {
    std::string text = read == 0 ? "\n" : "";
    for (int p = 0; p < 16; ++p) {
        text += static_cast<char>((answer[15 + 2 * p] + TextBlockFirstMultiplier * p) & 0xFF);
        text += static_cast<char>((answer[14 + 2 * p] + TextBlockSecondMultiplier * p) & 0xFF);
    }
    return AppendText(context, text);
}

int AppendNominalData(DownloadContext& context, const uint8_t* answer, const uint8_t* ident) {
    std::string text = "\n\n";
    text += Format("Nominal power (VA): %ld\n", DecodeFiveDigits(answer + 7));
    text += Format("Nominal power (W): %ld\n", DecodeFiveDigits(answer + 12));
    text += "Fpga version: " + Field(ident, FpgaVersionOffset, FpgaVersionLength) + "\n";
    return AppendText(context, text);
}

int WriteEventRing(DownloadContext& context, int start, int end) {
    if (!RingHasRecords(EventRecords, &start, &end)) {
        return 1;
    }
    KazurTextFile file(context);
    const uint8_t* image = context.RecordBuffer + EventImageOffset;
    std::string line;
    int inLine = 0;
    ForEachRingRecord(start, end, EventRecords, [&](int r) {
        for (int b = 0; b < EventRecordSize; ++b) {
            AddByteValue(&line, image[EventRecordSize * r + b]);
        }
        if (++inLine == EventRecordsPerLine) {
            line += "\n";
            file.Write(line);
            line.clear();
            inLine = 0;
        }
    });
    if (inLine > 0) {
        // The last line is filled up to 16 records and, unlike the others, has no line end.
        for (int b = 0; b < (EventRecordsPerLine - inLine) * EventRecordSize; ++b) {
            AddByteValue(&line, EventPadValue);
        }
        file.Write(line);
    }
    return file.Close() ? 0 : 2;
}

int WriteDataRing(DownloadContext& context, int start, int end) {
    if (!RingHasRecords(DataRecords, &start, &end)) {
        return 1;
    }
    KazurTextFile file(context);
    const uint8_t* image = context.RecordBuffer + DataImageOffset;
    ForEachRingRecord(start, end, DataRecords, [&](int r) {
        std::string line;
        line.reserve(DataRecordSize * 4 + 2);
        for (int b = 0; b < DataRecordSize; ++b) {
            AddByteValue(&line, image[DataRecordSize * r + b]);
        }
        line += "\n";
        file.Write(line);
    });
    return file.Close() ? 0 : 2;
}

}  // namespace ondravel
