#pragma once
// The main window: the user picks the output name, the link to the UPS, the protocol family and the
// kinds of records, and presses Ok. The download runs on a worker thread while the dialog waits,
// locked; the dialog then closes, which ends the program. Closing stores the link choices.

#include <QDialog>
#include <memory>

#include "app/DownloadContext.h"
#include "gui/DownloadWorker.h"

namespace Ui {
class TFormDownload;
}
class QRadioButton;
class QtDownloadUi;

class TFormDownload : public QDialog {
    Q_OBJECT

  public:
    static constexpr int ModalResultOk = 1;
    static constexpr int ModalResultCancel = 2;

    explicit TFormDownload(QWidget* owner = nullptr);
    ~TFormDownload() override;

    // The enabling rules of the link mode and the family.
    void UpdateControlStates();

    // True from the start of a download until it has ended.
    bool IsDownloading() const;

    // The procedure Ok runs: the network choice is tested first, then the family.
    static DownloadProcedure ChooseProcedure(bool network, bool kazur);

  signals:
    // The dialog has closed (after the settings were stored).
    void Closed();
    // A download has ended, before the dialog closes (or stays open after a refused input).
    void DownloadEnded(DownloadOutcome outcome);

  protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

  private:
    void ConnectHandlers();
    void RestoreSettings();
    void FillSettings();
    void SetRadio(QRadioButton* button, bool checked);
    void SetLocked(bool locked);
    DownloadChoices ReadChoices() const;

    void BtnEventClick();
    void RadioButtonSerialClick();
    void RadioButtonNetworkClick();
    void RadioButtonKAZURClick();
    void RadioButtonVORNEClick();
    void ComboBoxSerialChange(int index);
    void CheckBoxMaxSpeedClick();
    void BtnAdvancedClick();
    void BtnOkClick();
    void BtnCancelClick();
    void FormActivate();
    void FormClose();
    void DownloadFinished(DownloadOutcome outcome, bool threw, const QString& failure);

    std::unique_ptr<Ui::TFormDownload> form_;
    std::unique_ptr<DownloadContext> context_;
    std::unique_ptr<QtDownloadUi> downloadUi_;
    std::unique_ptr<DownloadWorker> worker_;  // after what it uses: destroyed (and joined) first
    char baseName_[BaseNameSize] = {};
    bool networkRun_ = false;  // the running (or last) download goes over the network
};

// The main dialog while the program runs, null otherwise.
extern TFormDownload* FormDownload;
