// A second download from the dialog in the same second as the first, into the same folder: each of the
// first download's files is asked about with the existing-file question; No leaves them as they were
// and the dialog open; Yes writes them anew, each holding one download. The stamp is fixed from outside
// (ONDRAVEL_STAMP_TIME), as for the whole programs, so that both runs share it.

#include <stdlib.h>

#include <QTest>
#include <map>

#include "DialogHarness.h"
#include "QtTestRegistry.h"
#include "upssim/core/Simulator.h"

namespace ondravel {

namespace {

// The output files of the data folder (the settings folder aside) by name, with their contents.
std::map<std::string, std::string> FilesOfRun(const TempDir& data) {
    std::map<std::string, std::string> files;
    for (const std::string& name : ListFolder(data.Path())) {
        if (name != "Tavimo") {
            files[name] = ReadFile(data.File(name));
        }
    }
    return files;
}

int DateLines(const std::string& text) {
    int count = 0;
    for (size_t at = text.find("Date:"); at != std::string::npos; at = text.find("Date:", at + 1)) {
        ++count;
    }
    return count;
}

}  // namespace

class DialogSameSecondTest : public QObject {
    Q_OBJECT

    std::unique_ptr<DialogHarness> h;
    std::unique_ptr<Simulator> ups;
    std::map<std::string, std::string> first;

    // Network, KAZUR, the default template in the data folder, then Ok.
    void PressOk() {
        h->ChooseNetwork("127.0.0.1", QString::number(ups->TcpPort()));
        h->Edit("EditEvent")->setText(QString::fromStdString(h->data.File("(SN)_[date]_[time]")));
        h->Click(h->Button("BtnOk"));
    }

    QStringList Questions() const {
        QStringList questions;
        for (const auto& file : first) {
            questions.append(QString::fromStdString(h->data.File(file.first)) +
                             ": File already exist! Do you want replace it?");
        }
        return questions;
    }

  private slots:
    void init() {
        setenv("ONDRAVEL_STAMP_TIME", "2024-07-05 14:03:09", 1);
        SimOptions options;
        options.personality = "kazur-block";
        ups = std::make_unique<Simulator>(options);
        QVERIFY(ups->StartTcp());
        h = std::make_unique<DialogHarness>();
        h->Open();
        PressOk();
        QVERIFY(QTest::qWaitFor([&] { return !h->dialog->isVisible(); }, 60000));
        QCOMPARE(h->boxes.Texts(), QStringList({"All records donwloaded!"}));
        first = FilesOfRun(h->data);
        QCOMPARE(first.size(), size_t(3));
        h->boxes.boxes.clear();
        h->CloseAndReopen();
    }
    void cleanup() {
        h.reset();
        ups.reset();
        unsetenv("ONDRAVEL_STAMP_TIME");
    }

    void noKeepsTheFirstDownloadsFilesAndTheDialog() {
        h->boxes.answers = {false};
        PressOk();
        QVERIFY(!h->dialog->IsDownloading());
        QVERIFY(h->dialog->isVisible());
        QCOMPARE(h->boxes.Texts(), Questions().mid(0, 1));
        QCOMPARE(h->boxes.boxes[0].caption, QString("Kazur history donwload"));
        QCOMPARE(h->boxes.boxes[0].icon, MessageIcon::Question);
        QVERIFY(FilesOfRun(h->data) == first);
    }

    void yesWritesEachFileAnew() {
        h->boxes.answers = {true, true, true};
        PressOk();
        QVERIFY(QTest::qWaitFor([&] { return !h->dialog->isVisible(); }, 60000));
        QCOMPARE(h->boxes.Texts(), Questions() << "All records donwloaded!");
        const std::map<std::string, std::string> again = FilesOfRun(h->data);
        QCOMPARE(again.size(), first.size());
        for (const auto& file : again) {
            QVERIFY2(first.count(file.first) == 1, file.first.c_str());
            if (file.first.substr(file.first.size() - 4) == ".kcf") {
                QCOMPARE(DateLines(file.second), 1);
                QCOMPARE(file.second.size(), first.at(file.first).size());
            } else {
                QVERIFY2(file.second == first.at(file.first), file.first.c_str());
            }
        }
    }
};

static QtTestRegistration<DialogSameSecondTest> registration;

}  // namespace ondravel

#include "DialogSameSecondTest.moc"
