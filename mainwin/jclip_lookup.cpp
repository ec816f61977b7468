// SPDX-License-Identifier: GPL-3.0-or-later
// JClip's Lookup menu commands over the lookup engine: Lookup phrase (also run by Auto
// lookup) and Add to word list.

#include <QAction>
#include <QEventLoop>
#include <QThread>
#include <memory>

#include "lookup/dialogs/manage_dict.h"
#include "lookup/dialogs/program_launcher.h"
#include "lookup/lookup_engine.h"
#include "lookup/word_list.h"
#include "mainwin/jclip.h"
#include "platform/qt/input_method.h"
#include "platform/qt/qt_services.h"
#include "platform/qt/qt_text.h"

namespace mojikoro::mainwin {

void JClip::LookupPhrase() {
    if (lookupRunning_ || !lookupCommand_) return;
    struct Running {
        bool& flag;
        explicit Running(bool& f) : flag(f) { flag = true; }
        ~Running() { flag = false; }
    } running(lookupRunning_);
    lookupCommand_();
}

void JClip::LookupWithEngine() {
    lookup::LookupSelection selection;
    selection.WordList = Wordlist->isChecked();
    for (int n = 1; n <= Extdict.kCount; ++n) {
        selection.Extdict[static_cast<std::size_t>(n - 1)] = Extdict[n]->isChecked();
    }
    // The search runs on its own thread over a copy of the lookup state, while this thread
    // goes on handling the window's events: a search through a huge file must not stop the
    // window from repainting or answering the window manager. LookupPhrase's guard refuses
    // a second lookup meanwhile, and the clipboard watch waits for this one to end.
    const lookup::LookupState before = lookup_;
    lookup::LookupState work = lookup_;
    const std::string text = Text1Text();
    const std::string listPath = state_.ProgramDir + lookup_.WordListName;
    lookup::LookupResult result;
    const std::unique_ptr<QThread> worker(
        QThread::create([&] { result = lookup::LookupPhrase(work, text, selection, listPath); }));
    QEventLoop loop;
    // Queued to this thread, so an early finish cannot quit the loop before it runs.
    connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    worker->start();
    loop.exec();
    // The loop also ends when the program quits; the search is waited for either way.
    worker->wait();
    lookup::AdoptLookup(lookup_, before, work);
    if (result.Text) ShowText(*result.Text);
    if (result.Caption) setWindowTitle(platform::qt::FromSjis(*result.Caption));
    if (result.Beep) services_.beeper.Beep();
}

void JClip::LookupPhraseCommand() {
    platform::qt::SetWaitPointer();
    LookupPhrase();
    ReassertTopmost();
    if (options_->AutoFepOff())
        platform::qt::SetInputMethod(services_.ime, platform::qt::ImeMode::Off);
    if (lookup_.HitCount == 0) {
        services_.beeper.Beep();
        platform::qt::SetDefaultPointer();
        return;
    }
    UpdateGrowState();
    platform::qt::SetDefaultPointer();
}

void JClip::AddToWordListCommand() {
    const lookup::AddToWordListResult result =
        lookup::AddToWordList(lookup_, state_.ProgramDir, Text1Text());
    if (result.outcome == lookup::AddToWordListResult::Outcome::Failed) {
        services_.messages.ShowMessage(result.message, platform::MessageIcon::Exclamation);
        return;
    }
    if (result.outcome != lookup::AddToWordListResult::Outcome::Added) return;
    setWindowTitle(platform::qt::FromSjis(lookup::kWordListUpdated));
    services_.beeper.Beep();
    ReassertTopmost();
}

lookup::DialogContext JClip::DictionaryContext() {
    if (!launcher_) launcher_ = std::make_unique<lookup::QtProgramLauncher>();
    return {lookup_,
            settings_,
            state_.ProgramDir,
            services_.messages,
            services_.beeper,
            *launcher_,
            [this] { ApplyLookupMenu(lookup::UpdateLookupMenu(lookup_)); },
            [this](int slot) { Extdict[slot]->setChecked(true); }};
}

void JClip::ManageDictionariesCommand() {
    lookup::RunManageDictionaries(manageDict_, DictionaryContext(), this);
}

}  // namespace mojikoro::mainwin
