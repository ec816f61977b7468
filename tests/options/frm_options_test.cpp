// SPDX-License-Identifier: GPL-3.0-or-later
#include "options/frm_options.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "tests/doubles/fake_services.h"

namespace mojikoro::options {
namespace {

// The dialog gets this window through a callback, and each registration must carry it. A release
// carries key 0 and window 0 instead.
constexpr std::uint32_t kText1Window = 0x3a00007;

class FakeHotkeys final : public HotkeyLibrary {
  public:
    // The call is recorded before the preset answer is returned, so failed attempts count in the
    // list too.
    std::optional<std::int16_t> SetHotkeys(std::int16_t key, std::uint32_t window) override {
        calls.push_back({key, window});
        return result;
    }
    struct Call {
        std::int16_t key;
        std::uint32_t window;
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls;
    // Under -1 the tests expect no message, so it stands for success. 0 means the registration
    // failed, and an empty optional that the library could not be loaded. A test that wants a
    // failure must set this before Loaded().
    std::optional<std::int16_t> result = -1;
};

class FrmOptionsTest : public ::testing::Test {
  protected:
    std::string Dir() const { return dir.path().toStdString() + "/"; }
    std::string Ini() const { return Dir() + "MOJIKORO.INI"; }
    // The text goes in without a final line end, which is added here. Binary mode keeps the CR LF
    // pairs exactly as written, and ReadIni compares them the same way.
    void WriteIni(const std::string& preferences) {
        std::ofstream(Ini(), std::ios::binary)
            << "[Preferences]\r\n"
            << preferences << "\r\n[Dictionaries]\r\n"
            << "Dictionary size threshold=200\r\nMaximum hits=50\r\n";
    }
    std::string ReadIni() const {
        std::ifstream in(Ini(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Call it after WriteIni and after changing any fake, since Load() reads the file and may
    // register a key at once. A second call would replace the dialog.
    frmOptions& Loaded(bool clrtextJVisible = true) {
        form = std::make_unique<frmOptions>(OptionsContext{Dir(), settings, lookup,
                                                           [] { return kText1Window; },
                                                           clrtextJVisible, hotkeys, messages});
        form->Load();
        return *form;
    }

    QTemporaryDir dir;
    platform::SettingsAccess settings;
    lookup::LookupState lookup;
    FakeHotkeys hotkeys;
    testing::FakeMessages messages;
    // Declared last, so it is destroyed first, while the settings, lookup state and fakes it was
    // built with still exist.
    std::unique_ptr<frmOptions> form;
};

using Call = FakeHotkeys::Call;

TEST_F(FrmOptionsTest, FirstStartWithoutSettingsFile) {
    frmOptions& f = Loaded();
    EXPECT_EQ(f.objectName(), "frmOptions");
    EXPECT_EQ(f.windowTitle(), "Other Options");
    EXPECT_FALSE(f.isVisible());
    EXPECT_FALSE(f.chkFEPoff->isChecked());
    EXPECT_FALSE(f.chkAutogrow->isChecked());
    EXPECT_FALSE(f.chkHotkeys->isChecked());
    // The letter N is offered even though the hotkey is off and its box disabled, so ticking the
    // check box gives a usable key.
    EXPECT_EQ(f.txtHotkey->text(), "N");
    EXPECT_FALSE(f.txtHotkey->isEnabled());
    EXPECT_EQ(f.txtDictsize->text(), "200");
    EXPECT_EQ(f.txtMaxhits->text(), "50");
    EXPECT_TRUE(hotkeys.calls.empty());
    f.ReleaseHotkeyAtShutdown();
    EXPECT_TRUE(hotkeys.calls.empty()) << "the library must not be loaded for a release";
}

TEST_F(FrmOptionsTest, StoredLowerCaseLetterRegistersItsUpperCaseCode) {
    WriteIni("AutoFEPoff=True\r\nAutoGrow=True\r\nSystemwide hotkey=q");
    frmOptions& f = Loaded();
    EXPECT_TRUE(f.chkFEPoff->isChecked());
    EXPECT_TRUE(f.chkAutogrow->isChecked());
    EXPECT_TRUE(f.chkHotkeys->isChecked());
    EXPECT_TRUE(f.txtHotkey->isEnabled());
    EXPECT_EQ(f.txtHotkey->text(), "Q");  // the letter box shows upper case
    // The file holds "q", but the code is that of the capital: 0x51 is "Q".
    EXPECT_EQ(hotkeys.calls, (std::vector<Call>{{0x51, kText1Window}}));
    f.ReleaseHotkeyAtShutdown();
    EXPECT_EQ(hotkeys.calls.back(), (Call{0, 0}));
}

// Only the exact spelling "None", which OK writes, turns the hotkey off. Any other case is
// ordinary text whose first letter counts: "none" gives N, 0x4E, while the box shows the whole
// word.
TEST_F(FrmOptionsTest, StoredNoneInOtherCaseIsALetterN) {
    WriteIni("Systemwide hotkey=none");
    frmOptions& f = Loaded();
    EXPECT_TRUE(f.chkHotkeys->isChecked());
    EXPECT_EQ(f.txtHotkey->text(), "NONE");
    EXPECT_EQ(hotkeys.calls, (std::vector<Call>{{0x4E, kText1Window}}));
}

TEST_F(FrmOptionsTest, OkStoresTheThresholdWithItsBlankAndHides) {
    frmOptions& f = Loaded();
    // Load() leaves the dialog hidden, so without this the later check that OK hides it would
    // prove nothing.
    f.show();
    f.txtDictsize->setText("1000");
    f.txtMaxhits->setText("");
    f.chkAutogrow->setChecked(true);
    QTest::mouseClick(f.cmdOK, Qt::LeftButton);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(lookup.DictThreshold, 1000);
    EXPECT_EQ(lookup.MaxHits, 0);  // an empty box stores 0
    const std::string ini = ReadIni();
    // The blank stands after the equals sign of the threshold alone and not of the hit count; the
    // search text spells out both lines to hold that difference.
    EXPECT_NE(ini.find("[Dictionaries]\r\nDictionary size threshold= 1000\r\nMaximum hits=0\r\n"),
              std::string::npos)
        << ini;
    EXPECT_NE(ini.find("AutoFEPoff=False\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("AutoGrow=True\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("Systemwide hotkey=None\r\n"), std::string::npos) << ini;
    EXPECT_TRUE(hotkeys.calls.empty());
}

TEST_F(FrmOptionsTest, OkTwiceRegistersTheSameKeyEachTime) {
    WriteIni("Systemwide hotkey=N");
    frmOptions& f = Loaded();
    QTest::mouseClick(f.cmdOK, Qt::LeftButton);
    QTest::mouseClick(f.cmdOK, Qt::LeftButton);
    // Three calls: one from Load() and one from each OK. Registering a key that is already held
    // must not lead to a message.
    EXPECT_EQ(hotkeys.calls, (std::vector<Call>(3, Call{0x4E, kText1Window})));
    EXPECT_TRUE(messages.shown.empty());
}

// The call count follows what is held. Load() registers (1), OK with the box cleared releases (2),
// and the second OK and the shutdown add nothing. Turning the box on again registers (3), and the
// next shutdown releases (4).
TEST_F(FrmOptionsTest, HotkeyClearedAtOkIsReleasedAtOnceAndOnlyOnce) {
    WriteIni("Systemwide hotkey=N");
    frmOptions& f = Loaded();
    f.chkHotkeys->setChecked(false);
    EXPECT_FALSE(f.txtHotkey->isEnabled());
    EXPECT_EQ(hotkeys.calls.size(), 1u);  // the box alone changes nothing before OK
    QTest::mouseClick(f.cmdOK, Qt::LeftButton);
    EXPECT_EQ(hotkeys.calls, (std::vector<Call>{{0x4E, kText1Window}, {0, 0}}));
    EXPECT_NE(ReadIni().find("Systemwide hotkey=None\r\n"), std::string::npos);
    QTest::mouseClick(f.cmdOK, Qt::LeftButton);
    f.ReleaseHotkeyAtShutdown();
    EXPECT_EQ(hotkeys.calls.size(), 2u) << "nothing is held any more";
    // Turned on again, it is released at the end as before.
    f.chkHotkeys->setChecked(true);
    QTest::mouseClick(f.cmdOK, Qt::LeftButton);
    f.ReleaseHotkeyAtShutdown();
    EXPECT_EQ(hotkeys.calls.back(), (Call{0, 0}));
    EXPECT_EQ(hotkeys.calls.size(), 4u);
}

TEST_F(FrmOptionsTest, EmptyLetterMeansNoHotkey) {
    WriteIni("Systemwide hotkey=");
    frmOptions& f = Loaded();
    EXPECT_FALSE(f.chkHotkeys->isChecked());
    EXPECT_TRUE(hotkeys.calls.empty());

    f.chkHotkeys->setChecked(true);
    f.txtHotkey->clear();
    QTest::mouseClick(f.cmdOK, Qt::LeftButton);
    // OK unticks the box when the letter is empty, so the dialog agrees with the "None" it has
    // just stored.
    EXPECT_FALSE(f.chkHotkeys->isChecked());
    EXPECT_TRUE(hotkeys.calls.empty()) << "key 0 must never be registered";
    EXPECT_NE(ReadIni().find("Systemwide hotkey=None\r\n"), std::string::npos);
    EXPECT_TRUE(messages.shown.empty());
}

// Unlike an empty letter, which quietly means no hotkey, a wrong character leads to one message
// that quotes it.
TEST_F(FrmOptionsTest, StoredCharacterThatIsNoLetterIsReportedNotRegistered) {
    WriteIni("Systemwide hotkey=%");
    Loaded();
    EXPECT_TRUE(hotkeys.calls.empty());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].text.find("\"%\" is not a letter or a digit"), std::string::npos);
}

TEST_F(FrmOptionsTest, FailedRegistrationIsReportedInPlainWords) {
    WriteIni("Systemwide hotkey=N");
    hotkeys.result = 0;
    Loaded();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].text.find("Ctrl+N could not be set"), std::string::npos)
        << messages.shown[0].text;
    EXPECT_EQ(messages.shown[0].icon, platform::MessageIcon::Exclamation);
}

TEST_F(FrmOptionsTest, LibraryThatCannotBeLoadedIsNotReleasedAtShutdown) {
    WriteIni("Systemwide hotkey=N");
    hotkeys.result = std::nullopt;
    frmOptions& f = Loaded();
    f.ReleaseHotkeyAtShutdown();
    // The one call is the attempt made by Load(). Nothing was registered, so the shutdown must not
    // try the library again.
    EXPECT_EQ(hotkeys.calls.size(), 1u);
}

TEST_F(FrmOptionsTest, LimitsOfHandEditedNumbersAndOfTheBox) {
    // The boxes are filled from the lookup state, not from the file, so setting it here is enough.
    lookup.DictThreshold = 2097151;  // what start-up keeps of a larger value in the file
    lookup.MaxHits = 32767;
    frmOptions& f = Loaded();
    // Typing stops at three digits, as TypingIsFiltered shows, but that limit cannot be a
    // QLineEdit maximum length, which would also cut this text to "327".
    EXPECT_EQ(f.txtMaxhits->text(), "32767") << "a longer value set by the program is kept";
    f.txtDictsize->setText("9999999");
    QTest::mouseClick(f.cmdOK, Qt::LeftButton);
    EXPECT_EQ(lookup.DictThreshold, 2097151);
    EXPECT_EQ(lookup.MaxHits, 32767);
    // The limited number goes back into the box as well, so box, lookup state and file agree after
    // OK.
    EXPECT_EQ(f.txtDictsize->text(), "2097151");
    EXPECT_NE(ReadIni().find("Dictionary size threshold= 2097151\r\nMaximum hits=32767\r\n"),
              std::string::npos);
}

TEST_F(FrmOptionsTest, FepBoxDisabledWhenNyuuryokuIsHidden) {
    WriteIni("AutoFEPoff=True");
    frmOptions& f = Loaded(false);
    EXPECT_FALSE(f.chkFEPoff->isEnabled());
    // The box is shown unticked although the file says True. OK therefore must not write its
    // state, or the stored choice would be lost.
    EXPECT_FALSE(f.chkFEPoff->isChecked());
    QTest::mouseClick(f.cmdOK, Qt::LeftButton);
    EXPECT_NE(ReadIni().find("AutoFEPoff=True\r\n"), std::string::npos) << "key left unchanged";
}

TEST_F(FrmOptionsTest, CheckBoxesCountBeforeOk) {
    frmOptions& f = Loaded();
    f.chkAutogrow->setChecked(true);
    f.chkFEPoff->setChecked(true);
    EXPECT_TRUE(f.AutoGrow());
    EXPECT_TRUE(f.AutoFepOff());
    EXPECT_FALSE(f.chkHotkeys->isChecked());
}

TEST_F(FrmOptionsTest, TabOrderAndTheDefaultButton) {
    frmOptions& f = Loaded();
    const std::vector<QWidget*> order = {f.chkFEPoff,  f.chkAutogrow, f.txtDictsize, f.cmdOK,
                                         f.chkHotkeys, f.txtMaxhits,  f.txtHotkey};
    // Labels and other widgets without Tab focus are skipped. The focus chain is a ring that holds
    // the boxes, so the loop ends. It looks at the focus policy and not at the enabled state, so
    // the letter box, disabled here, still counts.
    auto nextTabStop = [](QWidget* w) {
        do w = w->nextInFocusChain();
        while (!(w->focusPolicy() & Qt::TabFocus));
        return w;
    };
    for (std::size_t i = 0; i + 1 < order.size(); ++i)
        EXPECT_EQ(nextTabStop(order[i]), order[i + 1]) << order[i]->objectName().toStdString();
    EXPECT_TRUE(f.cmdOK->isDefault());
}

// Esc and the close button hide the dialog without storing: every box shows again what OK
// stored, and the file and the lookup numbers are as they were.
TEST_F(FrmOptionsTest, EscAndCloseHideWithoutApplying) {
    WriteIni("AutoGrow=True\r\nSystemwide hotkey=N");
    frmOptions& f = Loaded();
    const std::string ini = ReadIni();
    // The second round runs on the same dialog, so it also depends on the first having restored
    // everything.
    for (const bool byEsc : {true, false}) {
        f.show();
        f.chkAutogrow->setChecked(false);
        f.chkHotkeys->setChecked(false);
        f.txtMaxhits->setText(QStringLiteral("7"));
        if (byEsc) {
            QTest::keyClick(&f, Qt::Key_Escape);
        } else {
            f.close();
        }
        EXPECT_FALSE(f.isVisible()) << byEsc;
        EXPECT_TRUE(f.chkAutogrow->isChecked()) << byEsc;
        EXPECT_TRUE(f.chkHotkeys->isChecked()) << byEsc;
        EXPECT_TRUE(f.txtHotkey->isEnabled()) << byEsc;
        EXPECT_EQ(f.txtMaxhits->text(), QStringLiteral("50")) << byEsc;
        EXPECT_EQ(lookup.MaxHits, 50);
        EXPECT_EQ(ReadIni(), ini);
        EXPECT_EQ(hotkeys.calls.size(), 1u) << "the hotkey is neither released nor set again";
    }
}

// Each character as a typed key, whatever key would type it.
void Type(QWidget* box, const QString& text) {
    for (QChar c : text) {
        // The filter has to work from the text of the event, since the key code says nothing.
        // sendEvent delivers at once, so the box can be read right after.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(box, &press);
    }
}

TEST_F(FrmOptionsTest, TypingIsFiltered) {
    frmOptions& f = Loaded();
    f.show();
    f.txtDictsize->clear();
    // The ten digits among these characters are 1234567890; the first seven are kept and the rest
    // refused.
    Type(f.txtDictsize, "1a2-3.4567890");
    EXPECT_EQ(f.txtDictsize->text(), "1234567");  // digits only, at most 7
    // Backspace arrives as a key press too, so a filter that let only digits through would block
    // it.
    QTest::keyClick(f.txtDictsize, Qt::Key_Backspace);
    EXPECT_EQ(f.txtDictsize->text(), "123456");
    f.txtMaxhits->clear();
    Type(f.txtMaxhits, "x98765");
    EXPECT_EQ(f.txtMaxhits->text(), "987");
    // Needed first, because Qt gives no key presses to a disabled box.
    f.chkHotkeys->setChecked(true);
    f.txtHotkey->clear();
    // The text is "%", é, あ and q. The middle two are letters in Unicode, so only the ASCII
    // letters may pass, and q is turned into its capital.
    Type(f.txtHotkey, QString::fromUtf8("%\xc3\xa9\xe3\x81\x82q"));
    EXPECT_EQ(f.txtHotkey->text(), "Q");
    Type(f.txtHotkey, "z");
    EXPECT_EQ(f.txtHotkey->text(), "Q");  // one character
}

}  // namespace
}  // namespace mojikoro::options
