// The KAZUR record writers against real files in a temporary folder.

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <regex>
#include <string>
#include <vector>

#include "base/Trace.h"
#include "download/DownloadContext.h"
#include "kazur/KazurWriters.h"
#include "link/Frames.h"
#include "link/SystemEnvironment.h"
#include "support/TempDir.h"

namespace ondravel {

namespace {

// A count of zero or less gives an empty string.
std::string Repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += text;
    }
    return out;
}

// Puts a space after each number, the last included, as the block and ring lines do.
std::string Values(const std::vector<int>& values) {
    std::string out;
    for (int v : values) {
        out += std::to_string(v) + " ";
    }
    return out;
}

class KazurWritersTest : public ::testing::Test {
  protected:
    // Gives each test a name in its own temporary folder but creates no file, so a test can also
    // check that nothing was written.
    void SetUp() override { UseFile("out.txt"); }

    // Switches the name the writers use and the one Written reads together. The rest of the
    // context stays, so its lists of written and failed files go on growing across several names
    // in one test.
    void UseFile(const std::string& name) {
        path_ = dir_.File(name);
        std::snprintf(context_.OutputFileName, sizeof(context_.OutputFileName), "%s", path_.c_str());
    }
    std::string Written() const { return ReadFile(path_); }

    // A GM answer whose word (bytes 7..10) spells the bytes `high` and `low` in wire digits.
    static std::vector<uint8_t> ConfigAnswer(uint8_t high, uint8_t low) {
        std::vector<uint8_t> answer(16, '0');
        // A wire digit is 0x30 plus a value from 0 to 15, and a word takes four of them.
        // ConfigAnswer(15, 186) makes the word 0x0FBA, sent as the bytes 30 3F 3B 3A.
        WriteWireWord(answer.data() + 7, static_cast<uint16_t>(high << 8 | low));
        return answer;
    }

    // A GW answer of `words` words starting at byte 14.
    static std::vector<uint8_t> WordsAnswer(const std::vector<uint16_t>& words) {
        // 14 bytes come before the words, each word takes four digits and 5 bytes follow; 16 words
        // make 83 bytes.
        std::vector<uint8_t> answer(14 + 4 * words.size() + 5, '0');
        for (size_t k = 0; k < words.size(); ++k) {
            WriteWireWord(answer.data() + 14 + 4 * k, words[k]);
        }
        return answer;
    }

    TempDir dir_;
    std::string path_;
    Trace trace_{std::string(), false};
    SystemEnvironment machine_;
    DownloadContext context_{trace_, machine_};
};

TEST_F(KazurWritersTest, BlockLineWritesEveryRawByteThenCrLf) {
    struct Case {
        const char* name;
        std::vector<uint8_t> block;
        std::string line;
    };
    std::vector<uint8_t> ramp(128);
    std::vector<int> rampValues(128);
    for (int i = 0; i < 128; ++i) {
        // Gives the odd values 1, 3 and so on up to 255, so each of the 128 places has its own
        // number and a shifted or swapped byte shows.
        ramp[i] = static_cast<uint8_t>(i * 2 + 1);
        rampValues[i] = i * 2 + 1;
    }
    const std::vector<Case> cases = {
        {"zeros", std::vector<uint8_t>(128, 0), Repeat("0 ", 128) + "\r\n"},
        {"all values", ramp, Values(rampValues) + "\r\n"},
        {"high bytes and line-end bytes", std::vector<uint8_t>(128, '\n'), Repeat("10 ", 128) + "\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The writers append, so each case needs a name of its own; otherwise the lines of earlier
        // cases would stand before its line.
        UseFile(std::string(c.name) + ".khe");
        // The bytes around the block are 0xEE, and a writer reading outside bytes 7 to 134 would
        // put the number 238 into the line.
        std::vector<uint8_t> answer(140, 0xEE);
        std::memcpy(answer.data() + 7, c.block.data(), 128);
        EXPECT_EQ(AppendBlockLine(context_, answer.data()), 0);
        EXPECT_EQ(Written(), c.line);
    }
}

TEST_F(KazurWritersTest, WritersAppendToAnExistingFile) {
    WriteFile(path_, "old line\r\n");
    std::vector<uint8_t> answer(140, 7);
    ASSERT_EQ(AppendBlockLine(context_, answer.data()), 0);
    ASSERT_EQ(AppendBlockLine(context_, answer.data()), 0);
    EXPECT_EQ(Written(), "old line\r\n" + Repeat(Repeat("7 ", 128) + "\r\n", 2));
    // Two appends to one file must list its name once.
    EXPECT_EQ(context_.FilesWritten, std::vector<std::string>{path_});
}

TEST_F(KazurWritersTest, FileThatCannotBeOpenedGetsNothingAndKeepsItsContents) {
    std::vector<uint8_t> answer(140, 1);
    // A folder that does not exist: nothing is created.
    UseFile("missing/out.khe");
    // The result 2 means that the file could not be opened, as against 0 for written.
    EXPECT_EQ(AppendBlockLine(context_, answer.data()), 2);
    EXPECT_FALSE(FileExists(path_));
    // A name taken by a folder: neither opened nor replaced.
    UseFile("taken");
    ASSERT_EQ(mkdir(path_.c_str(), 0700), 0);
    WriteFile(path_ + "/inside", "keep");
    EXPECT_EQ(AppendBlockLine(context_, answer.data()), 2);
    // The range 0 to 3 is not empty on purpose: equal indexes return 1 and would never reach the
    // opening of the file.
    EXPECT_EQ(WriteEventRing(context_, 0, 3), 2);
    EXPECT_EQ(ReadFile(path_ + "/inside"), "keep");
    EXPECT_TRUE(context_.FilesWritten.empty());
    // Each noted once, for the caller that reports whether the download wrote everything.
    EXPECT_EQ(context_.FilesNotWritten, (std::vector<std::string>{dir_.File("missing/out.khe"), path_}));
}

TEST_F(KazurWritersTest, ConfigurationFileHeaderLinesAndSum) {
    // Starts as all zeros, so each text field that is not filled completely ends at a zero byte.
    uint8_t ident[IdentRecordSize] = {};
    std::memcpy(ident + 7, "SN-0001", 7);             // short: ends at its zero byte
    std::memcpy(ident + 23, "MODEL-SIXTEEN-16", 16);  // fills its 16 places: the code follows
    // Fills its 12 places and is followed directly by the '3' at byte 51 with no zero between, so
    // the writer has to stop by length.
    std::memcpy(ident + 39, "FW 1.2.3.4.5", 12);
    ident[51] = '3';
    ident[52] = '1';
    ident[57] = '2';
    ident[58] = '8';
    ident[60] = '2';
    // The 13 bytes are the 12 characters and their terminating zero.
    std::memcpy(ident + 70, "not availab.", 13);

    // Taken before the first record because record 0 writes the header with the date; together
    // with the time after the loop it brackets the date line.
    const std::time_t before = std::time(nullptr);
    // Records 0..8 hold 255 255 and record 9 holds 70 0: 9 * 510 + 70 = 0x1234.
    for (int j = 0; j < 256; ++j) {
        const auto answer = j < 9    ? ConfigAnswer(255, 255)
                            : j == 9 ? ConfigAnswer(70, 0)
                                     : ConfigAnswer(0, 0);
        // The records have to go in from 0 to 255: the first writes the header and starts the sum,
        // and the last is followed by the sum's own line.
        ASSERT_EQ(AppendConfigRecord(context_, answer.data(), j, ident), 0);
    }
    const std::time_t after = std::time(nullptr);
    EXPECT_EQ(context_.ConfigSum, 0x1234);

    const std::string text = Written();
    const size_t firstLineEnd = text.find("\r\n");
    const std::string dateLine = text.substr(0, firstLineEnd);
    auto dateOf = [](std::time_t t) {
        std::tm local{};
        localtime_r(&t, &local);
        char line[64];
        std::strftime(line, sizeof(line), "Date: %d-%m-%Y %H:%M:%S", &local);
        return std::string(line);
    };
    EXPECT_TRUE(std::regex_match(dateLine, std::regex(R"(Date: \d\d-\d\d-\d{4} \d\d:\d\d:\d\d)")))
        << dateLine;
    // The first 17 characters are "Date: ", the ten of the date and a space, so the day is
    // compared and not the time of day.
    EXPECT_TRUE(dateLine >= dateOf(before).substr(0, 17) &&
                dateLine.substr(0, 17) == dateOf(after).substr(0, 17))
        << dateLine;

    // Begins with the date line just checked, as its exact second cannot be known in advance.
    std::string expected = dateLine +
                           "\r\n\r\n"
                           "Serial number: SN-0001\r\n"
                           "Model: MODEL-SIXTEEN-16/ 2\r\n"
                           "Firmware version: FW 1.2.3.4.5\r\n"
                           "I/O configuration: 3\r\n"
                           "UPS type: 1\r\n"
                           "Battery benches: 2\r\n"
                           "Batteries number for bench: 8\r\n"
                           "Firmware version DSP: not availab.\r\n"
                           "\r\n";
    for (int j = 0; j < 256; ++j) {
        // Values are right-aligned to three places, so 70 and 0 are written as " 70   0".
        const char* values = j < 9 ? "255 255" : j == 9 ? " 70   0" : "  0   0";
        char line[32];
        std::snprintf(line, sizeof(line), "[%03d] %s\r\n", j, values);
        expected += line;
    }
    // The line after record 255 shows the sum's high and low byte: 0x1234 gives 0x12 = 18 and 0x34
    // = 52.
    expected += "[256]  18  52\r\n";
    EXPECT_EQ(text, expected);
}

TEST_F(KazurWritersTest, ConfigurationRecordLinesAndTheirShortFields) {
    uint8_t ident[IdentRecordSize] = {};
    std::memcpy(ident + 23, "SHORT", 5);  // a model that ends early shows no model code
    ident[60] = '1';
    // Bytes 7 to 10 are the digits 0, 15, 11 and 10, which make 0x0FBA, shown as 15 and 186.
    const uint8_t answer[16] = {0x02, '1', '0', 'G', 'M', '0', '4', 0x30, 0x3F, 0x3B, 0x3A};
    context_.ConfigSum = 999;  // left over from an earlier file: record 0 starts the sum anew
    ASSERT_EQ(AppendConfigRecord(context_, answer, 0, ident), 0);
    ASSERT_EQ(AppendConfigRecord(context_, answer, 7, ident), 0);
    // Each record adds both of its bytes, 15 + 186 = 201, so two records give 402 and nothing of
    // the 999 remains.
    EXPECT_EQ(context_.ConfigSum, 2 * (15 + 186));
    const std::string text = Written();
    EXPECT_NE(
        text.find("\r\nSerial number: \r\nModel: SHORT\r\nFirmware version: \r\nI/O configuration: \r\n"),
        std::string::npos);
    // The record number comes from the argument, so 7 may directly follow 0. The sum line is
    // absent because record 255 was not written.
    EXPECT_NE(text.find("Firmware version DSP: \r\n\r\n[000]  15 186\r\n[007]  15 186\r\n"),
              std::string::npos);
}

TEST_F(KazurWritersTest, ConfigurationHeaderThatCannotBeWrittenDropsRecordZero) {
    UseFile("missing/out.kcf");
    uint8_t ident[IdentRecordSize] = {};
    const auto answer = ConfigAnswer(15, 186);
    context_.ConfigSum = 999;
    EXPECT_EQ(AppendConfigRecord(context_, answer.data(), 0, ident), 2);
    // The sum is cleared although the file cannot be opened, and the lost record's 201 is not
    // added to it.
    EXPECT_EQ(context_.ConfigSum, 0);
}

TEST_F(KazurWritersTest, ConfigurationWordsTextBlockAndNominalValues) {
    std::vector<uint16_t> words(16);
    for (int i = 0; i < 16; ++i) {
        // Word i has the high byte i and the low byte 240 + i, so swapped bytes or words show;
        // word 15 is 0x0FFF.
        words[i] = static_cast<uint16_t>(0x0100 * i + 0xF0 + i);
    }
    for (int read = 0; read < 4; ++read) {
        ASSERT_EQ(AppendConfigWords(context_, WordsAnswer(words).data(), read), 0);
    }
    // The text block: characters travel in pairs, second first, each lowered by its multiple of p.
    const std::string wanted = "UPS room A, rack 7 - spare line.";
    // 14 bytes stand before the 32 characters and 5 after them.
    std::vector<uint8_t> textAnswer(51, '0');
    for (int p = 0; p < 16; ++p) {
        // Byte 15 + 2p carries the pair's first character and byte 14 + 2p its second. The cast
        // wraps below zero, and the writer's addition wraps back to the same character.
        textAnswer[15 + 2 * p] = static_cast<uint8_t>(wanted[2 * p] - TextBlockFirstMultiplier * p);
        textAnswer[14 + 2 * p] = static_cast<uint8_t>(wanted[2 * p + 1] - TextBlockSecondMultiplier * p);
    }
    ASSERT_EQ(AppendConfigText(context_, textAnswer.data(), 0), 0);
    ASSERT_EQ(AppendConfigText(context_, textAnswer.data(), 1), 0);
    // A zero character ends the text of its read.
    textAnswer[15 + 2 * 3] = static_cast<uint8_t>(0 - TextBlockFirstMultiplier * 3);
    // The changed byte is the first of pair 3, character 6 of the text, and becomes zero only once
    // its multiple is added back. The end therefore has to be looked for after decoding, and this
    // read yields six characters.
    ASSERT_EQ(AppendConfigText(context_, textAnswer.data(), 2), 0);

    uint8_t ident[IdentRecordSize] = {};
    std::memcpy(ident + 70, "DSP 2.10.07 F1.3", 16);
    // Each power has five wire digits from byte 7 on: 0 1 7 7 0 is 0x1770 = 6000, and 0 1 2 12 0
    // is 0x12C0 = 4800.
    const uint8_t gn[34] = {0x02, '1',  '0',  'G',  'N',  '2',  '2',  0x30, 0x31,
                            0x37, 0x37, 0x30, 0x30, 0x31, 0x32, 0x3C, 0x30};
    ASSERT_EQ(AppendNominalData(context_, gn, ident), 0);

    std::string expected = "\r\n";
    for (int read = 0; read < 4; ++read) {
        for (int i = 0; i < 16; ++i) {
            char line[32];
            // The number runs on across the reads from 1024: read 3 covers 1072 to 1087.
            std::snprintf(line, sizeof(line), "[%04d] %3d %3d\r\n", 1024 + 16 * read + i, i, 0xF0 + i);
            expected += line;
        }
    }
    expected += "\r\n" + wanted + wanted + wanted.substr(0, 6);
    // The Fpga version is what stands behind the first 12 characters of the field at byte 70, here
    // F1.3.
    expected += "\r\n\r\nNominal power (VA): 6000\r\nNominal power (W): 4800\r\nFpga version: F1.3\r\n";
    EXPECT_EQ(Written(), expected);
}

TEST_F(KazurWritersTest, NominalValuesWithoutFpgaVersion) {
    uint8_t ident[IdentRecordSize] = {};
    std::memcpy(ident + 70, "not availab.", 13);
    std::vector<uint8_t> gn(34, '0');
    // '?' is the digit 15, so five of them give 0xFFFFF = 1048575, the largest value five digits
    // can hold and more than 16 bits.
    std::memcpy(gn.data() + 7, "?????00000", 10);
    ASSERT_EQ(AppendNominalData(context_, gn.data(), ident), 0);
    EXPECT_EQ(Written(), "\r\n\r\nNominal power (VA): 1048575\r\nNominal power (W): 0\r\nFpga version: \r\n");
}

// Event record r holds the bytes r mod 251 + b for b = 0..7; data record r the bytes (r + b) mod 256.
class KazurRingTest : public KazurWritersTest {
  protected:
    void SetUp() override {
        // Without the base class's SetUp the context would have no output name.
        KazurWritersTest::SetUp();
        for (int r = 0; r < EventRecords; ++r) {
            for (int b = 0; b < 8; ++b) {
                // Byte values may pass 255, and the cast wraps them: record 250 has 250 + 7 = 257
                // at its end, stored as 1. The period of 251 also makes records 256 apart differ,
                // which a plain r + b would not.
                context_.RecordBuffer[EventImageOffset + 8 * r + b] = static_cast<uint8_t>(r % 251 + b);
            }
        }
        for (int r = 0; r < DataRecords; ++r) {
            for (int b = 0; b < 256; ++b) {
                context_.RecordBuffer[DataImageOffset + 256 * r + b] = static_cast<uint8_t>(r + b);
            }
        }
    }
    static std::string EventRecordText(int r) {
        std::string out;
        for (int b = 0; b < 8; ++b) {
            out += std::to_string((r % 251 + b) % 256) + " ";
        }
        return out;
    }
    static std::string DataRecordLine(int r) {
        std::string out;
        for (int b = 0; b < 256; ++b) {
            out += std::to_string((r + b) % 256) + " ";
        }
        return out + "\r\n";
    }
    // Records in order, 16 to a line, the last line padded with "255 " and left without a line end.
    static std::string EventText(const std::vector<int>& records) {
        std::string out;
        // Lives on after the first loop, so the padding starts from the number of records written.
        size_t i = 0;
        for (; i < records.size(); ++i) {
            out += EventRecordText(records[i]);
            if (i % 16 == 15) {
                out += "\r\n";
            }
        }
        // 15 records get one filler of eight 255s. A multiple of 16, or no record at all, gets
        // none.
        for (; i % 16 != 0; ++i) {
            out += Repeat("255 ", 8);
        }
        return out;
    }
    // Includes from and excludes to, as the ring's start and end indexes do.
    static std::vector<int> Range(int from, int to) {
        std::vector<int> r;
        for (int i = from; i < to; ++i) {
            r.push_back(i);
        }
        return r;
    }
    static std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
};

TEST_F(KazurRingTest, EventRingWritesFromStartUpToEnd) {
    struct Case {
        const char* name;
        int start, end;
        std::vector<int> records;
    };
    // Indexes are reduced modulo 960, so -10 becomes 950, 961 becomes 1 and 65535 becomes 255. The
    // exception is an end of exactly 960, which stays the ring's end: 0 to 960 is the full ring,
    // whereas 0 to 0 is empty.
    const std::vector<Case> cases = {
        {"wraps, one padded line", 950, 5, Join(Range(950, 960), Range(0, 5))},
        {"two full lines", 0, 32, Range(0, 32)},
        {"one record", 959, 0, {959}},
        {"whole ring but one", 1, 0, Join(Range(1, 960), {})},
        // An end index at the ring's size is the exclusive end of the last record: a full ring.
        {"full ring", 0, 960, Range(0, 960)},
        {"last record to the ring's end", 959, 960, {959}},
        // Indexes that would read outside the ring are taken modulo its size.
        {"start at the ring's size", 960, 5, Range(0, 5)},
        {"end past the ring's size", 5, 961, Join(Range(5, 960), {0})},
        {"start past the ring", 960 + 950, 5, Join(Range(950, 960), Range(0, 5))},
        {"negative start", -10, 5, Join(Range(950, 960), Range(0, 5))},
        {"end past the ring", 3, 65535, Range(3, 65535 % 960)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UseFile(std::string(c.name) + ".vhe");
        EXPECT_EQ(WriteEventRing(context_, c.start, c.end), 0);
        EXPECT_EQ(Written(), EventText(c.records));
    }
}

TEST_F(KazurRingTest, DataRingWritesOneRecordPerLine) {
    struct Case {
        const char* name;
        int start, end;
        std::vector<int> records;
    };
    // The same index rules with a ring of 240: 243 to 485 becomes 3 to 5 and gives records 3 and
    // 4, and an end of -1 becomes 239, which leaves record 238.
    const std::vector<Case> cases = {
        {"wraps", 239, 1, {239, 0}},
        {"in order", 10, 13, {10, 11, 12}},
        {"full ring", 0, 240, Range(0, 240)},
        {"last record to the ring's end", 239, 240, {239}},
        {"start at the ring's size", 240, 5, Range(0, 5)},
        {"end past the ring's size", 5, 241, Join(Range(5, 240), {0})},
        {"outside the ring", 240 + 3, 240 * 2 + 5, {3, 4}},
        {"negative end", 238, -1, {238}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UseFile(std::string(c.name) + ".vhd");
        EXPECT_EQ(WriteDataRing(context_, c.start, c.end), 0);
        std::string expected;
        for (int r : c.records) {
            // Each data record has its own line with a line end, so unlike the event file nothing
            // is padded.
            expected += DataRecordLine(r);
        }
        EXPECT_EQ(Written(), expected);
    }
}

TEST_F(KazurRingTest, EqualIndexesWriteNothingAndCreateNoFile) {
    // All pairs are equal once reduced to the ring's size, even 960 with 0 and 0 with -960. Only 0
    // with 960 would mean a full ring, and it is left out here.
    const std::vector<std::pair<int, int>> cases = {{0, 0}, {5, 5}, {960, 960}, {960, 0}, {0, -960}};
    for (const auto& c : cases) {
        EXPECT_EQ(WriteEventRing(context_, c.first, c.second), 1);
        // Scales the indexes to the data ring, so 960 becomes 240 and 5 becomes 1. The result 1
        // tells that there was nothing to write, apart from 2 for a file that cannot be opened.
        EXPECT_EQ(WriteDataRing(context_, c.first * 240 / 960, c.second * 240 / 960), 1);
    }
    EXPECT_FALSE(FileExists(path_));
    EXPECT_TRUE(context_.FilesWritten.empty());
}

}  // namespace

}  // namespace ondravel
