#pragma once
// Runs one planned download (the session's RunPlannedDownload) on a thread of its own, so that the
// windows stay responsive while it talks to the UPS. The procedure reaches the windows only through its
// DownloadUi.

#include <QObject>
#include <QString>
#include <thread>

#include "download/DownloadContext.h"
#include "session/DownloadSession.h"

namespace ondravel {

class DownloadUi;

class DownloadWorker : public QObject {
    Q_OBJECT

  public:
    // To be made on the GUI thread.
    explicit DownloadWorker(QObject* parent = nullptr);
    // Waits for a running procedure: its UI must have been abandoned first, so that it cannot wait
    // for the GUI thread in turn.
    ~DownloadWorker() override;

    // Starts the plan's procedure; everything it is given must outlive it. False when one is already
    // running.
    bool Start(DownloadPlan* plan, DownloadContext* context, DownloadUi* ui);
    bool IsRunning() const { return running_; }

  signals:
    // On the GUI thread, once the procedure has returned. `threw`: an exception ended it, with the
    // message `failure`; the outcome is then Failed.
    void Finished(DownloadOutcome outcome, bool threw, const QString& failure);

  private:
    void Done(DownloadOutcome outcome, bool threw, const QString& failure);

    std::thread thread_;
    bool running_ = false;
};

}  // namespace ondravel
