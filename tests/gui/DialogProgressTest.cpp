// The progress window and the bridge that carries a worker's calls to the GUI thread.

#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <atomic>
#include <chrono>
#include <thread>

#include "BoxRecorder.h"
#include "QtTestRegistry.h"
#include "download/Progress.h"
#include "gui/DialogProgress.h"
#include "gui/WindowDownloadUi.h"

namespace ondravel {

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
  public:
    // Counting starts here: paints delivered before the filter is installed are not in the count.
    // The filter needs no removal, because a QObject that is destroyed is dropped from the objects
    // it watches.
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

  protected:
    // Returning false lets the event go on to the widget, so watching it does not stop it from
    // painting.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++count;
        }
        return false;
    }
};

}  // namespace

// Qt Test runs each private slot as a test and cleanup() after each of them. The tests share the
// global FormProgress, so a test that leaves early at a failed check still has its window released
// before the next one starts.
class DialogProgressTest : public QObject {
    Q_OBJECT

  private slots:
    void cleanup() {
        ReleaseProgressWindow();
        // A released window still exists for a while, as the late close request further down
        // relies on. Its deferred deletion is carried out here, so that it does not reach into the
        // next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void windowDesign() {
        TFormProgress window("Event records downloading", false);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.size(), QSize(412, 81));
        // Equal minimum and maximum sizes are what make the window impossible to resize.
        QCOMPARE(window.minimumSize(), window.maximumSize());
        QCOMPARE(window.windowTitle(), QString("Event records downloading"));
        QCOMPARE(window.Label1->text(), QString("Event records downloading"));
        QCOMPARE(window.Label1->pos(), QPoint(16, 8));
        QCOMPARE(window.ProgressBar1->geometry(), QRect(16, 26, 385, 17));
        QCOMPARE(window.BtnCancel->geometry(), QRect(312, 49, 89, 25));
        // This says something only because the window is shown: a child of a hidden window is
        // never visible, whatever its own state.
        QVERIFY(!window.BtnCancel->isVisible());
        QVERIFY(!window.CancelRequested);
        const Qt::WindowFlags flags = window.windowFlags();
        QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
        QVERIFY(flags.testFlag(Qt::WindowTitleHint));
        QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowSystemMenuHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        // Kept above the main dialog by being owned by it, not by staying on top of everything.
        QVERIFY(!flags.testFlag(Qt::WindowStaysOnTopHint));
    }

    // The window and its controls carry the names of the form's design, as the Win32 view's do.
    void controlsNamedAsTheDesign() {
        TFormProgress window("Event records downloading", false);
        QCOMPARE(window.objectName(), QString("TFormProgress"));
        const struct {
            const char* name;
            QWidget* widget;
        } controls[] = {{"Label1", window.Label1},
                        {"ProgressBar1", window.ProgressBar1},
                        {"BtnCancel", window.BtnCancel}};
        for (const auto& control : controls) {
            // Comparing the pointers proves that the name belongs to this very member and not to
            // some other child.
            QCOMPARE(window.findChild<QWidget*>(control.name), control.widget);
        }
    }

    void ownedByTheWindowItStaysAbove() {
        QWidget owner;
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        TFormProgress window("Event records downloading", false, &owner);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.isWindow());
        // Both windows have to be shown first, since windowHandle() is null until a native window
        // exists.
        QCOMPARE(window.windowHandle()->transientParent(), owner.windowHandle());
    }

    void cancelShownOnlyWhenAsked() {
        TFormProgress window("Memory downloading", true);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.BtnCancel->isVisible());
        QTest::mouseClick(window.BtnCancel, Qt::LeftButton);
        QVERIFY(window.CancelRequested);
    }

    void stepsRepaintTheLabelOnlyWhenItsTextChanges() {
        TFormProgress window("Event records downloading", false);
        // Ten steps fit into a range of 20, so each of them moves the bar and gives it a reason to
        // repaint.
        window.ProgressBar1->setRange(0, 20);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The paints caused by showing the window are handled before the counters are attached,
        // otherwise they would be counted as well.
        QCoreApplication::processEvents();
        PaintCounter label(window.Label1);
        PaintCounter bar(window.ProgressBar1);
        for (int step = 0; step < 10; ++step) {
            window.UpdateProgress("Please wait ...  event records downloading");
        }
        // The first step replaces the caption given to the constructor; the other nine set the
        // same text again. The bar's ten paints show that each step is painted before
        // UpdateProgress returns, as updates left waiting would be merged into fewer.
        QCOMPARE(label.count, 1);
        QCOMPARE(bar.count, 10);
        QCOMPARE(window.ProgressBar1->value(), 10);
        QCOMPARE(window.Label1->text(), QString("Please wait ...  event records downloading"));
    }

    void barStaysFullPastItsMaximum() {
        TFormProgress window("Data records downloading", false);
        window.ProgressBar1->setRange(0, 3);
        // The value goes 1, 2, 3 and then stays at 3 for the last two steps.
        for (int step = 0; step < 5; ++step) {
            window.UpdateProgress("step");
        }
        QCOMPARE(window.ProgressBar1->value(), 3);
        window.Reset("again", 7);
        QCOMPARE(window.ProgressBar1->value(), 0);
        QCOMPARE(window.ProgressBar1->maximum(), 7);
        QCOMPARE(window.Label1->text(), QString("again"));
    }

    void closeRequestRefusedWhileItShowsADownload() {
        WindowDownloadUi ui;
        Progress progress(ui);
        progress.Open("Event records downloading", 5);
        QVERIFY(progress.IsOpen());
        // A QPointer turns null if the window is deleted, so the checks below would notice a close
        // that destroyed it.
        QPointer<TFormProgress> window = FormProgress;
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // A window manager's close request, as Qt delivers it, and a close by the program.
        QCloseEvent request;
        // sendEvent delivers at once, and a QCloseEvent starts out accepted, so finding it not
        // accepted means that the window refused it.
        QCoreApplication::sendEvent(window, &request);
        QVERIFY(!request.isAccepted());
        QVERIFY(!window->close());
        QCoreApplication::processEvents();
        QVERIFY(window->isVisible());
        QVERIFY(FormProgress == window);
        progress.Step("Please wait ...  event records downloading");
        QCOMPARE(window->ProgressBar1->value(), 1);

        // Once released it is no download's window any more.
        progress.Release();
        QVERIFY(FormProgress == nullptr);
        QCloseEvent late;
        QCoreApplication::sendEvent(window, &late);
        QVERIFY(late.isAccepted());
    }

    void workerCallsAreCarriedOutOnTheGuiThread() {
        BoxRecorder boxes;
        boxes.answers = {true};
        // A value no bar can show here, so that a box that never came, or came without a window,
        // is told apart from a bar at 0.
        int positionAtBox = -1;
        bool boxOnGuiThread = false;
        boxes.onBox = [&](const RecordedBox&) {
            boxOnGuiThread = QThread::currentThread() == qApp->thread();
            // The second box comes after Release, when FormProgress is null, so the position kept
            // is the one at the question.
            if (FormProgress != nullptr) {
                positionAtBox = FormProgress->ProgressBar1->value();
            }
        };
        WindowDownloadUi ui;
        std::atomic<bool> done{false};
        bool opened = false;
        bool answer = false;
        std::thread worker([&] {
            Progress progress(ui);
            progress.Open("Event records downloading", 5);
            opened = progress.IsOpen();
            for (int step = 0; step < 3; ++step) {
                progress.Step("Please wait ...  event records downloading");
            }
            answer = ui.AskYesNo("Replace?", "Kazur history donwload");
            progress.Release();
            ui.ShowMessageBox("All records donwloaded!", "Kazur history donwload", MessageIcon::Information);
            done = true;
        });
        // qWaitFor runs the event loop, and that is what carries out the worker's calls. Joining
        // straight away would block this thread while the worker waits for it.
        const bool finished = QTest::qWaitFor([&] { return done.load(); }, 10000);
        // Joined before the first check: a failed one returns, and destroying a std::thread that
        // is still joinable ends the program. After the join the plain bools can be read without a
        // race.
        worker.join();
        QVERIFY(finished);
        QVERIFY(opened);
        QVERIFY(answer);
        QVERIFY(boxOnGuiThread);
        // All three steps were carried out before the question appeared, so calls arrive in the
        // order the worker made them.
        QCOMPARE(positionAtBox, 3);
        QVERIFY(FormProgress == nullptr);
        QCOMPARE(boxes.Texts(), QStringList({"Replace?", "All records donwloaded!"}));
        QCOMPARE(boxes.boxes[1].icon, MessageIcon::Information);
    }

    void abandonLetsAWaitingWorkerGo() {
        BoxRecorder boxes;
        boxes.answers = {true};
        auto ui = std::make_unique<WindowDownloadUi>();
        std::atomic<bool> done{false};
        // Starts as true, and the recorder would answer true as well, so the false expected below
        // can come only from the abandoned call.
        bool answer = true;
        // The GUI thread handles no event meanwhile, so the question stays queued and the worker
        // waits for it to be answered until it is let go.
        std::thread worker([&] {
            answer = ui->AskYesNo("Replace?", "Kazur history donwload");
            ui->ShowProgress(ProgressChange::Stepped, {"", "after", 1, 5});  // returns at once now
            done = true;
        });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The wait sleeps and handles no events, since handling them would answer the question.
        while (!ui->IsWaitingForGuiThread() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const bool waiting = ui->IsWaitingForGuiThread();
        const bool doneBeforeAbandon = done;
        ui->Abandon();
        worker.join();  // before any check: a failed one leaves the function
        QVERIFY(waiting);
        QVERIFY(!doneBeforeAbandon);
        QVERIFY(!ui->IsWaitingForGuiThread());
        QVERIFY(done);
        QVERIFY(!answer);
        // The object goes first and the event loop runs afterwards: a question still queued for it
        // must neither touch it nor open a box.
        ui.reset();
        QCoreApplication::processEvents();
        QVERIFY(boxes.boxes.isEmpty());
    }
};

static QtTestRegistration<DialogProgressTest> registration;

}  // namespace ondravel

#include "DialogProgressTest.moc"
