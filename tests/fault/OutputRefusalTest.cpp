// A download that cannot put its files on disk never ends as downloaded. A folder that cannot take
// them is refused before the UPS is contacted; a file that fills up (here: past this process's file
// size limit, as on a full disk) ends the download at once with a box naming it and the system's
// reason, the kinds finished before it kept whole, the link closed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FaultRows.h"
#include "support/FileLimits.h"
#include "support/KazurFixture.h"
#include "support/VorneFixture.h"

namespace ondravel {

namespace {

const char* const AllRecords = "All records donwloaded!";

enum class Family { KazurBlock, KazurMemory, Vorne };

struct Download {
    Family family;
    bool network;
    const char* name;
    SimLink link;
};

// Each download in memory, and two over the real link, where how the link ended is seen too.
const Download Downloads[] = {
    {Family::KazurBlock, false, "KAZUR block serial", SimLink::InMemory},
    {Family::KazurBlock, true, "KAZUR block network", SimLink::InMemory},
    {Family::KazurMemory, false, "KAZUR memory serial", SimLink::InMemory},
    {Family::KazurMemory, true, "KAZUR memory network", SimLink::InMemory},
    {Family::Vorne, false, "VORNE serial", SimLink::InMemory},
    {Family::Vorne, true, "VORNE network", SimLink::InMemory},
    {Family::KazurBlock, false, "KAZUR block serial, real link", SimLink::Real},
    {Family::Vorne, true, "VORNE network, real link", SimLink::Real},
};

// Every download into `folder`: refused with one error box starting with `says`, no request sent, no
// connection made.
void CheckRefusedBeforeTheUpsIsContacted(const std::string& folder, const std::string& says) {
    for (const Download& d : Downloads) {
        SCOPED_TRACE(std::string(d.name) + " into " + folder);
        std::vector<RecordedMessage> boxes;
        DownloadOutcome outcome;
        std::vector<std::string> requests;  // as text, for a failure's message
        LinkEnd end;
        if (d.family == Family::Vorne) {
            VorneFixture v;
            v.link = d.link;
            v.folder = folder;
            outcome = d.network ? v.RunNetwork() : v.RunSerial();
            boxes = v.ui.messages;
            requests = Hex(v.requests);
            end = v.linkEnd;
        } else {
            KazurFixture k(d.family == Family::KazurMemory);
            k.link = d.link;
            k.folder = folder;
            outcome = d.network ? k.RunNetwork() : k.RunSerial();
            boxes = k.ui.messages;
            requests = k.RequestNames();
            end = k.linkEnd;
        }
        EXPECT_EQ(outcome, DownloadOutcome::BadInput);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text.rfind(says, 0), 0u) << boxes[0].text;
        EXPECT_EQ(boxes[0].icon, MessageIcon::Error);
        EXPECT_TRUE(requests.empty()) << ::testing::PrintToString(requests);
        EXPECT_EQ(end.tcpConnections, 0);
    }
}

}  // namespace

TEST(OutputRefusal, FolderThatCannotTakeTheFilesIsRefusedBeforeTheUpsIsContacted) {
    TempDir dir;
    WriteFile(dir.File("plain-file"), "not a folder");
    CheckRefusedBeforeTheUpsIsContacted(dir.File("missing"), "No such folder: " + dir.File("missing"));
    CheckRefusedBeforeTheUpsIsContacted(dir.File("plain-file"), "Not a folder: " + dir.File("plain-file"));
    EXPECT_EQ(ListFolder(dir.Path()), std::vector<std::string>{"plain-file"});
}

// Mode 0555 for an ordinary account, a read-only file system mounted on it for the superuser; without
// the right to mount one this case alone is skipped.
TEST(OutputRefusal, ReadOnlyFolderIsRefusedBeforeTheUpsIsContacted) {
    TempDir dir;
    ReadOnlyFolder readOnly(dir.File("read-only"));
    if (!readOnly.Ready()) {
        GTEST_SKIP() << "no folder without write access can be made here: " << readOnly.Why();
    }
    CheckRefusedBeforeTheUpsIsContacted(readOnly.Path(), "Cannot write in folder: " + readOnly.Path() + " (");
    EXPECT_TRUE(ListFolder(readOnly.Path()).empty());
}

// The limit lets the first kind's file be written whole and stops the next one part-way.
TEST(OutputRefusal, FileThatFillsUpEndsTheDownloadWithItsNameAndReason) {
    for (const Download& d : Downloads) {
        SCOPED_TRACE(d.name);
        if (d.family == Family::Vorne) {
            // History first (12,688 bytes), then the memory (4,352 bytes): a limit between the two
            // stops the history; with the history not chosen, a small limit stops the memory.
            for (const bool history : {true, false}) {
                VorneFixture v;
                v.link = d.link;
                v.Choices().DataVorne = history;
                DownloadOutcome outcome;
                {
                    const FileSizeLimit limit(history ? 8000 : 1000);
                    outcome = d.network ? v.RunNetwork() : v.RunSerial();
                }
                const std::string file = history ? v.HisPath() : v.RamPath();
                EXPECT_EQ(outcome, DownloadOutcome::Failed);
                ASSERT_EQ(v.ui.messages.size(), 1u) << ::testing::PrintToString(v.ui.MessageTexts());
                EXPECT_EQ(v.ui.messages[0].text, "File not written: " + file + " (File too large)");
                EXPECT_EQ(v.ui.messages[0].icon, MessageIcon::Error);
                EXPECT_EQ(v.ui.OpenWindows(), 0);
                CheckLinkClosedOnce(v.linkEnd, d.network, false);
                if (!history) {
                    EXPECT_EQ(v.requests.size(), 34u);  // the old protocol is not tried after it
                }
                EXPECT_FALSE(FileExists(v.RamPath()) && history);
            }
            continue;
        }
        const bool memory = d.family == Family::KazurMemory;
        const char* first = memory ? ".vhe" : ".khe";
        const char* second = memory ? ".vhd" : ".khd";
        KazurFixture clean(memory);
        clean.link = d.link;
        ASSERT_EQ(d.network ? clean.RunNetwork() : clean.RunSerial(), DownloadOutcome::Completed);
        const std::string firstFile = ReadFile(clean.Path(first));
        ASSERT_LT(firstFile.size(), ReadFile(clean.Path(second)).size());

        KazurFixture f(memory);
        f.link = d.link;
        DownloadOutcome outcome;
        {
            const FileSizeLimit limit(static_cast<long>(firstFile.size()));
            outcome = d.network ? f.RunNetwork() : f.RunSerial();
        }
        EXPECT_EQ(outcome, DownloadOutcome::Failed);
        ASSERT_EQ(f.ui.messages.size(), 1u) << ::testing::PrintToString(f.ui.MessageTexts());
        EXPECT_NE(f.ui.messages[0].text, AllRecords);
        EXPECT_EQ(f.ui.messages[0].text, "File not written: " + f.Path(second) + " (File too large)");
        EXPECT_EQ(f.ui.messages[0].icon, MessageIcon::Error);
        EXPECT_EQ(f.ui.OpenWindows(), 0);
        CheckLinkClosedOnce(f.linkEnd, d.network, false);
        EXPECT_EQ(ReadFile(f.Path(first)), firstFile);
        EXPECT_FALSE(FileExists(f.Path(memory ? ".vcd" : ".kcf")));
    }
}

}  // namespace ondravel
