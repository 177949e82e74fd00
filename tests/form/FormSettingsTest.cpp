// The form and "config.bin": what a run restores when the dialog opens and what closing stores, through
// the real file in a fresh common data folder.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "base/Folders.h"
#include "form/DialogTexts.h"
#include "form/FormSettings.h"
#include "support/TempDir.h"

namespace ondravel {

namespace {

std::string ConfigBytes(std::initializer_list<std::pair<int, std::string>> fields) {
    // 318 bytes is the full size of the settings file. Each field overwrites as many bytes as it
    // brings, so the length stays 318 as long as offset plus text length does not go past the end.
    std::string bytes(318, '\0');
    for (const auto& field : fields) {
        bytes.replace(static_cast<size_t>(field.first), field.second.size(), field.second);
    }
    return bytes;
}

std::string Field(const std::string& config, int offset, int width) {
    return config.substr(static_cast<size_t>(offset), static_cast<size_t>(width));
}

// Fills a text with zero bytes to the width of its field, as the file stores it. The text must not
// be longer than the width, because the unsigned subtraction would wrap to a huge count.
std::string Padded(const std::string& text, int width) {
    return text + std::string(static_cast<size_t>(width) - text.size(), '\0');
}

class FormSettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The variable has to be set before the folders are initialised, since the common data
        // folder is taken from it. The last argument, 1, replaces a value left by an earlier test.
        setenv("ONDRAVEL_COMMON_DATA", data_.Path().c_str(), 1);
        InitProgramFolder();
        InitCommonDataFolder();
        // Settings is one record for the whole process. Clearing it before and after a test keeps
        // stored values from reaching the next one.
        Settings = {};
    }
    void TearDown() override { Settings = {}; }

    // A new run of the program: the process's record starts all zero.
    static FormState Open() {
        // Without this the values of the form just closed would still be in memory, and a test
        // could pass although nothing had been written to the file.
        Settings = {};
        return OpenDownloadForm();
    }
    static FormState CloseAndReopen(const FormState& form) {
        CloseDownloadForm(form);
        return Open();
    }
    std::string ConfigPath() const { return data_.Path() + "/Tavimo/config.bin"; }
    std::string Config() const { return ReadFile(ConfigPath()); }
    void PlaceConfig(const std::string& bytes) const {
        // The result is ignored because the folder may already exist. Either way the file can be
        // written next.
        mkdir((data_.Path() + "/Tavimo").c_str(), 0777);
        WriteFile(ConfigPath(), bytes);
    }
    // Advanced, then Network (which empties the port edit and disables it), then Advanced again so
    // that the port can be typed.
    static void ChooseNetwork(FormState& form, const std::string& address, const std::string& port) {
        BtnAdvancedClick(form);
        ClickRadio(form, Control::RadioButtonNetwork);
        PutText(form, Control::EditIpAddress, address);
        // The switch to Network has just set the port to 34000 and disabled its edit. Advanced
        // enables it without touching the link, and the typed port then replaces the default.
        BtnAdvancedClick(form);
        PutText(form, Control::EditPort, port);
    }

    // googletest builds a new fixture object for each test, so each one gets its own folder and
    // starts without a config.bin.
    TempDir data_;
};

}  // namespace

TEST_F(FormSettingsTest, FirstRunHasTheDefaultNameInTheCommonFolder) {
    const FormState form = Open();
    EXPECT_EQ(TextOf(form, Control::EditEvent), data_.Path() + "/Tavimo/(SN)_[date]_[time]");
    EXPECT_EQ(SelectionOf(form, Control::ComboBoxSerial), 0);
    EXPECT_EQ(SelectionOf(form, Control::ComboBoxBaudrate), 0);
    EXPECT_FALSE(FileExists(ConfigPath()));  // opening writes nothing
}

TEST_F(FormSettingsTest, StoredPortAndSpeedAreSelected) {
    PlaceConfig(ConfigBytes({{0, "\x02"}, {1, "\x01"}}));
    const FormState form = Open();
    EXPECT_EQ(SelectionOf(form, Control::ComboBoxSerial), 2);
    EXPECT_EQ(SelectionOf(form, Control::ComboBoxBaudrate), 1);
    EXPECT_FALSE(IsShown(form, Control::EditOtherPort));
}

TEST_F(FormSettingsTest, AShortSettingsFileIsIgnored) {
    // One byte short of 318. The two stored selections are intact in it, yet both lists come up at
    // 0, so a short file is dropped as a whole and not read as far as it goes.
    PlaceConfig(ConfigBytes({{0, "\x02"}, {1, "\x01"}}).substr(0, 317));
    const FormState form = Open();
    EXPECT_EQ(SelectionOf(form, Control::ComboBoxSerial), 0);
    EXPECT_EQ(SelectionOf(form, Control::ComboBoxBaudrate), 0);
}

TEST_F(FormSettingsTest, OtherPortComesBackShownAndFilled) {
    FormState form = Open();
    ComboBoxSerialChange(form, OtherPortIndex);  // the user picks "OTHER PORT..."
    PutText(form, Control::EditOtherPort, "/dev/ttyUSB0");
    form = CloseAndReopen(form);

    const std::string config = Config();
    ASSERT_EQ(config.size(), 318u);
    // The cast to uint8_t comes first because char may be signed: a stored 255 would otherwise
    // read as -1.
    EXPECT_EQ(int(uint8_t(config[0])), 8);
    // The other port is the last field: 302 + 16 = 318, the end of the file.
    EXPECT_EQ(Field(config, 302, 16), Padded("/dev/ttyUSB0", 16));
    EXPECT_EQ(SelectionOf(form, Control::ComboBoxSerial), 8);
    EXPECT_TRUE(IsShown(form, Control::EditOtherPort));
    EXPECT_EQ(TextOf(form, Control::EditOtherPort), "/dev/ttyUSB0");

    // Another port stores no other-port text.
    ComboBoxSerialChange(form, 0);
    EXPECT_FALSE(IsShown(form, Control::EditOtherPort));
    form = CloseAndReopen(form);
    EXPECT_EQ(Field(Config(), 302, 16), std::string(16, '\0'));
}

TEST_F(FormSettingsTest, NetworkCloseStoresNoSelectionAndKeepsTheAddress) {
    FormState form = Open();
    ChooseNetwork(form, "10.1.2.3", "34000");
    form = CloseAndReopen(form);
    const std::string config = Config();
    // Network mode has no selection in either list, and -1 cut to one byte is 255. Reading 255
    // back gives no selection again, so the next run opens with both lists blank.
    EXPECT_EQ(int(uint8_t(config[0])), 255);
    EXPECT_EQ(int(uint8_t(config[1])), 255);
    EXPECT_EQ(Field(config, 8, 32), Padded("10.1.2.3", 32));
    EXPECT_EQ(Field(config, 40, 12), Padded("34000", 12));
    // The two low bits hold the choices: bit 0 is set for the serial link and bit 1 for the KAZUR
    // family. Network with KAZUR gives 2, serial with KAZUR 3, and network with VORNE 0.
    EXPECT_EQ(int(uint8_t(config[7])) & 3, 2);  // network link, KAZUR family

    // The stored link is not restored: the dialog opens in serial mode, which empties the address
    // edit. The address waits in the record until Network is chosen.
    EXPECT_TRUE(IsChecked(form, Control::RadioButtonSerial));
    EXPECT_EQ(SelectionOf(form, Control::ComboBoxSerial), -1);
    EXPECT_EQ(SelectionOf(form, Control::ComboBoxBaudrate), -1);
    EXPECT_EQ(TextOf(form, Control::EditIpAddress), "");
    BtnAdvancedClick(form);
    ClickRadio(form, Control::RadioButtonNetwork);
    EXPECT_EQ(TextOf(form, Control::EditIpAddress), "10.1.2.3");
}

TEST_F(FormSettingsTest, SerialCloseStoresAnEmptyAddress) {
    PlaceConfig(ConfigBytes({{8, "10.9.9.9"}}));
    const FormState form = Open();
    // Opening in serial mode has already emptied the edit that closing reads. One open and close
    // without a switch to Network is therefore enough to erase a stored address.
    CloseAndReopen(form);
    EXPECT_EQ(Field(Config(), 8, 32), std::string(32, '\0'));
}

TEST_F(FormSettingsTest, AFullWidthAddressComesBackWhole) {
    // The text fills its field from 8 to 39, leaving no room for a zero byte, and the port begins
    // at 40. Reading has to stop at the width, or the port's digits would be joined to the
    // address.
    const std::string address = "1234567890.1234567890.1234567890";  // 32 characters
    FormState form = Open();
    ChooseNetwork(form, address, "34000");
    form = CloseAndReopen(form);
    EXPECT_EQ(Field(Config(), 8, 32), address);
    BtnAdvancedClick(form);
    ClickRadio(form, Control::RadioButtonNetwork);
    EXPECT_EQ(TextOf(form, Control::EditIpAddress), address);
}

TEST_F(FormSettingsTest, CloseStoresTicksNameAndKeepsOtherFlagBits) {
    PlaceConfig(ConfigBytes({{7, "\xFC"}}));
    FormState form = Open();
    PutChecked(form, Control::CheckBoxData, false);  // unticked by the user
    form = CloseAndReopen(form);
    const std::string config = Config();
    // Bytes 2 to 4 are the KAZUR ticks, with the unticked Data at 2, and bytes 5 and 6 the VORNE
    // ones. Byte 7 was 0xFC; serial and KAZUR set the two low bits and the six others stay, which
    // gives 0xFF. The length 6 is given because the literal contains zero bytes.
    EXPECT_EQ(Field(config, 2, 6), std::string("\x00\x01\x01\x00\x00\xFF", 6));
    EXPECT_EQ(Field(config, 52, 250), Padded(data_.Path() + "/Tavimo/(SN)_[date]_[time]", 250));
}

TEST_F(FormSettingsTest, VorneNetworkCloseStoresItsTicksAndBits) {
    FormState form = Open();
    ChooseNetwork(form, "10.1.2.3", "4001");
    // This family switch comes after the port was typed, so the port goes back to its default. It
    // also rewrites the name and ticks both VORNE boxes, which is why the memory box is unticked
    // afterwards.
    ClickRadio(form, Control::RadioButtonVORNE);
    PutChecked(form, Control::CheckBoxMemoryVorne, false);
    EXPECT_EQ(CloseDownloadForm(form), 1);
    const std::string config = Config();
    // Byte 5 is the historical data tick, and byte 6 the memory tick that was taken out. Byte 7 is
    // 0 because neither the serial nor the KAZUR bit is set.
    EXPECT_EQ(Field(config, 2, 6), std::string("\x00\x00\x00\x01\x00\x00", 6));
    EXPECT_EQ(Field(config, 40, 12), Padded("34000", 12));  // the switch put the default port back
    EXPECT_EQ(Field(config, 52, 250), Padded(data_.Path() + "/Tavimo/(QTV)_[date]_[time]", 250));
}

}  // namespace ondravel
