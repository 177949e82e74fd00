#pragma once
// "Find UPS...": a small window over the download dialog that identifies, one after the other on a
// thread of its own, every line the form's finder gives it (the serial ports present, the adapter
// typed in the dialog), shows each line's result as it comes, and lets the user pick one that
// answered (Enter, "Use" or a double click). Cancel (Escape) stops the identification, and closes the
// window once nothing runs. The window changes nothing in the dialog: its owner reads the picked line.

#include <QDialog>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "base/CancelFlag.h"
#include "form/FoundUps.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;

namespace ondravel {

class DownloadEnvironment;

class FindUpsWindow : public QDialog {
    Q_OBJECT

  public:
    // Identifies `lines` on `environment` as soon as it is made, opening no serial port before
    // `quietUntil`; the environment outlives the window.
    FindUpsWindow(QWidget* owner, std::vector<FoundLine> lines, DownloadEnvironment& environment,
                  std::chrono::steady_clock::time_point quietUntil);
    // Stops a running identification and waits for it.
    ~FindUpsWindow() override;

    // After exec() returned Accepted: the line the user picked.
    const FoundLine& Picked() const { return lines_[static_cast<size_t>(picked_)]; }
    // Once the window has closed: stops and waits for what still runs, and tells until when a serial
    // port it identified may still answer (a KAZUR UPS its speed reset); the next opening of a port
    // waits for it.
    std::chrono::steady_clock::time_point SerialPortQuietUntil();

  protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void Identify(DownloadEnvironment& environment);
    void LineDone(size_t index, const UpsIdentity& identity);
    void IdentificationOver();
    void ShowLine(size_t index);
    void ShowState();
    void Use();

    std::vector<FoundLine> lines_;
    QTreeWidget* list_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* use_ = nullptr;
    QPushButton* cancel_ = nullptr;
    int picked_ = -1;
    bool running_ = false;
    bool cancelled_ = false;
    CancelFlag cancel_flag_;
    std::mutex quietMutex_;
    std::chrono::steady_clock::time_point quietUntil_;  // the thread's, under quietMutex_
    std::thread thread_;                                // last: joined before the rest goes
};

}  // namespace ondravel
