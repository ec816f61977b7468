// SPDX-License-Identifier: GPL-3.0-or-later
#include "options/frm_options.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDBusConnection>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "hotkeylib/hotkey_message.h"
#include "options/option_values.h"
#include "platform/basic_text.h"
#include "platform/message_texts.h"
#include "platform/qt/form_layout.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/translation.h"

namespace mojikoro::options {
namespace {

namespace ini = platform::ini;
using platform::qt::FromSjis;
using platform::qt::ToSjis;

// The KeyPress filter of a text box: typed characters that the box does not keep are
// dropped, and typing stops at the box's length (text set by the program may be longer).
// Keys without a printable character (Tab, Enter, arrows, Ctrl+C) pass untouched.
class KeyPressFilter final : public QObject {
  public:
    KeyPressFilter(QLineEdit* box, bool (*kept)(char32_t), int maxLength, bool upperCase)
        : QObject(box), box_(box), kept_(kept), maxLength_(maxLength), upperCase_(upperCase) {
        box->installEventFilter(this);
        box->setAttribute(Qt::WA_InputMethodEnabled, false);
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const QString typed = static_cast<QKeyEvent*>(event)->text();
        if (typed.isEmpty()) return false;
        const char32_t c = typed.toUcs4().value(0);
        if (c == 8) return false;  // backspace before any other test
        if (c < 0x20 || c == 0x7f) return false;
        if (!kept_(c)) return true;
        if (box_->text().size() - box_->selectedText().size() >= maxLength_) return true;
        if (upperCase_ && c >= U'a' && c <= U'z') {
            box_->insert(QString(QChar(static_cast<char16_t>(c - U'a' + U'A'))));
            return true;
        }
        return false;
    }

  private:
    QLineEdit* box_;
    bool (*kept_)(char32_t);
    int maxLength_;
    bool upperCase_;
};

}  // namespace

frmOptions::frmOptions(OptionsContext context, QWidget* parent)
    : QDialog(parent, platform::qt::kFixedDialogFlags), context_(std::move(context)) {
    setObjectName("frmOptions");
    setWindowTitle("Other Options");
    setModal(false);
    createControls();
    platform::qt::TranslateForm(*this);
}

void frmOptions::createControls() {
    auto place = [](QWidget* w, const char* name, int left, int top, int width, int height) {
        w->setObjectName(name);
        platform::qt::PlaceTwips(w, left, top, width, height);
    };
    platform::qt::FixSizeTwips(this, 4365, 3765);

    // Created in the order of the tab key.
    chkFEPoff = new QCheckBox("Turn FEP off after lookup", this);
    place(chkFEPoff, "chkFEPoff", 240, 120, 3615, 375);
    chkAutogrow = new QCheckBox("Autogrow", this);
    place(chkAutogrow, "chkAutogrow", 240, 600, 3015, 495);
    Label1 = new QLabel("Dictionary threshold (kB):", this);
    place(Label1, "Label1", 240, 1800, 2625, 240);
    txtDictsize = new QLineEdit(this);
    place(txtDictsize, "txtDictsize", 3120, 1800, 1095, 330);
    cmdOK = new QPushButton("&OK", this);
    place(cmdOK, "cmdOK", 1560, 3000, 1215, 615);
    cmdOK->setDefault(true);
    chkHotkeys = new QCheckBox("Set systemwide hotkey:   Ctrl-", this);
    place(chkHotkeys, "chkHotkeys", 240, 1200, 3495, 375);
    Label2 = new QLabel("Maximum hits returned:", this);
    place(Label2, "Label2", 240, 2400, 2370, 240);
    txtMaxhits = new QLineEdit(this);
    place(txtMaxhits, "txtMaxhits", 3120, 2400, 735, 330);
    txtHotkey = new QLineEdit("N", this);
    place(txtHotkey, "txtHotkey", 3720, 1245, 420, 330);
    txtHotkey->setEnabled(false);
    txtHotkey->raise();  // it overlaps the end of chkHotkeys, to read "Ctrl-N"

    QWidget::setTabOrder(chkFEPoff, chkAutogrow);
    QWidget::setTabOrder(chkAutogrow, txtDictsize);  // labels take no focus
    QWidget::setTabOrder(txtDictsize, cmdOK);
    QWidget::setTabOrder(cmdOK, chkHotkeys);
    QWidget::setTabOrder(chkHotkeys, txtMaxhits);
    QWidget::setTabOrder(txtMaxhits, txtHotkey);

    new KeyPressFilter(txtDictsize, KeptInNumberBox, 7, false);
    new KeyPressFilter(txtMaxhits, KeptInNumberBox, 3, false);
    new KeyPressFilter(txtHotkey, KeptInHotkeyBox, 1, true);  // the upper-case style

    connect(cmdOK, &QPushButton::clicked, this, &frmOptions::ClickOK);
    // toggled, not clicked: setting the value from code enables the letter box as well.
    connect(chkHotkeys, &QCheckBox::toggled, this, &frmOptions::ClickHotkeys);
}

void frmOptions::Load() {
    platform::qt::CentreOnParent(this);
    if (context_.portalPress && PortalHotkey::WaylandSession()) {
        portal_ = std::make_unique<PortalHotkey>(QDBusConnection::sessionBus(), [this] {
            context_.portalPress(
                hotkeylib::HotkeyCharacter(HotkeyCodeFor(ToSjis(txtHotkey->text()))));
        });
    }
    if (!context_.clrtextJVisible) chkFEPoff->setEnabled(false);
    ShowStoredNumbers();
    LoadOptions();
    RegisterHotkey();
}

bool frmOptions::AutoFepOff() const { return chkFEPoff->isChecked(); }
bool frmOptions::AutoGrow() const { return chkAutogrow->isChecked(); }

void frmOptions::SetHotkeyText(const QString& text) {
    // The letter box shows upper case, like its typed letters.
    QString upper = text;
    for (QChar& ch : upper)
        if (ch >= u'a' && ch <= u'z') ch = QChar(ch.unicode() - u'a' + u'A');
    txtHotkey->setText(upper);
}

void frmOptions::LoadOptions() {
    platform::SettingsAccess& s = context_.settings;
    s.SelectSettingsSection(ini::kPreferences, IniPath());
    const std::string fepOff = ini::Read(s, ini::kAutoFepOff);
    if (chkFEPoff->isEnabled()) chkFEPoff->setChecked(ini::OnOnlyIfTrue(fepOff));
    chkAutogrow->setChecked(ini::OnOnlyIfTrue(ini::Read(s, ini::kAutoGrow)));
    const std::string hotkey = ini::Read(s, ini::kSystemwideHotkey);
    // An empty value names no key: the same as "None".
    if (hotkey == ini::kNoHotkey || hotkey.empty()) {
        chkHotkeys->setChecked(false);
    } else {
        chkHotkeys->setChecked(true);
        SetHotkeyText(FromSjis(hotkey));
    }
    ClickHotkeys();
}

void frmOptions::SaveOptions() {
    platform::SettingsAccess& s = context_.settings;
    s.SelectSettingsSection(ini::kDictionaries, IniPath());
    ini::Write(s, ini::kDictionarySizeThreshold, platform::Str(context_.lookup.DictThreshold));
    ini::Write(s, ini::kMaximumHits, std::to_string(context_.lookup.MaxHits));
    s.SelectSettingsSection(ini::kPreferences, IniPath());
    if (chkFEPoff->isEnabled())
        ini::Write(s, ini::kAutoFepOff, ini::BoolText(chkFEPoff->isChecked()));
    ini::Write(s, ini::kAutoGrow, ini::BoolText(chkAutogrow->isChecked()));
    ini::Write(s, ini::kSystemwideHotkey,
               chkHotkeys->isChecked() ? ToSjis(txtHotkey->text()) : std::string(ini::kNoHotkey));
}

void frmOptions::RegisterHotkey() {
    if (!chkHotkeys->isChecked()) {
        // Turned off: Ctrl+letter goes back to the other programs now, not at the end.
        ReleaseHotkeyAtShutdown();
        return;
    }
    const std::string letter = ToSjis(txtHotkey->text());
    const std::int16_t key = HotkeyCodeFor(letter);
    if (key == 0) {
        // Only a hand-edited file gets here (typing keeps letters and digits only).
        context_.messages.ShowMessage({platform::text::kHotkeyNotALetter, {letter}},
                                      platform::MessageIcon::Exclamation);
        return;
    }
    if (portal_) portal_->Bind(static_cast<char>(key));
    const std::optional<std::int16_t> result =
        context_.hotkeys.SetHotkeys(key, context_.text1Window());
    if (!result) return;  // the library could not be loaded; that has been reported
    registeredInRun_ = true;
    if (*result == 0) {
        const std::string combination = std::string("Ctrl+") + static_cast<char>(key);
        context_.messages.ShowMessage({platform::text::kHotkeyNotSet, {combination}},
                                      platform::MessageIcon::Exclamation);
    }
}

void frmOptions::ReleaseHotkeyAtShutdown() {
    if (portal_) portal_->Release();
    if (registeredInRun_) context_.hotkeys.SetHotkeys(0, 0);
    registeredInRun_ = false;
}

void frmOptions::ClickOK() {
    lookup::LookupState& l = context_.lookup;
    const std::string dictText = ToSjis(txtDictsize->text());
    const std::string hitsText = ToSjis(txtMaxhits->text());
    l.DictThreshold = DictThresholdFromText(dictText);
    l.MaxHits = MaxHitsFromText(hitsText);
    // A value cut to its limit is shown as it is kept.
    if (l.DictThreshold != platform::Val(dictText))
        txtDictsize->setText(QString::number(l.DictThreshold));
    if (l.MaxHits != platform::Val(hitsText)) txtMaxhits->setText(QString::number(l.MaxHits));
    // The box set with no letter means no hotkey.
    if (chkHotkeys->isChecked() && txtHotkey->text().isEmpty()) chkHotkeys->setChecked(false);
    SaveOptions();
    RegisterHotkey();
    hide();
}

void frmOptions::ClickHotkeys() { txtHotkey->setEnabled(chkHotkeys->isChecked()); }

void frmOptions::reject() {
    ShowStoredNumbers();
    LoadOptions();
    QDialog::reject();
}

void frmOptions::ShowStoredNumbers() {
    txtDictsize->setText(QString::number(context_.lookup.DictThreshold));
    txtMaxhits->setText(QString::number(context_.lookup.MaxHits));
}

}  // namespace mojikoro::options
