#include "mainwin/clipboard_watch.h"

#include <utility>

namespace mojikoro::mainwin {

ClipboardWatch::ClipboardWatch(platform::ClipboardService& clipboard, MainState& state)
    : clipboard_(clipboard), state_(state) {}

void ClipboardWatch::ForgetLastClipText() {
    state_.LastClipText.clear();
    readPending_ = true;
}

std::optional<encoding::EncodingKind> ClipboardWatch::TakeArrival(bool ignoreLarge) {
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
    encoding::DisplayText shown = encoding::DecodeForDisplay(state_.ClipText, state_.AddEscapes);
    state_.ShownText = std::move(shown.text);
    return shown.kind;
}

}  // namespace mojikoro::mainwin
