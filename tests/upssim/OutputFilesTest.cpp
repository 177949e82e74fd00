// The download's output-file seam (the environment's files, download/OutputFiles.h): a download handed a
// store of files writes through it alone, the very bytes it writes to the file system without one, and
// a failure the store reports ends the download as a failed write on a disk does.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "base/Trace.h"
#include "download/OutputFiles.h"
#include "session/DownloadProcedures.h"
#include "support/RecordingUi.h"
#include "support/TempDir.h"
#include "upssim/core/InMemoryUps.h"

namespace ondravel {

namespace {

// Files kept by name in memory; every call is checked against the files open. `refuse` names the
// step (open, append, close, sync) that fails with `reason`.
class StoreOfFiles : public OutputFiles {
  public:
    std::string refuse;
    int reason = 0;
    std::map<std::string, std::string> files;  // path -> contents
    std::vector<std::string> open;             // by opening; empty once closed
    std::vector<std::string> synced;

    std::unique_ptr<OutputStream> Open(const std::string& path, int* why) override {
        if (refuse == "open") {
            *why = reason;
            return nullptr;
        }
        files[path];
        open.push_back(path);
        return std::make_unique<Stream>(*this, open.size() - 1);
    }
    int Sync(const std::string& path) override {
        EXPECT_EQ(files.count(path), 1U);
        synced.push_back(path);
        return refuse == "sync" ? reason : 0;
    }
    bool AllClosed() const {
        for (const std::string& path : open) {
            if (!path.empty()) {
                return false;
            }
        }
        return true;
    }

  private:
    class Stream : public OutputStream {
      public:
        Stream(StoreOfFiles& store, size_t opening) : store_(store), opening_(opening) {}
        ~Stream() override {
            if (!store_.open.at(opening_).empty()) {
                Close();
            }
        }
        int Append(const void* data, size_t size) override {
            EXPECT_FALSE(store_.open.at(opening_).empty());
            store_.files[store_.open.at(opening_)].append(static_cast<const char*>(data), size);
            return store_.refuse == "append" ? store_.reason : 0;
        }
        int Close() override {
            EXPECT_FALSE(store_.open.at(opening_).empty());
            store_.open.at(opening_).clear();
            return store_.refuse == "close" ? store_.reason : 0;
        }

      private:
        StoreOfFiles& store_;
        size_t opening_;
    };
};

struct Written {
    DownloadOutcome result = DownloadOutcome::Failed;
    std::vector<std::string> messages;
    std::map<std::string, std::string> files;  // name in the folder -> contents, date lines replaced
    std::vector<std::string> onDisk;           // names the folder holds afterwards
};

// Two downloads compared with each other run at different moments, so "Date: 05-07-2024 14:03:09"
// becomes "Date: <date>" in both. Only this form is replaced; all other text must match byte for
// byte.
std::string WithoutDates(const std::string& text) {
    return std::regex_replace(text, std::regex(R"(Date: \d\d-\d\d-\d{4} \d\d:\d\d:\d\d)"), "Date: <date>");
}

// One download from the simulated UPS in memory into a fresh folder, through `store` (null: the
// file system).
Written Download(const std::string& personality, bool network, StoreOfFiles* store) {
    SimOptions options;
    options.personality = personality;
    options.kazur.memoryProtocol = personality == "kazur-memory";
    InMemoryUps ups(options);
    TempDir folder;
    Trace trace(std::string(), false);
    SystemOutputFiles machineFiles;
    EnvironmentOf environment(ups.Link(),
                              store != nullptr ? static_cast<OutputFiles&>(*store) : machineFiles);
    auto context = std::make_unique<DownloadContext>(trace, environment);
    if (network) {
        context->Link.Host = "127.0.0.1";
    } else {
        context->Link = SerialListTarget(8, "/dev/ttyS9");
    }
    const bool kazur = personality != "vorne";
    char name[BaseNameSize] = {};
    std::snprintf(name, sizeof(name), "%s%s", folder.Path().c_str(),
                  kazur ? "/(SN)_240705_14h03m09" : "/(QTV)_240101_12h00m00");
    RecordingUi ui;
    Written run;
    if (kazur) {
        run.result =
            network ? DownloadKazurNetwork(*context, ui, name) : DownloadKazurSerial(*context, ui, name);
    } else {
        run.result =
            network ? DownloadVorneNetwork(*context, ui, name) : DownloadVorneSerial(*context, ui, name);
    }
    run.messages = ui.MessageTexts();
    run.onDisk = ListFolder(folder.Path());
    if (store == nullptr) {
        for (const std::string& file : run.onDisk) {
            run.files[file] = WithoutDates(ReadFile(folder.File(file)));
        }
    } else {
        for (const auto& [path, contents] : store->files) {
            EXPECT_EQ(path.rfind(folder.Path() + "/", 0), 0U) << path;
            run.files[path.substr(folder.Path().size() + 1)] = WithoutDates(contents);
        }
    }
    return run;
}

struct Row {
    const char* personality;
    bool network;
};

const Row Rows[] = {
    {"kazur-block", false},
    {"kazur-memory", true},
    {"vorne", false},
    {"vorne", true},
};

TEST(OutputFiles, AStoreGetsTheBytesTheFileSystemWouldAndNothingReachesTheDisk) {
    for (const Row& row : Rows) {
        SCOPED_TRACE(std::string(row.personality) + (row.network ? " over the network" : " over serial"));
        const Written onDisk = Download(row.personality, row.network, nullptr);
        StoreOfFiles store;
        const Written inStore = Download(row.personality, row.network, &store);

        // The file system run is the reference. Without this check and the one for empty files
        // below, two runs that failed alike or wrote nothing would count as equal.
        EXPECT_EQ(onDisk.result, DownloadOutcome::Completed);
        EXPECT_EQ(inStore.result, onDisk.result);
        EXPECT_EQ(inStore.messages, onDisk.messages);
        EXPECT_FALSE(onDisk.files.empty());
        EXPECT_EQ(inStore.files, onDisk.files);
        EXPECT_TRUE(inStore.onDisk.empty());
        EXPECT_TRUE(store.AllClosed());
        EXPECT_EQ(store.synced.size(), store.files.size());
    }
}

TEST(OutputFiles, AFailureOfTheStoreEndsTheDownloadNamingTheFileAndTheReason) {
    const struct {
        const char* step;
        int reason;
    } failures[] = {{"open", ENOSPC}, {"append", EIO}, {"close", EDQUOT}, {"sync", EIO}};
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.step);
        StoreOfFiles store;
        store.refuse = failure.step;
        store.reason = failure.reason;
        const Written run = Download("kazur-block", true, &store);

        EXPECT_EQ(run.result, DownloadOutcome::Failed);
        // Must stop here when there are no messages, because back() on an empty vector is
        // undefined.
        ASSERT_FALSE(run.messages.empty());
        const std::string& box = run.messages.back();
        EXPECT_EQ(box.rfind("File not written: ", 0), 0U) << box;
        EXPECT_NE(box.find(std::string(" (") + std::strerror(failure.reason) + ")"), std::string::npos)
            << box;
        // After a refused append or sync the download must still have closed what it opened.
        EXPECT_TRUE(store.AllClosed());
        EXPECT_TRUE(run.onDisk.empty());
    }
}

}  // namespace

}  // namespace ondravel
