#include "gui/DialogControls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <string>
#include <vector>

#include "form/DialogLayout.h"
#include "form/DialogTexts.h"
#include "gui/PortCompleter.h"
#include "gui/WindowLook.h"

namespace ondravel {

namespace {

bool HasStyle(const ControlPlace& place, unsigned style) {
    return (place.Style & style) != 0;
}

// The caption as the control shows it: with its access key, or as it stands for a label that names no
// control (a label's access key needs a buddy to go to).
QString CaptionOf(const ControlPlace& place) {
    if (KindOf(place.Which) == ControlKind::Label && BuddyOf(place.Which) == Control::Dialog) {
        return QString::fromUtf8(place.Caption);
    }
    return QString::fromStdString(CaptionWithAccessKey(place.Which));
}

QFrame* CreatePanel(QWidget* parent) {
    auto* panel = new QFrame(parent);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    return panel;
}

QLabel* CreatePicture(const ControlPlace& place, QWidget* parent) {
    auto* picture = new QLabel(parent);
    picture->setPixmap(DialogPicture(place.Glyph));
    return picture;
}

QLabel* CreateLabel(const ControlPlace& place, QWidget* parent) {
    auto* label = new QLabel(CaptionOf(place), parent);
    if (HasStyle(place, ControlStyle::CentredWrapped)) {
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label->setWordWrap(true);
    }
    return label;
}

// A field that cannot be typed into is drawn on the window's face, as Windows draws one, so that it
// does not look like a field to type in. It still takes the focus, so that its text can be selected
// and copied.
void ShowAsReadOnly(QLineEdit* edit) {
    QPalette palette = edit->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, palette.color(group, QPalette::Window));
    }
    edit->setPalette(palette);
}

QLineEdit* CreateEdit(const ControlPlace& place, QWidget* parent) {
    auto* edit = new QLineEdit(QString::fromUtf8(place.Caption), parent);
    if (HasStyle(place, ControlStyle::ReadOnly)) {
        edit->setReadOnly(true);
        ShowAsReadOnly(edit);
    }
    if (HasStyle(place, ControlStyle::OffersPorts)) {
        AttachPortCompleter(edit);
    }
    return edit;
}

QComboBox* CreateDropDownList(const ControlPlace& place, QWidget* parent) {
    auto* list = new QComboBox(parent);
    const std::vector<std::string>& items =
        place.Which == Control::ComboBoxSerial ? SerialPortItems() : BaudrateItems();
    for (const std::string& item : items) {
        list->addItem(QString::fromStdString(item));
    }
    return list;
}

QPushButton* CreateImageButton(const ControlPlace& place, QWidget* parent) {
    auto* button = new QPushButton(CaptionOf(place), parent);
    if (place.Glyph != nullptr) {
        button->setIcon(DialogIcon(place.Glyph));
    }
    if (HasStyle(place, ControlStyle::DefaultButton)) {
        button->setDefault(true);
    }
    return button;
}

QWidget* CreateWidget(const ControlPlace& place, QWidget* parent) {
    switch (KindOf(place.Which)) {
        case ControlKind::GroupBox:
            return new QGroupBox(CaptionOf(place), parent);
        case ControlKind::Panel:
            return CreatePanel(parent);
        case ControlKind::Picture:
            return CreatePicture(place, parent);
        case ControlKind::Label:
            return CreateLabel(place, parent);
        case ControlKind::Edit:
            return CreateEdit(place, parent);
        case ControlKind::DropDownList:
            return CreateDropDownList(place, parent);
        case ControlKind::CheckBox:
            return new QCheckBox(CaptionOf(place), parent);
        case ControlKind::RadioButton:
            return new QRadioButton(CaptionOf(place), parent);
        case ControlKind::ImageButton:
            return CreateImageButton(place, parent);
        case ControlKind::Dialog:
        case ControlKind::ProgressBar:
            break;
    }
    return new QWidget(parent);  // not reached: neither is a control of the dialog's design
}

// A label's access key moves the focus to the control it names; a label sized to its text is as large
// as its text in the dialog font, at the design's place.
void FinishLabels(const DialogControls& controls) {
    for (const ControlPlace& place : DialogPlaces()) {
        auto* label = qobject_cast<QLabel*>(controls[static_cast<size_t>(place.Which)]);
        if (label == nullptr) {
            continue;
        }
        if (BuddyOf(place.Which) != Control::Dialog) {
            label->setBuddy(controls[static_cast<size_t>(BuddyOf(place.Which))]);
        }
        if (HasStyle(place, ControlStyle::SizedToText)) {
            label->adjustSize();
        }
    }
}

// Each radio pair one exclusive group (its two buttons sit in different panels): the arrow keys move
// between the two buttons and select, setting one clears the other, and Tab reaches the pair at its set
// button (the view keeps the other out of the Tab chain).
void GroupRadioPairs(const DialogControls& controls, QWidget* dialog) {
    for (const auto& pair : RadioPairs()) {
        auto* group = new QButtonGroup(dialog);
        for (Control radio : {pair.first, pair.second}) {
            group->addButton(static_cast<QRadioButton*>(controls[static_cast<size_t>(radio)]));
        }
    }
}

void OrderTabs(const DialogControls& controls) {
    const std::vector<Control>& order = TabOrder();
    for (size_t i = 1; i < order.size(); ++i) {
        QWidget::setTabOrder(controls[static_cast<size_t>(order[i - 1])],
                             controls[static_cast<size_t>(order[i])]);
    }
}

}  // namespace

DialogControls BuildDialogControls(QWidget* dialog) {
    DialogControls controls = {};
    controls[static_cast<size_t>(Control::Dialog)] = dialog;
    dialog->setObjectName(ControlName(Control::Dialog));
    // Parents come before their children in the design; later siblings are drawn over earlier ones.
    for (const ControlPlace& place : DialogPlaces()) {
        QWidget* widget = CreateWidget(place, controls[static_cast<size_t>(place.Parent)]);
        widget->setObjectName(ControlName(place.Which));
        widget->setGeometry(place.Place.Left, place.Place.Top, place.Place.Width, place.Place.Height);
        controls[static_cast<size_t>(place.Which)] = widget;
    }
    FinishLabels(controls);
    GroupRadioPairs(controls, dialog);
    OrderTabs(controls);
    return controls;
}

}  // namespace ondravel
