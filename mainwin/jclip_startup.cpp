// SPDX-License-Identifier: GPL-3.0-or-later
// JClip's start-up, its preferences in the settings file, and the end of the program.

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QTimer>

#include "lookup/dict_slots.h"
#include "lookup/word_list.h"
#include "mainwin/jclip.h"
#include "mainwin/settings_file.h"
#include "platform/atomic_file.h"
#include "platform/qt/qt_services.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/translation.h"

namespace mojikoro::mainwin {

std::string JClip::IniPath() const { return platform::ini::SettingsPath(state_.ProgramDir); }

void JClip::Load() {
    // ProgramDir was resolved before the window was made (--dir, portable, XDG).
    if (!platform::FileExists(IniPath())) WriteDefaultSettings(IniPath());
    if (!platform::FileExists(state_.ProgramDir +
                              std::string(platform::ini::kDefaultWordListName))) {
        CreateDefaultWordList();
    }
    PlaceHelpMenuRight();
    LoadStoredStrings();
    Preferences prefs = ReadPreferencesSection(settings_, IniPath());
    ReadDictionariesSection(settings_, IniPath(), state_.ProgramDir, lookup_, prefs,
                            [this](const platform::Message& message) {
                                services_.messages.ShowMessage(message,
                                                               platform::MessageIcon::Exclamation);
                            });
    ApplyPreferences(prefs);
    savedMarks_ = CurrentPreferences();
    LoadDictionarySlots();
    // Start-up's one yield: pending events run once before the hidden windows are loaded.
    QCoreApplication::processEvents();
    LoadHelpWindow();
    LoadOptionsDialog();
    ShowAutostartState();
    // Ticks begin only now, with every check mark and slot in place.
    watchEnabled_ = true;
    Timer1->start();
}

void JClip::ApplyPreferences(const Preferences& prefs) {
    ESCadd->setChecked(prefs.AddEscapes);
    Mailheaders->setChecked(prefs.DecodeMailHeaders);
    Repairmojibake->setChecked(prefs.RepairMojibake);
    Watchselection->setChecked(prefs.WatchSelection);
    japaneseHelpChosen_ = prefs.JapaneseHelp.has_value();
    JHelp->setChecked(prefs.JapaneseHelp.value_or(platform::qt::LocaleIsJapanese()));
    ToggleJapaneseHelp(JHelp->isChecked());
    SetOuterHeightTwips(prefs.HeightTwips);
    SetOuterWidthTwips(prefs.WidthTwips);
    CornerCommand(prefs.Corner);
    Ontop->setChecked(prefs.OnTop);
    if (prefs.OnTop) MakeTopmost();
    Wordlist->setChecked(prefs.WordList);
    for (int n = 1; n <= Extdict.kCount; ++n) {
        Extdict[n]->setChecked(prefs.Dictionaries[static_cast<std::size_t>(n - 1)]);
    }
    Autolookup->setChecked(prefs.AutoLookup);
}

Preferences JClip::CurrentPreferences() const {
    Preferences prefs;
    prefs.HeightTwips = outerTwips_.height;
    prefs.WidthTwips = outerTwips_.width;
    prefs.AddEscapes = ESCadd->isChecked();
    prefs.DecodeMailHeaders = Mailheaders->isChecked();
    prefs.RepairMojibake = Repairmojibake->isChecked();
    prefs.WatchSelection = Watchselection->isChecked();
    if (japaneseHelpChosen_) prefs.JapaneseHelp = JHelp->isChecked();
    prefs.OnTop = Ontop->isChecked();
    prefs.AutoLookup = Autolookup->isChecked();
    prefs.WordList = Wordlist->isChecked();
    for (int n = 1; n <= Extdict.kCount; ++n) {
        prefs.Dictionaries[static_cast<std::size_t>(n - 1)] = Extdict[n]->isChecked();
    }
    // The last checked corner counts; none checked writes the empty text.
    prefs.Corner = 0;
    for (int n = 1; n <= Windpost.kCount; ++n) {
        if (Windpost[n]->isChecked()) prefs.Corner = n;
    }
    return prefs;
}

void JClip::SaveCheckMarks() {
    const Preferences now = CurrentPreferences();
    WriteChangedCheckMarks(settings_, IniPath(), savedMarks_, now);
    savedMarks_ = now;
}

void JClip::SavePreferences() {
    options_->ReleaseHotkey();
    WritePreferences(settings_, IniPath(), CurrentPreferences(), lookup_.WordListName);
    SaveStoredStrings();
}

// Restores a minimized window before the preferences are saved, then quits the normal way.
void JClip::Unload() {
    if (ended_) return;
    if (isMinimized()) showNormal();
    QuitCommand();
}

void JClip::QuitCommand() {
    // Keeps a repeated quit from saving a second time.
    if (ended_) return;
    SavePreferences();
    EndProgram();
}

void JClip::EndProgram() {
    // Set before the windows are closed, so that an Unload or QuitCommand arriving meanwhile
    // returns at once. Nothing is saved here; QuitCommand does that first.
    ended_ = true;
    Timer1->stop();
    QApplication::closeAllWindows();
    QCoreApplication::quit();
}

// ---- calls into the parts built on top of the main window -----------------------------

void JClip::CreateDefaultWordList() { lookup::CreateDefaultWordList(state_.ProgramDir); }

// The context carries a callback that rebuilds the Lookup menu through ApplyLookupMenu.
void JClip::LoadDictionarySlots() { lookup::ReloadDictionarySlots(DictionaryContext()); }

void JClip::ApplyLookupMenu(const lookup::LookupMenu& menu) {
    Wordlist->setText(platform::qt::TranslatedMessage(menu.wordlistCaption));
    for (int n = 1; n <= Extdict.kCount; ++n) {
        const lookup::LookupMenuItem& item = menu.extdict[static_cast<std::size_t>(n - 1)];
        Extdict[n]->setVisible(item.visible);
        if (item.visible) Extdict[n]->setText(platform::qt::FromSjis(item.caption));
    }
}

}  // namespace mojikoro::mainwin
