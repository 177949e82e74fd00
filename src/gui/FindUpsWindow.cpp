/*
 * A worker thread identifies the lines in order while the window thread runs the list and the
 * buttons. Identify posts each result to LineDone and its own end to IdentificationOver as queued
 * calls, so widgets are touched on the window thread alone. Both end in ShowState, which
 * recomputes the bar, the status text and the Use button from lines_. Stopping goes through
 * cancel_flag_, and the thread must be joined before the window's members go.
 */
#include "gui/FindUpsWindow.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "base/Trace.h"
#include "gui/WindowLook.h"

namespace ondravel {

namespace {

QString Utf8(const std::string& text) {
    return QString::fromUtf8(text.c_str());
}

}  // namespace

FindUpsWindow::FindUpsWindow(QWidget* owner, std::vector<FoundLine> lines, DownloadEnvironment& environment,
                             std::chrono::steady_clock::time_point quietUntil)
    : QDialog(owner), lines_(std::move(lines)), quietUntil_(quietUntil) {
    setObjectName("FindUpsWindow");
    setWindowTitle(Utf8(FinderTitle));
    setFont(DialogFont());
    setSizeGripEnabled(false);

    list_ = new QTreeWidget(this);
    list_->setObjectName("FinderList");
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setAllColumnsShowFocus(true);
    QStringList titles;
    for (const std::string& title : FinderColumnTitles()) {
        titles << Utf8(title);
    }
    list_->setHeaderLabels(titles);
    for (size_t i = 0; i < lines_.size(); ++i) {
        // The new item appends itself as a top-level row, so row i shows lines_[i]; the other
        // methods rely on this to turn a row into an index, and sorting the list would break it.
        new QTreeWidgetItem(list_);
        ShowLine(i);
    }
    bar_ = new QProgressBar(this);
    bar_->setRange(0, static_cast<int>(lines_.size()));
    bar_->setTextVisible(false);
    status_ = new QLabel(this);
    status_->setObjectName("FinderStatus");
    use_ = new QPushButton(Utf8(FinderUseText), this);
    use_->setDefault(true);
    cancel_ = new QPushButton(Utf8(FinderCancelText), this);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(status_, 1);
    buttons->addWidget(use_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addWidget(bar_);
    layout->addLayout(buttons);
    resize(620, 260);

    connect(use_, &QPushButton::clicked, this, [this] { Use(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { Use(); });
    connect(list_, &QTreeWidget::currentItemChanged, this, [this] { ShowState(); });

    bool anyToIdentify = false;
    for (const FoundLine& line : lines_) {
        anyToIdentify = anyToIdentify || NeedsIdentifying(line);
    }
    // Set before the thread starts, so that an early Cancel stops the identification instead of
    // closing the window. With nothing to identify no thread is made, and the first Cancel closes.
    running_ = anyToIdentify;
    ShowState();
    if (running_) {
        thread_ = std::thread([this, &environment] { Identify(environment); });
    }
}

FindUpsWindow::~FindUpsWindow() {
    // The request comes before the join so that the wait is not for all the remaining lines;
    // destroying a std::thread that is still joinable would end the program.
    cancel_flag_.Request();
    if (thread_.joinable()) {
        thread_.join();  // its queued results are dropped with this window
    }
}

void FindUpsWindow::Identify(DownloadEnvironment& environment) {
    // One line after the other: they share the program's trace, which one download writes at a time.
    for (size_t i = 0; i < lines_.size() && !cancel_flag_.Requested(); ++i) {
        if (!NeedsIdentifying(lines_[i])) {
            continue;
        }
        const LinkTarget target = lines_[i].Target;  // lines_ itself is the window thread's
        IdentifyAsk ask;
        {
            // The lock covers only the copy, not the identification below, which may take long.
            const std::lock_guard<std::mutex> lock(quietMutex_);
            ask.SerialPortQuietUntil = quietUntil_;
        }
        const UpsIdentity identity = IdentifyUps(target, environment, ProcessTrace(), &cancel_flag_, ask);
        {
            const std::lock_guard<std::mutex> lock(quietMutex_);
            // The later time wins, so a line with an earlier one cannot shorten a wait still due:
            // with 5 s left from one line and none from the next, 5 s remain. This comes before
            // the cancel check, so a line cut short still counts.
            quietUntil_ = std::max(quietUntil_, identity.SerialPortQuietUntil);
        }
        if (cancel_flag_.Requested()) {
            break;  // cut short: not a result
        }
        // The index and the result are captured by value, as the loop has moved on by the time the
        // window thread runs the call.
        QMetaObject::invokeMethod(
            this, [this, i, identity] { LineDone(i, identity); }, Qt::QueuedConnection);
    }
    // Posted after a cancelled loop too, since this call is what clears running_.
    QMetaObject::invokeMethod(
        this, [this] { IdentificationOver(); }, Qt::QueuedConnection);
}

std::chrono::steady_clock::time_point FindUpsWindow::SerialPortQuietUntil() {
    cancel_flag_.Request();
    if (thread_.joinable()) {
        thread_.join();
    }
    // Read without the mutex: after the join no other thread can write it.
    return quietUntil_;
}

void FindUpsWindow::LineDone(size_t index, const UpsIdentity& identity) {
    lines_[index].Done = true;
    lines_[index].Identity = identity;
    ShowLine(index);
    // The first line that may be picked becomes the current one, so Enter can use it at once; a
    // row already current is left alone.
    if (list_->currentItem() == nullptr && MayPick(lines_[index])) {
        list_->setCurrentItem(list_->topLevelItem(static_cast<int>(index)));
    }
    ShowState();
}

void FindUpsWindow::IdentificationOver() {
    if (thread_.joinable()) {
        // Not joinable when SerialPortQuietUntil has already joined the thread before this queued
        // call ran.
        thread_.join();  // its last act was to queue this call
    }
    running_ = false;
    ShowState();
}

void FindUpsWindow::ShowLine(size_t index) {
    QTreeWidgetItem* item = list_->topLevelItem(static_cast<int>(index));
    const std::vector<std::string> texts = FinderLineTexts(lines_[index]);
    for (int column = 0; column < FinderColumnCount; ++column) {
        item->setText(column, Utf8(texts[static_cast<size_t>(column)]));
    }
    // The last column is left out, as the header stretches it over the remaining width by default.
    for (int column = 0; column < FinderColumnCount - 1; ++column) {
        list_->resizeColumnToContents(column);
    }
}

void FindUpsWindow::ShowState() {
    int done = 0;
    for (const FoundLine& line : lines_) {
        done += line.Done ? 1 : 0;
    }
    bar_->setValue(done);
    status_->setText(Utf8(FinderStatusText(lines_, cancelled_)));
    // With no current item the index is -1, which has to be ruled out before lines_ is indexed.
    const int current = list_->indexOfTopLevelItem(list_->currentItem());
    use_->setEnabled(current >= 0 && MayPick(lines_[static_cast<size_t>(current)]));
}

void FindUpsWindow::Use() {
    const int current = list_->indexOfTopLevelItem(list_->currentItem());
    // Checked again here because a double click arrives whatever the state of the Use button.
    if (current < 0 || !MayPick(lines_[static_cast<size_t>(current)])) {
        return;
    }
    // Stored before accept(), as Picked() indexes lines_ with it once exec() has returned.
    picked_ = current;
    cancel_flag_.Request();
    accept();
}

void FindUpsWindow::reject() {
    // Escape or Cancel: a running identification is stopped first, the window stays with what was
    // found; once nothing runs, the window closes and the dialog stays as it was.
    if (running_ && !cancelled_) {
        // Makes the next call skip this branch, so a second Escape closes the window even if the
        // thread has not ended yet.
        cancelled_ = true;
        cancel_flag_.Request();
        ShowState();
        return;
    }
    QDialog::reject();
}

}  // namespace ondravel

namespace ondravel {

void FindUpsWindow::closeEvent(QCloseEvent* event) {
    // The window's close box: closed at once, whatever runs (it is stopped and waited for when the
    // window goes).
    cancelled_ = true;
    cancel_flag_.Request();
    // Calls the base version directly, because the override above would only stop a running
    // identification and leave the window open.
    QDialog::reject();
    event->accept();
}

}  // namespace ondravel
