#pragma once
// A download dialog as a fresh run of the program meets it: the common data folder is a new temporary
// folder, the settings record is all zero, and the message boxes are recorded. DialogFixture is the
// test classes' set-up around it.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <QRadioButton>
#include <memory>

#include "BoxRecorder.h"
#include "gui/TFormDownload.h"
#include "support/TempDir.h"

namespace ondravel {

class DialogHarness {
  public:
    DialogHarness();
    ~DialogHarness();

    // Creates and shows the dialog (a new run: the record starts all zero).
    TFormDownload* Open();
    // Closes the dialog with its close box and starts a new run.
    TFormDownload* CloseAndReopen();

    template <typename T>
    T* Get(const char* name) const {
        return dialog->findChild<T*>(name);
    }
    QComboBox* Combo(const char* name) const { return Get<QComboBox>(name); }
    QLineEdit* Edit(const char* name) const { return Get<QLineEdit>(name); }
    QRadioButton* Radio(const char* name) const { return Get<QRadioButton>(name); }
    QCheckBox* Check(const char* name) const { return Get<QCheckBox>(name); }
    QPushButton* Button(const char* name) const { return Get<QPushButton>(name); }

    // A user's click.
    void Click(QWidget* widget) const;
    // Advanced, then Network (which empties the port edit and disables it), then Advanced again so
    // that the port can be typed.
    void ChooseNetwork(const QString& address, const QString& port) const;
    // "OTHER PORT..." picked from the port list by its key, then `port` typed into its field.
    void ChooseOtherPort(const QString& port) const;
    // Makes the dialog the active window, as the window system does when the user clicks it; false when
    // it did not become active.
    bool Activate() const;

    std::string ConfigPath() const { return data.Path() + "/Tavimo/config.bin"; }
    std::string Config() const;  // the settings file's bytes

    TempDir data;
    BoxRecorder boxes;
    std::unique_ptr<TFormDownload> dialog;
};

// A test class whose every test meets a new harness with its dialog open (`h`), gone after the test. A
// class that needs more before each test declares its own init, which calls this one first.
class DialogFixture : public QObject {
    Q_OBJECT

  protected:
    std::unique_ptr<DialogHarness> h;

    // The object name of the widget with the focus ("none" when no widget has it).
    static QString Focus();

  protected slots:
    void init();
    void cleanup();
};

}  // namespace ondravel
