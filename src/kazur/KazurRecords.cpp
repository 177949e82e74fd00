/*
 * Carries a KAZUR download from identification to the last configuration record. Run identifies
 * the UPS first, because the identification names the files and chooses between the block and the
 * memory protocol, then takes events, data and configuration as far as they are chosen. Block
 * records are written answer by answer, while memory records are gathered in RecordBuffer and
 * written as a ring. The steps share the exchange, whose answer lasts until the next request, and
 * the context, which holds the identification record and the current output file name. The first
 * failing step ends the run with its text left in the exchange.
 */
#include "kazur/KazurRecords.h"

#include <cstdio>
#include <cstring>

#include "base/Format.h"
#include "base/Trace.h"
#include "download/FileNaming.h"
#include "download/Progress.h"
#include "kazur/KazurExchange.h"
#include "kazur/KazurFiles.h"
#include "kazur/KazurWriters.h"
#include "link/Frames.h"

namespace ondravel {

namespace {

const char* const EventCaption = "Event records downloading";
const char* const DataCaption = "Data records downloading";
const char* const ConfigCaption = "Configuration records downloading";
const char* const EventStepText = "Please wait ...  event records downloading";
const char* const DataStepText = "Please wait ...  data records downloading";
const char* const DataStepNumberText = "Please wait ...  data records downloading step %u";
const char* const ConfigStepText = "Please wait ...  configuration records downloading";
const char* const VersionNotAvailable = "not availab.";
const char* const TooManyBlocksText = "Error in records: too many blocks";

// A block-protocol UPS hands out a few hundred blocks of each kind. One that never sends its closing
// answer would otherwise keep the loop (and the file) growing for ever: a kind gets at most this many
// blocks and then its closing answer.
constexpr int MaxBlocksPerKind = 65536;

// The maximum need not equal the number of steps: a memory-protocol configuration steps 256 + 4 +
// 3 = 263 times on a bar of 264.
constexpr int BlockEventBarMaximum = 60;
constexpr int BlockDataBarMaximum = 64;
constexpr int MemoryEventBarMaximum = 250;
constexpr int MemoryDataBarMaximum = 1920;
constexpr int BlockConfigBarMaximum = 257;
constexpr int MemoryConfigBarMaximum = 264;

// The word answers follow 14 bytes + 4 characters a word + 5 bytes: 2 words make 27, 8 make 51 and
// 16 make 83.
constexpr int TwoWordAnswerLength = 27;
constexpr int SixteenWordAnswerLength = 83;
constexpr int EightWordAnswerLength = 51;
constexpr int VersionAnswerLength = 28;
constexpr int ConfigAnswerLength = 16;
constexpr int NominalAnswerLength = 34;

constexpr int HrRequestLength = 13;
// The longest of the requests, so a buffer of this size also serves GE, GM and GN.
constexpr int GwRequestLength = 19;
constexpr int GeRequestLength = 12;
constexpr int GmRequestLength = 16;
constexpr int GnRequestLength = 12;

constexpr uint8_t HrSelectorStart = 0;
constexpr uint8_t HrFirstEvent = 1;
constexpr uint8_t HrNextEvent = 2;
constexpr uint8_t HrFirstData = 3;
constexpr uint8_t HrNextData = 4;

constexpr uint8_t TwoWords = '2';
constexpr uint8_t EightWords = '8';
constexpr uint8_t SixteenWords = 0x40;
constexpr uint8_t EventArea = '0';
constexpr uint8_t DataArea = '1';
constexpr int RingIndexAddress = 0x7FFE;
// Addresses count words. 240 reads of 16 words cover 0x440 to 0x133F in the event area.
constexpr int EventMemoryAddress = 0x440;
constexpr int DataMemoryAddress = 0x400;
constexpr int EventMemoryReads = 240;
constexpr int DataMemoryReads = 1920;
// Four reads of 16 words cover 0x400 to 0x43F, ending just below the event memory at 0x440.
constexpr int ConfigWordsAddress = 0x400;
constexpr int ConfigWordReads = 4;
constexpr int TextBlockAddress = 0x348;
constexpr int TextBlockReads = 3;
constexpr int ConfigRecords = 256;

// Bytes 70..85 of the identification record take the versions from the GE answer, for the
// configuration writers.
constexpr int VersionOffset = 70;
constexpr int VersionLength = 16;

// The block-protocol closing answer carries "00" in its length field.
bool IsClosingAnswer(const uint8_t* answer) {
    return answer[5] == '0' && answer[6] == '0';
}

}  // namespace

bool IsBlockProtocol(char modelCode) {
    return modelCode == '0' || modelCode == '1';
}

KazurRecords::KazurRecords(DownloadContext& context, Progress& progress, KazurExchange& exchange)
    : context_(context), progress_(progress), exchange_(exchange) {}

bool KazurRecords::Run(char* baseName) {
    if (!Identify(baseName)) {
        return false;
    }
    // Just the pointer is kept, so the caller's buffer must stay alive and hold the same name
    // until Run returns.
    baseName_ = baseName;
    if (context_.Choices.Event && !(BlockProtocol() ? BlockEvents() : MemoryEvents())) {
        return false;
    }
    if (context_.Choices.Data && !(BlockProtocol() ? BlockData() : MemoryData())) {
        return false;
    }
    if (context_.Choices.Config && !Configuration()) {
        return false;
    }
    // Success is reported only once the files are on the disk itself.
    return context_.SyncFilesWritten() || WriteFailed();
}

bool KazurRecords::Identify(char* baseName) {
    // The short answer also counts as a successful exchange, hence the length test that follows.
    if (!exchange_.Exchange(GiRequest, GiRequestLength, GiAnswerLength, ShortAnswerLength)) {
        return false;
    }
    // A shorter answer holds no identification; decoding one would name the files and choose the
    // protocol from bytes the UPS never sent.
    if (exchange_.Count() < GiAnswerLength) {
        exchange_.RejectAnswer();
        return false;
    }
    std::memset(context_.IdentRecord, 0, sizeof(context_.IdentRecord));
    // Copied out because the next exchange clears the answer buffer, while the configuration still
    // needs these bytes.
    std::memcpy(context_.IdentRecord, exchange_.Answer(), GiAnswerLength);
    context_.ModelCode = static_cast<char>(exchange_.Answer()[60]);
    ComposeFileName(baseName, context_.IdentRecord, KazurFiles);
    if (BlockProtocol()) {
        uint8_t request[HrRequestLength];
        BuildHrRequest(request, HrSelectorStart);
        // Both accepted lengths are the short one, and the content of the answer is not looked at:
        // any answer that passes the exchange lets the download go on.
        return exchange_.Exchange(request, HrRequestLength, ShortAnswerLength, ShortAnswerLength);
    }
    return true;
}

// Asks for the first event block, then for the next one until a NAK or a closing answer. Both
// endings are success, even when no block came before them.
bool KazurRecords::BlockEvents() {
    progress_.Open(EventCaption, BlockEventBarMaximum);
    SetOutputFile(BlockEventsExtension);
    uint8_t request[HrRequestLength];
    BuildHrRequest(request, HrFirstEvent);
    for (int answers = 0;; ++answers) {
        if (!exchange_.Exchange(request, HrRequestLength, BlockAnswerLength, ShortAnswerLength)) {
            return false;
        }
        const uint8_t* answer = exchange_.Answer();
        if (answer[3] == Nak) {
            break;
        }
        // Tested before the block is written, so a block over the limit does not reach the file.
        if (!AnswerAllowed(answers, IsClosingAnswer(answer))) {
            return false;
        }
        // A short answer adds no line but still steps the bar. A closing answer of full block
        // length is written before the loop ends.
        if (exchange_.Count() == BlockAnswerLength && AppendBlockLine(context_, answer) != 0) {
            return WriteFailed();
        }
        progress_.Step(EventStepText);
        BuildHrRequest(request, HrNextEvent);
        if (IsClosingAnswer(answer)) {
            break;
        }
    }
    progress_.Release();
    return true;
}

// Runs like BlockEvents, except that a closing answer must also carry 'H' at byte 3, and that just
// full-length blocks step the bar. The number of blocks is not known beforehand, so a full bar
// starts again under the next step number.
bool KazurRecords::BlockData() {
    SetOutputFile(BlockDataExtension);
    progress_.Open(DataCaption, BlockDataBarMaximum);
    unsigned stepNumber = 1;
    std::string stepText = Format(DataStepNumberText, stepNumber++);
    uint8_t request[HrRequestLength];
    BuildHrRequest(request, HrFirstData);
    for (int answers = 0;; ++answers) {
        // Checked before the request: once the position reaches 64, the text goes from step 1 to
        // step 2, even if the answer then turns out to be the end.
        if (progress_.IsOpen() && progress_.Position() == BlockDataBarMaximum) {
            stepText = Format(DataStepNumberText, stepNumber++);
            exchange_.RestartDataBar(progress_, stepText.c_str(), BlockDataBarMaximum);
        }
        if (!exchange_.Exchange(request, HrRequestLength, BlockAnswerLength, ShortAnswerLength)) {
            return false;
        }
        const uint8_t* answer = exchange_.Answer();
        if (answer[3] == Nak) {
            break;
        }
        if (!AnswerAllowed(answers, answer[3] == 'H' && IsClosingAnswer(answer))) {
            return false;
        }
        if (exchange_.Count() == BlockAnswerLength) {
            if (AppendBlockLine(context_, answer) != 0) {
                return WriteFailed();
            }
            progress_.Step(stepText.c_str());
        }
        BuildHrRequest(request, HrNextData);
        if (answer[3] == 'H' && IsClosingAnswer(answer)) {
            break;
        }
    }
    progress_.Release();
    return true;
}

// Returns false in every case, so that callers can return it directly or put it after ||. The
// exchange keeps a pointer into WriteFailure, which must therefore stay unchanged until the error
// text has been read.
bool KazurRecords::WriteFailed() {
    exchange_.FailWith(context_.WriteFailure.c_str());
    return false;
}

bool KazurRecords::AnswerAllowed(int earlierAnswers, bool closing) {
    // Earlier answers 0 to 65535 let 65536 blocks through; the one after them passes if it is the
    // closing answer. A NAK leaves the loops before this test.
    if (earlierAnswers < MaxBlocksPerKind || closing) {
        return true;
    }
    exchange_.FailWith(TooManyBlocksText);
    return false;
}

// One memory kind of a memory-protocol UPS: where its ring lies in the UPS and in RecordBuffer, and
// how it is shown and written.
struct KazurRecords::MemoryKind {
    const char* caption;
    int barMaximum;
    const char* extension;
    uint8_t area;
    // In words, as the request carries it, whereas imageOffset counts bytes in RecordBuffer.
    int firstAddress;
    // Each read brings 16 words, so the image needs 32 bytes a read: 7680 for the 240 event reads,
    // 61440 for the 1920 data reads.
    int reads;
    int imageOffset;
    const char* stepText;
    int (*writeRing)(DownloadContext&, int, int);
};

bool KazurRecords::MemoryEvents() {
    static const MemoryKind events{EventCaption,     MemoryEventBarMaximum, MemoryEventsExtension,
                                   EventArea,        EventMemoryAddress,    EventMemoryReads,
                                   EventImageOffset, EventStepText,         WriteEventRing};
    return MemoryRecords(events);
}

bool KazurRecords::MemoryData() {
    static const MemoryKind data{DataCaption,     MemoryDataBarMaximum, MemoryDataExtension,
                                 DataArea,        DataMemoryAddress,    DataMemoryReads,
                                 DataImageOffset, DataStepText,         WriteDataRing};
    return MemoryRecords(data);
}

// The ring indexes, then the whole memory into its image; the file is written only after the last read.
bool KazurRecords::MemoryRecords(const MemoryKind& kind) {
    progress_.Open(kind.caption, kind.barMaximum);
    SetOutputFile(kind.extension);
    int start = 0;
    int end = 0;
    if (!ReadRingIndexes(kind.area, &start, &end) ||
        !ReadMemoryImage(kind.area, kind.firstAddress, kind.reads, context_.RecordBuffer + kind.imageOffset,
                         kind.stepText)) {
        return false;
    }
    // Here 2 is the result that means a failed write; any other result lets the download continue.
    if (kind.writeRing(context_, start, end) == 2) {
        return WriteFailed();
    }
    progress_.Release();
    return true;
}

bool KazurRecords::ReadRingIndexes(uint8_t area, int* start, int* end) {
    uint8_t request[GwRequestLength];
    // The word at 0x7FFE is the end index and the one after it the start index, so the end is
    // decoded first, from byte 14, and the start from byte 18. Both outputs stay untouched on
    // failure.
    BuildGwRequest(request, TwoWords, area, RingIndexAddress);
    if (!exchange_.Exchange(request, GwRequestLength, TwoWordAnswerLength, ShortAnswerLength) ||
        !WholeAnswer(TwoWordAnswerLength)) {
        return false;
    }
    *end = DecodeWord(exchange_.Answer() + 14);
    *start = DecodeWord(exchange_.Answer() + 18);
    return true;
}

bool KazurRecords::ReadMemoryImage(uint8_t area, int firstAddress, int reads, uint8_t* image,
                                   const char* stepText) {
    uint8_t request[GwRequestLength];
    for (int i = 0; i < reads; ++i) {
        // The address moves by 16 words while the image moves by 32 bytes.
        BuildGwRequest(request, SixteenWords, area, firstAddress + 16 * i);
        if (!exchange_.Exchange(request, GwRequestLength, SixteenWordAnswerLength, ShortAnswerLength) ||
            !WholeAnswer(SixteenWordAnswerLength)) {
            return false;
        }
        for (int k = 0; k < 16; ++k) {
            const uint8_t* word = exchange_.Answer() + 14 + 4 * k;
            // Each word comes as four characters and is stored low byte first. For i = 1 and k = 2
            // the word at answer byte 22 fills image bytes 36 and 37.
            image[32 * i + 2 * k] = WordLowByte(word);
            image[32 * i + 2 * k + 1] = WordHighByte(word);
        }
        progress_.Step(stepText);
    }
    return true;
}

bool KazurRecords::Configuration() {
    progress_.Open(ConfigCaption, BlockProtocol() ? BlockConfigBarMaximum : MemoryConfigBarMaximum);
    uint8_t request[GwRequestLength];
    BuildGeRequest(request);
    // Unlike the later configuration requests, this one may get the short answer: the versions are
    // then marked as not available and the download goes on. The field must be filled before the
    // loop, since each record is written with the identification record at hand.
    if (!exchange_.Exchange(request, GeRequestLength, VersionAnswerLength, ShortAnswerLength)) {
        return false;
    }
    if (exchange_.Count() == VersionAnswerLength) {
        std::memcpy(context_.IdentRecord + VersionOffset, exchange_.Answer() + 7, VersionLength);
    } else {
        // The text and one zero byte, so that the FPGA part of the field (its last four bytes) is empty.
        std::memcpy(context_.IdentRecord + VersionOffset, VersionNotAvailable,
                    std::strlen(VersionNotAvailable) + 1);
    }
    SetOutputFile(BlockProtocol() ? BlockConfigExtension : MemoryConfigExtension);
    for (int j = 0; j < ConfigRecords; ++j) {
        BuildGmRequest(request, j);
        if (!TracedExchange(request, GmRequestLength, ConfigAnswerLength, ShortAnswerLength) ||
            !WholeAnswer(ConfigAnswerLength)) {
            return false;
        }
        if (AppendConfigRecord(context_, exchange_.Answer(), j, context_.IdentRecord) != 0) {
            return WriteFailed();
        }
        progress_.Step(ConfigStepText);
    }
    // The block protocol ends with the 256 records; the memory protocol adds its word, text and
    // nominal data to the same file.
    if (!BlockProtocol() && !MemoryConfiguration()) {
        return false;
    }
    progress_.Release();
    return true;
}

// Consecutive GW reads of the event area that the configuration file takes, each answer written as it comes.
struct KazurRecords::ConfigWordRun {
    uint8_t countChar;  // the words of one read, as the request carries them
    // Must agree with countChar and answerLength: it spaces the addresses of the reads, so a wrong
    // value would skip or repeat words.
    int words;
    int answerLength;
    int firstAddress;
    int reads;
    int (*write)(DownloadContext&, const uint8_t*, int);
};

bool KazurRecords::MemoryConfiguration() {
    static const ConfigWordRun words{
        SixteenWords, 16, SixteenWordAnswerLength, ConfigWordsAddress, ConfigWordReads, AppendConfigWords};
    static const ConfigWordRun text{
        EightWords, 8, EightWordAnswerLength, TextBlockAddress, TextBlockReads, AppendConfigText};
    // The order of the calls is the order of writing: words from 0x400, text from 0x348, then the
    // nominal data.
    if (!ReadConfigWords(words) || !ReadConfigWords(text)) {
        return false;
    }
    uint8_t request[GwRequestLength];
    BuildGnRequest(request);
    // Both branches make the same exchange; the link's rule decides whether the request is traced
    // first.
    const bool sent =
        exchange_.TracesNominalRequest()
            ? TracedExchange(request, GnRequestLength, NominalAnswerLength, ShortAnswerLength)
            : exchange_.Exchange(request, GnRequestLength, NominalAnswerLength, ShortAnswerLength);
    if (!sent || !WholeAnswer(NominalAnswerLength)) {
        return false;
    }
    return AppendNominalData(context_, exchange_.Answer(), context_.IdentRecord) == 0 || WriteFailed();
}

bool KazurRecords::ReadConfigWords(const ConfigWordRun& run) {
    uint8_t request[GwRequestLength];
    for (int i = 0; i < run.reads; ++i) {
        BuildGwRequest(request, run.countChar, EventArea, run.firstAddress + run.words * i);
        if (!TracedExchange(request, GwRequestLength, run.answerLength, ShortAnswerLength) ||
            !WholeAnswer(run.answerLength)) {
            return false;
        }
        // The writer gets the number of the read, from 0, not its address.
        if (run.write(context_, exchange_.Answer(), i) != 0) {
            return WriteFailed();
        }
        progress_.Step(ConfigStepText);
    }
    return true;
}

bool KazurRecords::TracedExchange(const uint8_t* request, int length, int expected, int alternative) {
    // Sized for the longest request and its ending zero; a longer request must not be passed in.
    char text[GwRequestLength + 1];
    RequestAsText(request, length, text);
    // Traced before sending, so the request shows in the trace even when its exchange fails.
    context_.TraceSink().Text(Format("\n Prepared message: %s", text).c_str());
    return exchange_.Exchange(request, length, expected, alternative);
}

// Tells a full answer from the short one that Exchange also accepts, and turns the short one into
// a reception error. Call it right after the exchange, while Count() still belongs to that answer.
bool KazurRecords::WholeAnswer(int expected) {
    if (exchange_.Count() >= expected) {
        return true;
    }
    exchange_.RejectAnswer();
    return false;
}

void KazurRecords::SetOutputFile(const char* extension) {
    const int n =
        std::snprintf(context_.OutputFileName, sizeof(context_.OutputFileName), "%s%s", baseName_, extension);
    // snprintf returns the length the whole name needs without its ending zero, so a result equal
    // to the buffer size already means a cut name.
    if (n < 0 || n >= static_cast<int>(sizeof(context_.OutputFileName))) {
        // A cut name would be another file; with no name the writers write nothing instead. The base
        // name was checked to fit before the download began, so this is only a safeguard.
        context_.OutputFileName[0] = '\0';
    }
}

}  // namespace ondravel
