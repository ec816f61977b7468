#include "mainwin/clipboard_watch.h"

#include <utility>

#include "mainwin/captions.h"
#include "mime/header.h"

namespace mojikoro::mainwin {

ShownArrival DecodeArrival(std::string_view clipText, bool addEscapes, bool decodeMailHeaders) {
    if (decodeMailHeaders) {
        mime::DecodedHeader header = mime::DecodeHeader(clipText, mime::TextForm::ShiftJis);
        if (header.decodedAny) return {std::string(kMailHeaderCaption), std::move(header.text)};
    }
    encoding::DisplayText shown = encoding::DecodeForDisplay(clipText, addEscapes);
    return {std::string(encoding::KindCaption(shown.kind)), std::move(shown.text)};
}

ClipboardWatch::ClipboardWatch(platform::ClipboardService& clipboard, MainState& state)
    : clipboard_(clipboard), state_(state) {}

void ClipboardWatch::ForgetLastClipText() {
    state_.LastClipText.clear();
    readPending_ = true;
}

std::optional<std::string> ClipboardWatch::TakeArrival(bool ignoreLarge) {
    // An unchanged clipboard holds the text compared last time, so the same-text test would
    // stop anyway; skipping the transfer keeps an idle tick free.
    const std::uint64_t changes = clipboard_.ChangeCount();
    if (!readPending_ && changes == seenChanges_) return std::nullopt;
    readPending_ = false;
    seenChanges_ = changes;

    platform::ClipboardText clip = clipboard_.GetText();
    if (clip.text == state_.LastClipText) return std::nullopt;
    if (clip.text.empty()) return std::nullopt;
    state_.LastClipText = clip.text;
    // A password manager's secret is taken, so it is not taken again, but goes nowhere.
    if (clip.secret) return std::nullopt;
    if (ignoreLarge && clip.text.size() > kLargeTextLimit) return std::nullopt;

    state_.ClipText = std::move(clip.text);
    ShownArrival shown =
        DecodeArrival(state_.ClipText, state_.AddEscapes, state_.DecodeMailHeaders);
    state_.ShownText = std::move(shown.text);
    return std::move(shown.caption);
}

}  // namespace mojikoro::mainwin
