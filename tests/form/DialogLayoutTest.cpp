// The dialog's design as the views build it: every control placed once inside its parent, the tab
// order, the names the views find their widgets by.

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

#include "form/DialogLayout.h"
#include "form/DialogTexts.h"

namespace ondravel {

// The loop starts at 1 because number 0 is the dialog itself, which has no entry in
// DialogPlaces(). Its name is put into the set beforehand, so a control that shares the dialog's
// name fails too.
TEST(DialogLayoutTest, EveryControlHasOnePlaceInsideItsParent) {
    const std::vector<ControlPlace>& places = DialogPlaces();
    ASSERT_EQ(places.size(), static_cast<size_t>(ControlCount - 1));
    std::set<std::string> names = {ControlName(Control::Dialog)};
    for (int i = 1; i < ControlCount; ++i) {
        const Control control = ControlAt(i);
        SCOPED_TRACE(ControlName(control));
        const ControlPlace& place = PlaceOf(control);
        EXPECT_EQ(place.Which, control);
        // insert() reports false in .second when the name is already there, so two controls with
        // one name fail here, under the trace of the later one.
        EXPECT_TRUE(names.insert(ControlName(control)).second);
        // Parents come first and hold others.
        const ControlKind parentKind = KindOf(place.Parent);
        EXPECT_TRUE(parentKind == ControlKind::Dialog || parentKind == ControlKind::GroupBox ||
                    parentKind == ControlKind::Panel);
        // A parent's number is lower than its child's. Walking up the parents therefore ends at
        // the dialog and cannot loop, and code that builds the controls in number order finds the
        // parent already made.
        EXPECT_LT(static_cast<int>(place.Parent), i);
        const FormRect parent = PlaceOf(place.Parent).Place;
        EXPECT_GE(place.Place.Left, 0);
        EXPECT_GE(place.Place.Top, 0);
        // Places are relative to the parent, so the right edge is compared with the parent's width
        // and not with a position in the dialog. Touching the edge is allowed. GroupBoxFileName
        // reaches 8 + 476 = 484 of the dialog's 492.
        EXPECT_LE(place.Place.Left + place.Place.Width, parent.Width);
        EXPECT_LE(place.Place.Top + place.Place.Height, parent.Height);
        // A control without a caption has an empty string here and not a null pointer, as BtnEvent
        // does, so callers can build a std::string from it directly.
        EXPECT_NE(place.Caption, nullptr);
        const bool hasGlyph =
            KindOf(control) == ControlKind::Picture || KindOf(control) == ControlKind::ImageButton;
        // Comparing two booleans checks both directions: a picture or image button without a glyph
        // fails, and so does a glyph on another kind of control.
        EXPECT_EQ(place.Glyph != nullptr, hasGlyph);
    }
}

// DialogRect turns a place relative to the parent into one relative to the dialog by adding the
// offsets of the parents on the way up. Width and height are the control's own. A direct child
// such as BtnOk has just its own offset.
TEST(DialogLayoutTest, PlacesInTheDialogAddTheParents) {
    struct Case {
        Control control;
        FormRect rect;
    } cases[] = {
        {Control::GroupBoxFileName, {8, 8, 476, 57}},
        {Control::EditEvent, {105, 31, 368, 21}},
        {Control::CheckBoxMaxSpeed, {310, 111, 146, 17}},  // dialog < group < serial panel < speed panel
        {Control::LabelAdvice, {364, 186, 101, 57}},
        {Control::CheckBoxMemoryVorne, {146, 433, 177, 17}},
        {Control::BtnOk, {314, 475, 82, 25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ControlName(c.control));
        const FormRect rect = DialogRect(c.control);
        EXPECT_EQ(rect.Left, c.rect.Left);
        EXPECT_EQ(rect.Top, c.rect.Top);
        EXPECT_EQ(rect.Width, c.rect.Width);
        EXPECT_EQ(rect.Height, c.rect.Height);
    }
    EXPECT_EQ(DialogRect(Control::Dialog).Width, 492);
    EXPECT_EQ(DialogRect(Control::Dialog).Height, 504);
}

// The expected set is built by exclusion: a kind not named in the condition counts as input. A new
// kind that takes no input has to be added there, or its controls will be expected in the tab
// order.
TEST(DialogLayoutTest, TabOrderVisitsEveryInputControlOnce) {
    std::set<Control> inputs;
    for (int i = 1; i < ControlCount; ++i) {
        const ControlKind kind = KindOf(ControlAt(i));
        if (kind != ControlKind::GroupBox && kind != ControlKind::Panel && kind != ControlKind::Picture &&
            kind != ControlKind::Label) {
            inputs.insert(ControlAt(i));
        }
    }
    const std::vector<Control>& order = TabOrder();
    EXPECT_EQ(std::set<Control>(order.begin(), order.end()), inputs);
    // The set made from the order drops duplicates, so the comparison above would pass with a
    // control listed twice. The equal sizes rule that out.
    EXPECT_EQ(order.size(), inputs.size());
    EXPECT_EQ(order.front(), Control::ComboBoxSerial);
    EXPECT_EQ(order.back(), Control::BtnAdvanced);
}

TEST(DialogLayoutTest, OnlyOkIsTheDefaultButtonAndOnlyTheNameIsReadOnly) {
    for (int i = 1; i < ControlCount; ++i) {
        const Control control = ControlAt(i);
        SCOPED_TRACE(ControlName(control));
        const unsigned style = PlaceOf(control).Style;
        // The flag test and the identity test must agree for each control, so the flag missing
        // from Ok fails just as the flag set on a second button does.
        EXPECT_EQ((style & ControlStyle::DefaultButton) != 0, control == Control::BtnOk);
        EXPECT_EQ((style & ControlStyle::ReadOnly) != 0, control == Control::EditEvent);
    }
    EXPECT_EQ(std::string(DialogFontName), "Tahoma");
    EXPECT_EQ(std::string(FileDialogTitle), "Open Kazur History Event");
}

// The keyboard's way in: every control that takes input and shows a caption (or is named by a label)
// has an access key, none used twice, each marking a letter of the caption, which otherwise reads as
// it is; labels name the control they stand before; the radio buttons come in the two pairs. Ok and
// Cancel have none (Enter and Escape are theirs), and no key is a letter of a Windows port name
// ("COM12"), which Windows would take as the key when typed with the focus off the field.
TEST(DialogLayoutTest, AccessKeysMarkOneLetterOfEachCaptionAndNoneIsUsedTwice) {
    struct Case {
        Control control;
        const char* marked;
    };
    const std::vector<Case> cases = {
        {Control::RadioButtonSerial, "&Serial"},
        {Control::LabelPort, "&Port"},
        {Control::CheckBoxMaxSpeed, "Ma&ximum speed"},
        {Control::RadioButtonNetwork, "&Network"},
        {Control::LabelIpAddress, "&Ip Address "},
        {Control::LabelIpPort, "Po&rt"},
        {Control::RadioButtonKAZUR, "&KAZUR"},
        {Control::CheckBoxEvent, "Historical &event (.khe / .vhe)"},
        {Control::CheckBoxData, "Historical &data (.khd / .vhd)"},
        {Control::CheckBoxConfig, "Con&figuration data (.kcf / .vcd)"},
        {Control::RadioButtonVORNE, "&VORNE"},
        {Control::CheckBoxDataVorne, "&Historical data (.his)"},
        {Control::CheckBoxMemoryVorne, "In&ternal memory (.ram)"},
        {Control::BtnAdvanced, "&Advanced"},
        {Control::BtnOk, "Ok"},
        {Control::BtnCancel, "Cancel"},
        // No key: the group boxes, the advice, the edits and lists (named by their labels or none).
        {Control::GroupBoxFileName, " File name "},
        {Control::LabelAdvice, "This function requires Serial Network Tunneling on the Linkar"},
        {Control::EditPort, "34000"},
        {Control::BtnEvent, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ControlName(c.control));
        EXPECT_EQ(CaptionWithAccessKey(c.control), c.marked);
    }
    std::set<char> keys;
    for (int i = 1; i < ControlCount; ++i) {
        const Control control = ControlAt(i);
        SCOPED_TRACE(ControlName(control));
        const std::string marked = CaptionWithAccessKey(control);
        const size_t at = marked.find('&');
        std::string plain = marked;
        if (at != std::string::npos) {
            ASSERT_LT(at + 1, marked.size());
            EXPECT_TRUE(keys.insert(static_cast<char>(std::tolower(marked[at + 1]))).second) << marked;
            EXPECT_EQ(marked.find('&', at + 1), std::string::npos);
            plain.erase(at, 1);
            // A key is of use only on a control that takes input or names one.
            const ControlKind kind = KindOf(control);
            EXPECT_TRUE(kind != ControlKind::Label || BuddyOf(control) != Control::Dialog);
            EXPECT_TRUE(kind != ControlKind::GroupBox && kind != ControlKind::Picture &&
                        kind != ControlKind::Panel);
        }
        EXPECT_EQ(plain, PlaceOf(control).Caption);
    }
    EXPECT_EQ(keys.size(), 14u);
    for (char letter : {'c', 'o', 'm'}) {
        EXPECT_EQ(keys.count(letter), 0u) << letter;
    }
}

// Control::Dialog stands for "names nothing": LabelAdvice is a label that belongs to no field, and
// BtnOk is not a label at all.
TEST(DialogLayoutTest, LabelsNameTheControlAfterThemAndTheRadioButtonsComeInPairs) {
    EXPECT_EQ(BuddyOf(Control::LabelPort), Control::ComboBoxSerial);
    EXPECT_EQ(BuddyOf(Control::LabelIpAddress), Control::EditIpAddress);
    EXPECT_EQ(BuddyOf(Control::LabelIpPort), Control::EditPort);
    EXPECT_EQ(BuddyOf(Control::LabelAdvice), Control::Dialog);
    EXPECT_EQ(BuddyOf(Control::BtnOk), Control::Dialog);
    std::set<Control> radios;
    for (const auto& pair : RadioPairs()) {
        EXPECT_EQ(KindOf(pair.first), ControlKind::RadioButton);
        EXPECT_EQ(KindOf(pair.second), ControlKind::RadioButton);
        radios.insert(pair.first);
        radios.insert(pair.second);
    }
    std::set<Control> expected;
    for (int i = 1; i < ControlCount; ++i) {
        if (KindOf(ControlAt(i)) == ControlKind::RadioButton) {
            expected.insert(ControlAt(i));
        }
    }
    // Two pairs have four slots and the design has four radio buttons, so equal sets mean that no
    // radio button is left out or put in twice.
    EXPECT_EQ(radios, expected);
    EXPECT_EQ(RadioPairs().size(), 2u);
    // The order of the pairs matters to callers that use the index: the link comes first, the
    // device family second.
    EXPECT_EQ(RadioPairs()[0].first, Control::RadioButtonSerial);
    EXPECT_EQ(RadioPairs()[1].first, Control::RadioButtonKAZUR);
    // Only the other-port field offers the ports present.
    for (int i = 1; i < ControlCount; ++i) {
        EXPECT_EQ((PlaceOf(ControlAt(i)).Style & ControlStyle::OffersPorts) != 0,
                  ControlAt(i) == Control::EditOtherPort);
    }
}

}  // namespace ondravel
