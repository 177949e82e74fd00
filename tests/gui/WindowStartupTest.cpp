// Start-up of the window program: the single-instance guard, the trace mode and the exception guard.

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <stdexcept>

#include "BoxRecorder.h"
#include "QtTestRegistry.h"
#include "base/AppGlobals.h"
#include "form/SettingsFile.h"
#include "gui/WindowStartup.h"
#include "program/SingleInstance.h"
#include "support/TempDir.h"
#include "support/TraceCapture.h"

namespace ondravel {

// Runs RunWindowProgram with a factory that makes the dialog, then checks the exit code, the boxes
// caught by the recorder, the files in the data folder and whether the single-instance guard is
// free again. Before each test, init points the runtime and data folders at new temporary ones
// through the environment, so the program has to be started after it. The dialogs end the run by
// themselves: a zero timer clicks Cancel or throws once the event loop turns. DebugMode and
// Settings are globals shared by the tests, so cleanup sets them back.
class WindowStartupTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDir> runtime;
    std::unique_ptr<TempDir> data;
    std::unique_ptr<BoxRecorder> boxes;

    // A dialog that the user closes with Cancel as soon as the event loop runs.
    static std::unique_ptr<TFormDownload> CancelledDialog() {
        // The raw pointer goes to the timer because ownership moves to the caller. With the dialog
        // as its context object, the timer is dropped if the dialog dies before the event loop
        // runs.
        auto dialog = std::make_unique<TFormDownload>();
        TFormDownload* shown = dialog.get();
        QTimer::singleShot(0, shown, [shown] { shown->findChild<QPushButton*>("BtnCancel")->click(); });
        return dialog;
    }

  private slots:
    void init() {
        runtime = std::make_unique<TempDir>();
        data = std::make_unique<TempDir>();
        // The last argument 1 replaces the value the previous test left, as cleanup does not unset
        // these variables.
        setenv("XDG_RUNTIME_DIR", runtime->Path().c_str(), 1);
        setenv("ONDRAVEL_COMMON_DATA", data->Path().c_str(), 1);
        boxes = std::make_unique<BoxRecorder>();
        Settings = {};
    }
    void cleanup() {
        boxes.reset();
        // A trace run leaves DebugMode on after it returns; left so, it would break the check that
        // a refused copy never turns it on.
        DebugMode = false;
        Settings = {};
    }

    void aSecondCopyIsRefusedAndTouchesNothing() {
        SingleInstance first;
        // The guard is held until the end of the test, so the run below meets it within the same
        // process.
        QVERIFY(first.Acquire());
        bool created = false;
        const int code = RunWindowProgram(true, [&] {
            created = true;
            return CancelledDialog();
        });
        // Code 3 tells a refused start from an ended run, which gives 0 even after an exception.
        QCOMPARE(code, 3);
        QVERIFY(!created);
        QCOMPARE(boxes->Texts(), QStringList({"Kazur history download already run"}));
        QCOMPARE(boxes->boxes[0].caption, QString("Error"));
        QCOMPARE(boxes->boxes[0].icon, MessageIcon::Error);
        QVERIFY(ListFolder(data->Path()).empty());
        QVERIFY(!DebugMode);
    }

    void aRunEndsWhenTheDialogClosesAndReleasesTheGuard() {
        QCOMPARE(RunWindowProgram(false, CancelledDialog), 0);
        QVERIFY(boxes->boxes.isEmpty());
        // Closing with Cancel still leaves the configuration file, at its full 318 bytes.
        QCOMPARE(ReadFile(data->File("Tavimo/config.bin")).size(), size_t(318));
        QVERIFY(!FileExists(data->File("Tavimo/debugdown.log")));  // no trace without "-debug"
        SingleInstance next;
        QVERIFY(next.Acquire());
    }

    // A data folder the program cannot use is told once, before the dialog; the dialog's default name
    // then lies in the user's own folder, and nothing is kept in the refused place.
    void aRefusedDataFolderIsToldOnceAndIsNotTheDefault() {
        // A plain file with the folder's name stands where the folder would have to be.
        WriteFile(data->File("Tavimo"), "a file in the folder's place");
        TempDir home;
        const QByteArray savedHome = qgetenv("HOME");
        setenv("HOME", home.Path().c_str(), 1);
        QString defaultName;
        const int code = RunWindowProgram(false, [&] {
            auto dialog = CancelledDialog();
            // Read inside the factory, because the dialog belongs to the program afterwards and is
            // gone when the run returns.
            defaultName = dialog->findChild<QLineEdit*>("EditEvent")->text();
            return dialog;
        });
        // Put back before the first check: a failing QCOMPARE returns from the function at once
        // and would leave HOME changed for later tests.
        qputenv("HOME", savedHome);
        QCOMPARE(code, 0);
        QCOMPARE(boxes->boxes.size(), 1);
        QVERIFY2(boxes->boxes[0].text.startsWith(
                     "The data folder " + QString::fromStdString(data->File("Tavimo/")) + " is not used"),
                 qPrintable(boxes->boxes[0].text));
        QCOMPARE(defaultName, QString::fromStdString(home.File("(SN)_[date]_[time]")));
        QCOMPARE(ReadFile(data->File("Tavimo")), std::string("a file in the folder's place"));
    }

    void debugRunTracesStartAndEndInOrder() {
        TraceCapture capture;
        // The trace goes to the capture's own folder here, in place of the one init chose.
        setenv("ONDRAVEL_COMMON_DATA", capture.CommonData().Path().c_str(), 1);
        QCOMPARE(RunWindowProgram(true, CancelledDialog), 0);
        QVERIFY(DebugMode);
        const std::string file = capture.File();
        const std::string console = capture.Console();
        capture.Stop();
        // The first line comes before the console exists: only the file has it.
        const std::string fileStart = "\r\nAllocate console ...Debug screen\r\n\r";
        const std::string consoleStart = "Debug screen\n\r";
        QCOMPARE(ShowLineEnds(file.substr(0, fileStart.size())), ShowLineEnds(fileStart));
        QCOMPARE(ShowLineEnds(console.substr(0, consoleStart.size())), ShowLineEnds(consoleStart));
        for (const auto& [text, end] : {std::pair<std::string, std::string>{file, "\r\nFree console ..."},
                                        std::pair<std::string, std::string>{console, "\nFree console ..."}}) {
            // Without this check a text shorter than its ending would make the unsigned
            // subtraction wrap, and substr would throw.
            QVERIFY(text.size() >= end.size());
            QCOMPARE(ShowLineEnds(text.substr(text.size() - end.size())), ShowLineEnds(end));
        }
    }

    void anExceptionIsShownOnceAndTheRunStillEndsCleanly_data() {
        QTest::addColumn<bool>("inEventLoop");
        QTest::addColumn<bool>("standard");
        QTest::addColumn<QString>("shown");
        QTest::newRow("creating the dialog") << false << true << "cannot build";
        QTest::newRow("in the event loop") << true << true << "cannot build";
        // A thrown int carries no message, so the box is expected with an empty text.
        QTest::newRow("not a standard exception") << false << false << "";
    }
    void anExceptionIsShownOnceAndTheRunStillEndsCleanly() {
        QFETCH(bool, inEventLoop);
        QFETCH(bool, standard);
        QFETCH(QString, shown);
        // The flag is captured by value, since the timer calls a copy of this lambda later from
        // the event loop.
        const auto fail = [standard] {
            if (standard) {
                throw std::runtime_error("cannot build");
            }
            throw 42;
        };
        const int code = RunWindowProgram(false, [&] {
            if (!inEventLoop) {
                fail();
            }
            auto dialog = std::make_unique<TFormDownload>();
            // No Cancel click is queued here, so the exception itself has to end the event loop.
            QTimer::singleShot(0, dialog.get(), fail);
            return dialog;
        });
        QCOMPARE(code, 0);
        QCOMPARE(boxes->Texts(), QStringList({shown}));
        QCOMPARE(boxes->boxes[0].caption, QString("Ondravel"));
        QCOMPARE(boxes->boxes[0].icon, MessageIcon::Error);
        SingleInstance next;
        QVERIFY(next.Acquire());
    }
};

static QtTestRegistration<WindowStartupTest> registration;

}  // namespace ondravel

#include "WindowStartupTest.moc"
