// SPDX-License-Identifier: GPL-3.0-or-later
// JClip's clipboard watch: the tick, the history menu and putting text on the clipboard.

#include <QAction>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTimer>

#include "lookup/lookup_engine.h"
#include "mainwin/captions.h"
#include "mainwin/jclip.h"
#include "platform/qt/qt_text.h"

namespace mojikoro::mainwin {

void JClip::CheckClipboard() {
    // A tick while a lookup runs leaves the clipboard unread; the first tick after the
    // lookup takes whatever arrived meanwhile.
    if (lookupRunning_) return;
    const std::optional<ShownArrival> shown = watch_.TakeArrival(WatchOptions{
        .ignoreLarge = Ignorelarge->isChecked(),
        .addEscapes = ESCadd->isChecked(),
        .decodeMailHeaders = Mailheaders->isChecked(),
        .repairMojibake = Repairmojibake->isChecked(),
    });
    if (!shown) {
        // A copy not taken says so, rather than leaving the window as if it had missed it.
        // The same text only once the window no longer shows what it brought: until then
        // nothing looks missed, and a clipboard manager's or the other watch's repeat of the
        // copy says nothing.
        const std::string_view ignored = watch_.IgnoredCaption();
        if (!ignored.empty() &&
            (ignored != kSameTextCaption || Text1->document()->revision() != arrivalRevision_))
            ShowCaption(ignored);
        return;
    }
    ShowCaption(shown->caption);
    ShowText(shown->text);
    if (Autolookup->isChecked() && !lookup::HoldsLineBreak(shown->text)) LookupPhrase();
    AddToHistory(shown->text);
    grow_.TextArrived(*Frame(), options_->AutoGrow());
    MirrorGrowState();
    arrivalRevision_ = Text1->document()->revision();
}

void JClip::AddToHistory(std::string_view text) {
    if (!state_.History.Add(text)) return;
    for (int n = 1; n <= History::kSize; ++n) {
        Rt[n]->setText(platform::qt::FromSjis(NumberedItemCaption(n, state_.History.Entry(n))));
    }
}

void JClip::PutClipboardText(std::string_view text, platform::ClipboardCharset charset) {
    watch_.ExpectOwnCopy(text);
    services_.clipboard.PutText(text, charset);
}

void JClip::RetakeClipboardText() {
    watch_.ForgetLastClipText();
    WakeWatch();
}

void JClip::WakeWatch() {
    if (!watchEnabled_ || ended_ || Timer1->isActive()) return;
    Timer1->start();
    CheckClipboard();
}

void JClip::Timer1Tick() {
    CheckClipboard();
    // A tick skipped during a lookup leaves its change for the tick after the lookup.
    if (!lookupRunning_ && !watch_.Pending()) Timer1->stop();
}

}  // namespace mojikoro::mainwin
