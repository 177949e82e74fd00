#include "gui/DownloadWorker.h"

#include <exception>

namespace ondravel {

DownloadWorker::DownloadWorker(QObject* parent) : QObject(parent) {}

DownloadWorker::~DownloadWorker() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

bool DownloadWorker::Start(DownloadPlan* plan, DownloadContext* context, DownloadUi* ui) {
    if (running_) {
        return false;
    }
    if (thread_.joinable()) {
        thread_.join();  // the previous run has already reported its end
    }
    running_ = true;
    thread_ = std::thread([this, plan, context, ui] {
        DownloadOutcome outcome = DownloadOutcome::Failed;
        bool threw = true;
        QString failure;
        try {
            outcome = RunPlannedDownload(*plan, *context, *ui);
            threw = false;
        } catch (const std::exception& error) {
            failure = QString::fromUtf8(error.what());
        } catch (...) {
        }
        // Queued to the GUI thread; dropped if this object is gone by then.
        QMetaObject::invokeMethod(
            this, [this, outcome, threw, failure] { Done(outcome, threw, failure); }, Qt::QueuedConnection);
    });
    return true;
}

void DownloadWorker::Done(DownloadOutcome outcome, bool threw, const QString& failure) {
    if (thread_.joinable()) {
        thread_.join();  // its last act was to queue this call
    }
    running_ = false;
    emit Finished(outcome, threw, failure);
}

}  // namespace ondravel
