// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwin/clipboard_watch.h"

#include <algorithm>
#include <utility>

#include "encoding/cp932.h"
#include "mainwin/captions.h"
#include "mime/header.h"
#include "repair/reading.h"

namespace mojikoro::mainwin {

namespace {

bool BeyondAscii(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return (c & 0x80) != 0; });
}

// Unicode text with its JIS escapes decoded, if it has any.
std::string DecodeUnicodeText(std::string_view clipText, bool addEscapes) {
    const encoding::DisplayPlan plan = encoding::PlanDisplay(clipText, addEscapes);
    const std::string_view text = plan.Text(clipText);
    switch (plan.decoder) {
        case encoding::DisplayDecoder::Jis:
            return encoding::JisToShiftJis(text);
        case encoding::DisplayDecoder::OldJis:
            return encoding::OldJisToShiftJis(text);
        default:
            return std::string(text);
    }
}

}  // namespace

ShownArrival DecodeArrival(std::string_view clipText, bool addEscapes, bool decodeMailHeaders,
                           ArrivalForm form) {
    if (decodeMailHeaders) {
        if (const std::optional<mime::MessageParts> message = mime::SplitMessage(clipText)) {
            // A whole message: its header's words decoded, its body as any other text, and
            // the body's caption where it names a code.
            mime::DecodedHeader header =
                mime::DecodeHeader(message->header, mime::TextForm::ShiftJis);
            if (header.decodedAny) {
                ShownArrival body = DecodeArrival(message->body, addEscapes, false, form);
                if (body.caption == kDesignCaption) body.caption = kMailHeaderCaption;
                body.text = header.text.append(message->gap).append(body.text);
                return body;
            }
        } else if (mime::DecodedHeader header =
                       mime::DecodeHeader(clipText, mime::TextForm::ShiftJis);
                   header.decodedAny) {
            return {std::string(kMailHeaderCaption), std::move(header.text)};
        }
    }
    if (form == ArrivalForm::Unicode && BeyondAscii(clipText))
        return {std::string(kUtf8Caption), DecodeUnicodeText(clipText, addEscapes)};
    encoding::DisplayText shown =
        encoding::DecodeForDisplay(clipText, addEscapes, repair::CheckedKind);
    return {std::string(encoding::KindCaption(shown.kind)), std::move(shown.text)};
}

std::optional<repair::Repaired> RepairArrival(std::string_view crossing, std::string_view unicode,
                                              bool addEscapes) {
    const encoding::EncodingKind kind = addEscapes ? encoding::ClassifyWithEscapesAdded(crossing)
                                                   : encoding::ClassifyText(crossing);
    switch (kind) {
        case encoding::EncodingKind::OldJis:
        case encoding::EncodingKind::Jis:
        case encoding::EncodingKind::Multiple:
            return std::nullopt;
        case encoding::EncodingKind::Euc:
            // Bytes crossed as they are; Unicode text that looks like EUC is no EUC.
            if (unicode.empty()) return std::nullopt;
            [[fallthrough]];
        default:
            return repair::RepairMojibake(unicode);
    }
}

ClipboardWatch::ClipboardWatch(platform::ClipboardService& clipboard, MainState& state)
    : clipboard_(clipboard), state_(state) {}

// Both steps are needed: the flag gets past Pending on an unchanged clipboard, the emptied text
// past the same-text test.
void ClipboardWatch::ForgetLastClipText() {
    state_.LastClipText.clear();
    readPending_ = true;
}

void ClipboardWatch::ExpectOwnCopy(std::string_view text) { ownCopy_ = std::string(text); }

bool ClipboardWatch::Pending() const {
    return readPending_ || clipboard_.ChangeCount() != seenChanges_;
}

std::optional<ShownArrival> ClipboardWatch::TakeArrival(const WatchOptions& options) {
    // An unchanged clipboard holds the text compared last time, so the same-text test would
    // stop anyway.
    if (!Pending()) return std::nullopt;
    readPending_ = false;
    seenChanges_ = clipboard_.ChangeCount();
    ignoredCaption_ = {};
    const std::optional<std::string> ownCopy = std::exchange(ownCopy_, std::nullopt);

    platform::ClipboardText clip = clipboard_.GetText();
    if (options.ignoreLarge && clip.overLimit) {
        ignoredCaption_ = kLargeIgnoredCaption;
        return std::nullopt;
    }
    if (clip.text == state_.LastClipText) {
        // A secret, the window's own copy coming back or the desktop's echo of a copy is
        // nothing to tell.
        if (!clip.text.empty() && !clip.secret && !clip.mayBeEcho && clip.text != ownCopy)
            ignoredCaption_ = kSameTextCaption;
        return std::nullopt;
    }
    if (clip.text.empty()) return std::nullopt;
    state_.LastClipText = clip.text;
    // A password manager's secret is taken, so it is not taken again, but goes nowhere.
    if (clip.secret) return std::nullopt;
    if (options.ignoreLarge && clip.text.size() > kLargeTextLimit) {
        ignoredCaption_ = kLargeIgnoredCaption;
        return std::nullopt;
    }

    std::string clipText = std::move(clip.text);
    std::optional<repair::Repaired> repaired;
    if (options.repairMojibake) {
        repaired = RepairArrival(clipText, clip.unicode, options.addEscapes);
        if (repaired) clipText = encoding::Utf8ToCp932(repaired->text, encoding::Unheld::Carried);
    }
    const ArrivalForm form = clip.unicode.empty() ? ArrivalForm::Bytes : ArrivalForm::Unicode;
    ShownArrival shown =
        DecodeArrival(clipText, options.addEscapes, options.decodeMailHeaders, form);
    if (repaired) shown.caption = RepairedCaption(repaired->chain);
    return shown;
}

}  // namespace mojikoro::mainwin
