// SPDX-License-Identifier: GPL-3.0-or-later
// JClip's Edit menu: copying the window's text as JIS, as EUC or as it is, restoring a
// history entry, clearing for English or Japanese input; and the clicks in Text1.

#include <QAction>

#include "encoding/cp932.h"
#include "mainwin/jclip.h"
#include "mainwin/soft_breaks.h"
#include "mime/header.h"
#include "platform/message_texts.h"
#include "platform/qt/input_method.h"

namespace mojikoro::mainwin {
namespace {

// The header the value is meant for, as the first line's share of the 76 characters.
constexpr std::string_view kMailHeaderName = "Subject: ";

}  // namespace

void JClip::CopyOut(std::string_view text, platform::ClipboardCharset charset) {
    PutClipboardText(text, charset);
    services_.beeper.Beep();
    ReassertTopmost();
}

void JClip::TellWhatWasWritten(std::string_view commandMessage,
                               const encoding::EncodeReport& report, bool jis) {
    std::string told = encoding::LostText(report, jis);
    if (!told.empty()) told += "; written as \"?\"";
    if (const std::string rewritten = encoding::RewrittenText(report, jis); !rewritten.empty())
        told += (told.empty() ? "" : "; ") + rewritten;
    if (told.empty()) return;
    services_.messages.ShowMessage({commandMessage, {encoding::Utf8ToCp932(told)}},
                                   platform::MessageIcon::Information);
}

// From the characters the window shows (what CP932 lacks included), as a mail reader reads
// them back.
void JClip::CopyEncoded(bool jis) {
    const std::string utf8 =
        encoding::Cp932ToUtf8(TextBoxText(*Text1, SoftBreaks::Marked), encoding::Unheld::Carried);
    std::string encoded;
    encoding::EncodeReport report;
    (jis ? encoding::Utf8ToJisPieces : encoding::Utf8ToEucPieces)(
        utf8,
        [&encoded](std::string_view piece) {
            encoded += piece;
            return true;
        },
        &report, {});
    CopyOut(encoded,
            jis ? platform::ClipboardCharset::Iso2022Jp : platform::ClipboardCharset::EucJp);
    TellWhatWasWritten(jis ? platform::text::kCopiedAsJis : platform::text::kCopiedAsEuc, report,
                       jis);
}

void JClip::CopyAsJis() { CopyEncoded(true); }

void JClip::CopyAsEuc() { CopyEncoded(false); }

void JClip::CopyAsMailHeader() {
    const mime::EncodedHeader header = mime::EncodeHeader(
        encoding::Cp932ToUtf8(Text1Text(), encoding::Unheld::Carried), mime::WordCharset::Iso2022Jp,
        kMailHeaderName.size(), mime::LackedCharacter::Question);
    if (!header.error.empty()) {
        services_.messages.ShowMessage(
            {platform::text::kCopiedAsMailHeader, {encoding::Utf8ToCp932(header.error)}},
            platform::MessageIcon::Exclamation);
        return;
    }
    CopyOut(header.text, platform::ClipboardCharset::None);
    TellWhatWasWritten(platform::text::kCopiedAsMailHeader, header.report, true);
}

void JClip::CopyWindow() { CopyOut(Text1Text(), platform::ClipboardCharset::None); }

void JClip::RestoreHistoryEntry(int n) {
    const std::string& entry = state_.History.Entry(n);
    ShowText(services_.keys.ShiftDown() ? Text1Text() + entry : entry);
    ShowDesignCaption();
    grow_.TextRestored(*Frame(), options_->AutoGrow());
    MirrorGrowState();
}

void JClip::InputCommand() {
    ShowText("");
    ShowDesignCaption();
    if (ClrtextJ->isVisible())
        platform::qt::SetInputMethod(services_.ime, platform::qt::ImeMode::Off);
    grow_.WindowCleared(*Frame());
    MirrorGrowState();
}

void JClip::NyuuryokuCommand() {
    // A topmost window can cover the input method's own windows while Japanese is typed.
    if (Ontop->isChecked()) MakeNotTopmost();
    ShowText("");
    SetText1SystemFont();
    ShowDesignCaption();
    platform::qt::SetInputMethod(services_.ime, platform::qt::ImeMode::On);
    grow_.WindowCleared(*Frame());
    MirrorGrowState();
}

void JClip::Text1Click() {
    if (services_.keys.ShiftDown()) {
        // The whole text looked up from, not only the phrase of its first line.
        ShowText(lookup_.LookedUpText);
        ShowDesignCaption();
    }
    SetText1SystemFont();
}

void JClip::Text1DblClick() {
    if (Ontop->isChecked()) MakeNotTopmost();
    ShowText("");
    ShowDesignCaption();
    grow_.WindowCleared(*Frame());
    MirrorGrowState();
}

}  // namespace mojikoro::mainwin
