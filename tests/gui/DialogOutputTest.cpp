// Where the dialog's downloads put their files: the default name works on a machine where the program
// has never run (the data folder is made first), a folder that cannot take the files is refused with
// a box before the UPS is contacted and the dialog stays as it was, and a file that fills up ends the
// download with a box that names it.

#include <QTest>
#include <cstdlib>
#include <string>

#include "DialogHarness.h"
#include "QtTestRegistry.h"
#include "support/FileLimits.h"
#include "upssim/core/Simulator.h"

namespace ondravel {

namespace {

// The files the Linux command-line program writes from a simulated UPS like `options`, into `folder`.
bool CommandLineDownload(const SimOptions& options, const std::string& folder, const std::string& ownFolder) {
    Simulator ups(options);
    if (!ups.StartPty()) {
        return false;
    }
    const std::string command = "ONDRAVEL_COMMON_DATA='" + ownFolder + "' XDG_RUNTIME_DIR='" + ownFolder +
                                "' '" + ONDRAVEL_BIN_DIR + "/ondravel-cli' --serial '" + ups.DevicePath() +
                                "' --kazur --name '" + folder + "/(SN)_[date]_[time]' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

std::string Extension(const std::string& name) {
    return name.substr(name.rfind('.'));
}

// A file's contents after its first line when it is a configuration file (its date line differs
// from run to run), else whole.
std::string Comparable(const std::string& name, const std::string& contents) {
    if (Extension(name) != ".kcf") {
        return contents;
    }
    return contents.substr(contents.find('\n') + 1);
}

}  // namespace

class DialogOutputTest : public DialogFixture {
    Q_OBJECT

  private slots:
    void theDefaultNameWorksOnTheFirstRun() {
        const std::string dataFolder = h->data.File("Tavimo");
        QVERIFY(!FileExists(dataFolder));
        QCOMPARE(h->Edit("EditEvent")->text().toStdString(), dataFolder + "/(SN)_[date]_[time]");
        SimOptions options;
        options.personality = "kazur-block";
        Simulator ups(options);
        QVERIFY(ups.StartPty());
        h->ChooseOtherPort(QString::fromStdString(ups.DevicePath()));

        h->Click(h->Button("BtnOk"));
        QVERIFY(QTest::qWaitFor([&] { return !h->dialog->isVisible(); }, 60000));

        QCOMPARE(h->boxes.Texts(), QStringList({"All records donwloaded!"}));
        TempDir reference;
        TempDir own;  // the program's data and lock folders
        QVERIFY(CommandLineDownload(options, reference.Path(), own.Path()));
        std::vector<std::string> files;
        for (const std::string& name : ListFolder(dataFolder)) {
            if (name != "config.bin") {
                files.push_back(name);
            }
        }
        const std::vector<std::string> expected = ListFolder(reference.Path());
        QCOMPARE(files.size(), size_t(3));
        QCOMPARE(expected.size(), size_t(3));
        for (size_t i = 0; i < files.size(); ++i) {
            // The names differ in their stamps only; sorted, each has its extension's place.
            QCOMPARE(Extension(files[i]), Extension(expected[i]));
            QVERIFY2(Comparable(files[i], ReadFile(dataFolder + "/" + files[i])) ==
                         Comparable(expected[i], ReadFile(reference.File(expected[i]))),
                     files[i].c_str());
        }
    }

    void aFolderThatCannotTakeTheFilesIsRefusedAndTheDialogStays_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("says");
        QTest::newRow("missing") << "missing"
                                 << "No such folder: %1";
        QTest::newRow("a file") << "plain-file"
                                << "Not a folder: %1";
        QTest::newRow("read-only") << "read-only"
                                   << "Cannot write in folder: %1 (";
    }
    void aFolderThatCannotTakeTheFilesIsRefusedAndTheDialogStays() {
        QFETCH(QString, folder);
        QFETCH(QString, says);
        TempDir elsewhere;
        WriteFile(elsewhere.File("plain-file"), "not a folder");
        ReadOnlyFolder readOnly(elsewhere.File("read-only"));
        if (folder == "read-only" && !readOnly.Ready()) {
            QSKIP("no folder without write access can be made here");
        }
        const QString path = QString::fromStdString(elsewhere.File(folder.toStdString()));
        SimOptions options;
        options.personality = "kazur-block";
        Simulator ups(options);
        QVERIFY(ups.StartPty());
        h->ChooseOtherPort(QString::fromStdString(ups.DevicePath()));
        const QString name = path + "/(SN)_[date]_[time]";
        h->Edit("EditEvent")->setText(name);

        h->Click(h->Button("BtnOk"));
        QVERIFY(QTest::qWaitFor([&] { return !h->boxes.boxes.isEmpty(); }, 20000));
        QVERIFY(QTest::qWaitFor([&] { return !h->dialog->IsDownloading(); }, 20000));

        QCOMPARE(h->boxes.boxes.size(), 1);
        QVERIFY2(h->boxes.boxes[0].text.startsWith(says.arg(path)), qPrintable(h->boxes.boxes[0].text));
        QCOMPARE(h->boxes.boxes[0].icon, MessageIcon::Error);
        QVERIFY(h->dialog->isVisible());
        QCOMPARE(h->Edit("EditEvent")->text(), name);
        QCOMPARE(h->Edit("EditOtherPort")->text().toStdString(), ups.DevicePath());
        QVERIFY(h->Button("BtnOk")->isEnabled());
        QCOMPARE(ups.Requests().size(), size_t(0));
    }

    void aFileThatFillsUpEndsTheDownloadWithItsName() {
        SimOptions options;
        options.personality = "kazur-block";
        Simulator ups(options);
        QVERIFY(ups.StartPty());
        h->ChooseOtherPort(QString::fromStdString(ups.DevicePath()));
        h->Edit("EditEvent")->setText(QString::fromStdString(h->data.File("(SN)_[date]_[time]")));
        {
            const FileSizeLimit limit(2000);  // the .khe (1,379 bytes) fits, the .khd (2,295) does not
            h->Click(h->Button("BtnOk"));
            QVERIFY(QTest::qWaitFor([&] { return !h->dialog->isVisible(); }, 60000));
        }
        QCOMPARE(h->boxes.boxes.size(), 1);
        const QString text = h->boxes.boxes[0].text;
        QVERIFY2(text.startsWith("File not written: " + QString::fromStdString(h->data.Path())),
                 qPrintable(text));
        QVERIFY2(text.endsWith(".khd (File too large)"), qPrintable(text));
        QCOMPARE(h->boxes.boxes[0].icon, MessageIcon::Error);
    }
};

static QtTestRegistration<DialogOutputTest> registration;

}  // namespace ondravel

#include "DialogOutputTest.moc"
