// Writes the seed corpora of the fuzz targets (fuzz/corpus/<target>/) from the simulated UPS: real
// answers, in each target's input layout. Run by hand when a layout changes:
//     build-fuzz/bin/fuzz_make_seeds fuzz/corpus

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "download/DownloadContext.h"
#include "link/Frames.h"
#include "support/FuzzAnswers.h"
#include "support/FuzzUi.h"
#include "support/KazurHarness.h"
#include "support/VorneHarness.h"
#include "upssim/core/KazurUps.h"
#include "upssim/core/VorneUps.h"
#include "vorne/VorneHistory.h"

using namespace ondravel;

namespace {

// Memory reads of one image beyond this many are sent as replays of the last real answer: the seed
// stays small and still runs through the whole image.
constexpr int RealReadsPerImage = 8;
constexpr int SixteenWordAnswerLength = 83;

// Answers each request from the simulated UPS and notes the entries that reproduce them.
class RecordingSource : public AnswerSource {
  public:
    // The source keeps only a reference, so the UPS has to outlive it.
    explicit RecordingSource(UpsPersonality& ups) : ups_(ups) {}

    // The UPS is asked even when a replay will stand in for its answer, so it sees every request
    // the download makes. Memory reads are told apart by the expected length alone.
    bool Next(const uint8_t* request, int length, int expected, AnswerBytes* answer) override {
        *answer = ups_.Answer(Bytes(request, request + length), 0);
        const bool memoryRead = expected == SixteenWordAnswerLength;
        // Any other expected length ends the run, so the next image starts with real reads again.
        // With a limit of 8, reads 1 to 8 of a run are stored in full and the ninth onwards become
        // replays.
        run_ = memoryRead ? run_ + 1 : 0;
        if (run_ > RealReadsPerImage && !entries.empty()) {
            *answer = previous_;
            // The download has just been handed the bytes this entry stands for. Given the fresh
            // answer instead, it could take another path than the one the seed reproduces.
            // previous_ is left alone, so a whole run repeats its eighth read.
            EncodeReplay(1, &entries);
            return true;
        }
        EncodeAnswer(*answer, expected, &entries);
        previous_ = *answer;
        return true;
    }

    // Complete only once the download has returned; the seed functions then put the choices byte
    // in front.
    AnswerBytes entries;

  private:
    UpsPersonality& ups_;
    AnswerBytes previous_;
    int run_ = 0;
};

// Set by main before the first seed is made, because Write builds every path from it.
std::string root;

// An existing seed of the same name is replaced. The stream is a temporary, so the file is flushed
// and closed when the statement ends.
void Write(const std::string& target, const std::string& name, const AnswerBytes& bytes) {
    const std::string folder = root + "/" + target;
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A part written as {8} is a single byte of value 8, not eight zero bytes, since list
// initialization prefers the element list.
AnswerBytes Concat(std::initializer_list<AnswerBytes> parts) {
    AnswerBytes all;
    for (const AnswerBytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// Zero bytes inside the text are kept, provided the caller built the string with an explicit
// length.
AnswerBytes Text(const std::string& text) {
    return AnswerBytes(text.begin(), text.end());
}

// Runs a whole download against the recording source and stores the choices byte followed by the
// recorded entries. The fuzz target has to run with the same choices, or its requests would no
// longer line up with the entries.
void KazurDownloadSeed(const std::string& name, bool memory, uint8_t choices) {
    KazurUpsConfig config;
    config.memoryProtocol = memory;
    KazurUps ups(config);
    RecordingSource source(ups);
    FuzzUi ui;
    RunKazurDownload(choices, source, ui);
    Write("fuzz_kazur_download", name, Concat({{choices}, source.entries}));
}

void VorneDownloadSeed(const std::string& name, VorneUpsConfig config, uint8_t choices) {
    VorneUps ups(config);
    RecordingSource source(ups);
    FuzzUi ui;
    RunVorneDownload(choices, source, ui);
    Write("fuzz_vorne_download", name, Concat({{choices}, source.entries}));
}

// The history answers in the order RunVorneHistory asks for them.
AnswerBytes HistoryAnswers(uint16_t identification) {
    VorneUpsConfig config;
    config.identification = identification;
    VorneUps ups(config);
    AnswerBytes entries;
    Bytes ident = ups.Answer({VorneIdentRequest}, 0);
    EncodeAnswer(ident, VorneAnswerSize, &entries);
    // The extra answer may be present only when the identification asks for it; otherwise every
    // later entry would be taken for the wrong request.
    if (WantsExtendedIdent(ident.data())) {
        EncodeAnswer(ups.Answer({VorneExtendedIdentRequest}, 0), VorneAnswerSize, &entries);
    }
    Bytes first = ups.Answer({VorneHistoryRequest}, 0);
    EncodeAnswer(first, VorneAnswerSize, &entries);
    // Byte 11 of the first answer is the highest index still to come, so the loop runs once more
    // than its value: 4 there gives five further answers, and 0 still gives one.
    for (int i = 0; i <= first[11]; ++i) {
        EncodeAnswer(ups.Answer({VorneHistoryRequest}, 0), VorneAnswerSize, &entries);
    }
    return entries;
}

// Least significant byte first, as ReadInt of the writers' target loads it on a little-endian
// machine: 950 becomes B6 03 00 00. The unsigned value keeps the shifts well defined for negative
// input.
AnswerBytes Int(int value) {
    const uint32_t v = static_cast<uint32_t>(value);
    return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}

// The request frames the KAZUR download sends, answered by the simulated UPS.
struct KazurAnswers {
    Bytes ident, hrStart, block, shortAnswer, gm, gw16, gw8, ge, gn;
};

// Asks one UPS for every kind of answer. The callers take the HR and GM answers from a
// block-protocol call and the GW and GN answers from a memory-protocol call.
KazurAnswers AskKazur(bool memory) {
    KazurUpsConfig config;
    config.memoryProtocol = memory;
    KazurUps ups(config);
    KazurAnswers a;
    // Shared by all the requests below; each is copied out at its own length, 19 bytes at most,
    // before the next one overwrites it.
    uint8_t r[32] = {};
    a.ident = ups.Answer(Bytes(GiRequest, GiRequest + GiRequestLength), 0);
    BuildHrRequest(r, 0);
    a.hrStart = ups.Answer(Bytes(r, r + 13), 0);
    BuildHrRequest(r, 1);
    a.block = ups.Answer(Bytes(r, r + 13), 0);
    BuildGmRequest(r, 7);
    a.gm = ups.Answer(Bytes(r, r + 16), 0);
    BuildGwRequest(r, 0x40, '0', 0x400);
    a.gw16 = ups.Answer(Bytes(r, r + 19), 0);
    BuildGwRequest(r, '8', '0', 0x348);
    a.gw8 = ups.Answer(Bytes(r, r + 19), 0);
    BuildGeRequest(r);
    a.ge = ups.Answer(Bytes(r, r + 12), 0);
    BuildGnRequest(r);
    a.gn = ups.Answer(Bytes(r, r + 12), 0);
    return a;
}

void FrameSeeds(const KazurAnswers& a, const Bytes& vorne) {
    // The count covers the whole frame, low byte first, so a 300-byte frame gets 2C 01.
    const auto seed = [](CheckKind kind, const Bytes& frame) {
        const int n = static_cast<int>(frame.size());
        return Concat({{static_cast<uint8_t>(kind), uint8_t(n), uint8_t(n >> 8)}, frame});
    };
    Write("fuzz_frames", "ident", seed(CheckKind::Kazur, a.ident));
    Write("fuzz_frames", "block", seed(CheckKind::Kazur, a.block));
    Write("fuzz_frames", "short", seed(CheckKind::Kazur, a.hrStart));
    Write("fuzz_frames", "config", seed(CheckKind::Kazur, a.gm));
    Write("fuzz_frames", "vorne", seed(CheckKind::VorneBlock, vorne));
}

void WriterSeeds(const KazurAnswers& block, const KazurAnswers& memory) {
    AnswerBytes ident(block.ident.begin(), block.ident.end());
    // The target splits identification and answer at this fixed size. Without the zero padding it
    // would read the start of the answer as identification.
    ident.resize(IdentRecordSize);
    // The first byte selects the case in the target's WriteRecord, and the second index is not
    // used by these writers.
    const auto seed = [&ident](uint8_t writer, int a, const Bytes& answer) {
        return Concat({{writer}, Int(a), Int(0), ident, answer});
    };
    Write("fuzz_kazur_writers", "block", seed(0, 0, block.block));
    Write("fuzz_kazur_writers", "config0", seed(1, 0, block.gm));
    Write("fuzz_kazur_writers", "config255", seed(1, 255, block.gm));
    Write("fuzz_kazur_writers", "words", seed(2, 0, memory.gw16));
    Write("fuzz_kazur_writers", "text", seed(3, 1, memory.gw8));
    Write("fuzz_kazur_writers", "nominal", seed(4, 0, memory.gn));
    // Takes 64 bytes from offset 14, so the answer must hold at least 78. The target clears the
    // record buffer first, leaving the rest of the image zero.
    AnswerBytes image(memory.gw16.begin() + 14, memory.gw16.begin() + 78);
    // Writers 5 and 6 take the image straight after the indexes, with no identification record
    // between. Here and in the next seed the start index is greater than the end index.
    Write("fuzz_kazur_writers", "event-ring", Concat({{5}, Int(950), Int(5), image}));
    Write("fuzz_kazur_writers", "data-ring", Concat({{6}, Int(239), Int(1), image}));
    Write("fuzz_kazur_writers", "full-ring", Concat({{6}, Int(0), Int(240), image}));
}

void TextSeeds(const KazurAnswers& a) {
    // Raw bytes that the target's TimeOf maps into range: the year is 1900 + 70 + 24 * 4 = 2066,
    // month 6 counts from zero and day 4 gets 1 added, giving 5 July 2066, 14:03:09.
    const AnswerBytes time = {24, 6, 4, 14, 3, 9};
    // Sixteen bytes, which with the flag and the six time bytes fill the target's 23-byte header
    // exactly; the typed name follows.
    const AnswerBytes serial(a.ident.begin() + 7, a.ident.begin() + 23);
    Write("fuzz_file_naming", "kazur", Concat({{1}, time, serial, Text("(SN)_[date]_[time]")}));
    Write("fuzz_file_naming", "vorne", Concat({{0}, time, serial, Text("(QTV)_[date]_[time]")}));
    Write("fuzz_file_naming", "chosen", Concat({{1}, time, serial, Text("report")}));
    Write("fuzz_cli_options", "serial",
          Text(std::string("--serial\0/dev/ttyUSB0\0--kazur\0--records\0events,config\0--yes", 55)));
    Write(
        "fuzz_cli_options", "network",
        Text(std::string("-debug\0--network=192.168.1.20:34000\0--vorne\0--name\0(QTV)_[date]_[time]", 71)));
    Write("fuzz_cli_options", "help", Text("--help"));
    // The literal is split because \0 followed directly by the digit 1 would be read as one octal
    // escape. The length 18 is 5 + 1 + 12 and keeps the zero byte between port and address.
    Write("fuzz_port_text", "network",
          Concat({{8},
                  Text(std::string("34000\0"
                                   "192.168.1.20",
                                   18))}));
    Write("fuzz_port_text", "other", Concat({{8}, Text("-12")}));
    Write("fuzz_port_text", "path", Concat({{8}, Text("/dev/ttyUSB0")}));
}

void SettingsSeeds() {
    // The zero fill also ends the three texts copied in below: the address occupies bytes 8 to 19,
    // the port 40 to 44 and the name 52 to 85.
    AnswerBytes record(318, 0);
    record[1] = 1;
    record[2] = record[3] = record[4] = 1;
    record[7] = 3;
    const std::string address = "192.168.1.20", port = "34000", name = "/var/tmp/Tavimo/(SN)_[date]_[time]";
    std::memcpy(record.data() + 8, address.data(), address.size());
    std::memcpy(record.data() + 40, port.data(), port.size());
    std::memcpy(record.data() + 52, name.data(), name.size());
    Write("fuzz_settings", "saved", record);
    // Cut at 100 bytes, this record still contains all three texts but lacks the rest of its
    // length.
    Write("fuzz_settings", "short", AnswerBytes(record.begin(), record.begin() + 100));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_make_seeds CORPUS_FOLDER\n");
        return 2;
    }
    root = argv[1];
    const uint8_t allKazur = KazurEventBit | KazurDataBit | KazurConfigBit;
    KazurDownloadSeed("block-all", false, allKazur);
    KazurDownloadSeed("block-serial", false, allKazur | KazurSerialBit);
    KazurDownloadSeed("block-serial-paced", false, allKazur | KazurSerialBit | KazurPacedBit);
    KazurDownloadSeed("memory-all", true, allKazur);
    KazurDownloadSeed("memory-serial-config", true, KazurConfigBit | KazurSerialBit);
    KazurDownloadSeed("memory-serial-fast", true, KazurEventBit | KazurSerialBit | KazurMaxSpeedBit);
    KazurDownloadSeed("memory-network-data", true, KazurDataBit);

    const uint8_t allVorne = VorneHistoryBit | VorneMemoryBit;
    VorneUpsConfig vorne;
    VorneDownloadSeed("new-protocol", vorne, allVorne);
    VorneDownloadSeed("new-protocol-serial", vorne, allVorne | VorneSerialBit);
    VorneDownloadSeed("new-protocol-serial-paced", vorne, allVorne | VorneSerialBit | VornePacedBit);
    // The calls take the configuration by value, so this change reaches only the seeds made after
    // it.
    vorne.newProtocol = false;
    vorne.identification = 3004;  // extended identification
    VorneDownloadSeed("old-protocol", vorne, allVorne);
    VorneDownloadSeed("old-protocol-serial-paced", vorne, allVorne | VorneSerialBit | VornePacedBit);

    Write("fuzz_vorne_slots", "plain", HistoryAnswers(1234));
    Write("fuzz_vorne_slots", "extended", HistoryAnswers(3004));

    const KazurAnswers block = AskKazur(false);
    const KazurAnswers memory = AskKazur(true);
    // The braces matter: with parentheses around VorneUpsConfig() this line would declare a
    // function.
    VorneUps ups{VorneUpsConfig()};
    FrameSeeds(block, ups.Answer({VorneIdentRequest}, 0));
    WriterSeeds(block, memory);
    TextSeeds(block);
    SettingsSeeds();
    return 0;
}
