// Downloads started from the dialog: run off the GUI thread, the dialog locked meanwhile, and closed
// when the download has ended.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "DialogHarness.h"
#include "QtTestRegistry.h"
#include "gui/DialogProgress.h"
#include "upssim/core/Simulator.h"

namespace ondravel {

namespace {

// A loopback TCP listener that the test answers by hand (or not at all).
class Listener {
  public:
    // The port is left at 0, so the system picks a free one and getsockname reads it back. If any
    // step fails, port_ stays 0. The socket does not block, which lets a test poll it from the GUI
    // thread.
    Listener() {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(fd_, 4) == 0 &&
            getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            port_ = ntohs(address.sin_port);
        }
    }
    ~Listener() {
        CloseConnection();
        close(fd_);
    }
    int Port() const { return port_; }
    // A connection waiting to be accepted: -1 when there is none.
    int Accept() const { return accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC); }
    bool AcceptOne() {
        connection_ = Accept();
        return connection_ >= 0;
    }
    // Bytes the peer has sent so far on the accepted connection.
    size_t Received() {
        // Reads until nothing is waiting or the peer has closed. The bytes are dropped and only
        // their total is kept, so repeated calls return a running count.
        char buffer[256];
        ssize_t n = 0;
        while ((n = recv(connection_, buffer, sizeof buffer, 0)) > 0) {
            received_ += static_cast<size_t>(n);
        }
        return received_;
    }
    void CloseConnection() {
        if (connection_ >= 0) {
            close(connection_);
            connection_ = -1;
        }
    }

  private:
    int fd_ = -1;
    int port_ = 0;
    int connection_ = -1;
    size_t received_ = 0;
};

// A loopback port with nobody listening on it.
int ClosedPort() {
    // The listener closes when the function returns, which leaves a port number that was free a
    // moment ago and now refuses connections.
    Listener listener;
    return listener.Port();
}

}  // namespace

class DialogDownloadTest : public DialogFixture {
    Q_OBJECT

  private slots:
    void wholeKazurDownloadOverASerialPort() {
        SimOptions options;
        options.personality = "kazur-block";
        Simulator ups(options);
        QVERIFY(ups.StartPty());

        h->ChooseOtherPort(QString::fromStdString(ups.DevicePath()));
        h->Edit("EditEvent")->setText(QString::fromStdString(h->data.File("(SN)_[date]_[time]")));
        bool progressSeen = false;
        h->boxes.onBox = [&](const RecordedBox&) { progressSeen = progressSeen || FormProgress != nullptr; };
        QTimer poll;
        connect(&poll, &QTimer::timeout, [&] { progressSeen = progressSeen || FormProgress != nullptr; });
        poll.start(1);

        h->Click(h->Button("BtnOk"));
        QVERIFY(h->dialog->IsDownloading());
        QVERIFY(QTest::qWaitFor([&] { return !h->dialog->isVisible(); }, 60000));

        QCOMPARE(h->boxes.Texts(), QStringList({"All records donwloaded!"}));
        QCOMPARE(h->boxes.boxes[0].icon, MessageIcon::Information);
        QCOMPARE(h->dialog->result(), TFormDownload::ModalResultOk);
        QVERIFY(progressSeen);
        QVERIFY(FormProgress == nullptr);
        QStringList extensions;
        for (const std::string& name : ListFolder(h->data.Path())) {
            if (name == "Tavimo") {
                continue;
            }
            QVERIFY2(name.rfind("KZ1234567890123_", 0) == 0, name.c_str());
            QVERIFY2(ReadFile(h->data.File(name)).size() > 0, name.c_str());
            extensions.append(QString::fromStdString(name.substr(name.rfind('.'))));
        }
        extensions.sort();
        QCOMPARE(extensions, QStringList({".kcf", ".khd", ".khe"}));
        QCOMPARE(h->Config().size(), size_t(318));  // closing stored the settings
    }

    void theDialogIsLockedWhileADownloadRuns() {
        Listener adapter;
        QVERIFY(adapter.Port() > 0);
        h->ChooseNetwork("127.0.0.1", QString::number(adapter.Port()));
        h->Edit("EditEvent")->setText(QString::fromStdString(h->data.File("(SN)_[date]_[time]")));
        QSignalSpy ended(h->dialog.get(), &TFormDownload::DownloadEnded);
        h->Click(h->Button("BtnOk"));
        // The adapter takes the connection and the identification request, and keeps quiet.
        QVERIFY(QTest::qWaitFor([&] { return adapter.AcceptOne(); }, 10000));
        QVERIFY(QTest::qWaitFor([&] { return adapter.Received() > 0; }, 10000));
        QVERIFY(h->dialog->IsDownloading());

        h->Click(h->Button("BtnOk"));
        h->Click(h->Radio("RadioButtonVORNE"));
        h->Click(h->Radio("RadioButtonSerial"));
        h->Click(h->Button("BtnCancel"));
        QVERIFY(!h->dialog->close());
        QTest::keyClick(h->dialog.get(), Qt::Key_Escape);
        QCoreApplication::processEvents();
        QVERIFY(h->dialog->isVisible());
        QVERIFY(h->Radio("RadioButtonKAZUR")->isChecked());
        QVERIFY(h->Radio("RadioButtonNetwork")->isChecked());
        QVERIFY(!h->Button("BtnOk")->isEnabled());
        QVERIFY(!h->Button("BtnCancel")->isEnabled());
        QVERIFY(!QFileInfo::exists(QString::fromStdString(h->ConfigPath())));
        QVERIFY(h->dialog->IsDownloading());
        QCOMPARE(ended.count(), 0);

        // The adapter drops the line: the download fails, says so, and the dialog closes.
        adapter.CloseConnection();
        QVERIFY(QTest::qWaitFor([&] { return !h->dialog->isVisible(); }, 20000));
        QCOMPARE(h->boxes.Texts(), QStringList({"Error in Network connection"}));
        QCOMPARE(h->dialog->result(), TFormDownload::ModalResultOk);
        QCOMPARE(h->Config().size(), size_t(318));

        // No second download: every download the dialog starts keeps it open until it has ended, and
        // says so when it ends; the dialog closed with one download ended and none running. None starts
        // afterwards from a click kept back meanwhile, and the adapter was never reached again (a
        // connection made at any time would still wait in its queue).
        QCOMPARE(ended.count(), 1);
        QVERIFY(!h->dialog->IsDownloading());
        QVERIFY(!QTest::qWaitFor(
            [&] { return h->dialog->IsDownloading() || ended.count() != 1 || h->boxes.boxes.size() != 1; },
            1000));
        QCOMPARE(adapter.Accept(), -1);
    }

    void anAdapterThatCannotBeReachedIsReported() {
        const int port = ClosedPort();
        h->ChooseNetwork("127.0.0.1", QString::number(port));
        h->Edit("EditEvent")->setText(QString::fromStdString(h->data.File("(SN)_[date]_[time]")));
        h->Click(h->Button("BtnOk"));
        QVERIFY(QTest::qWaitFor([&] { return !h->dialog->isVisible(); }, 20000));
        QCOMPARE(h->boxes.Texts(), QStringList({QString("Cannot connect to 127.0.0.1:%1").arg(port)}));
    }
};

static QtTestRegistration<DialogDownloadTest> registration;

}  // namespace ondravel

#include "DialogDownloadTest.moc"
