// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The clipboard watch of the main window without the window: which tick takes a new text,
// and what that text becomes for display. Qt-free; the form shows what it returns.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "encoding/encoding.h"
#include "mainwin/main_state.h"
#include "platform/services.h"
#include "repair/repair.h"

namespace mojikoro::mainwin {

// With Ignore large strings on, texts longer than this many bytes are taken but not handled.
inline constexpr std::size_t kLargeTextLimit = 5000;

// What a new clipboard text is shown as, and the caption that names it.
struct ShownArrival {
    std::string caption;
    std::string text;
};

// Where a clipboard text came from: bytes (a charset target, or bytes that are not UTF-8),
// or Unicode text (well-formed UTF-8, which crossed into Shift_JIS).
enum class ArrivalForm { Bytes, Unicode };

// A text holding MIME encoded words is a mail header: with decodeMailHeaders it is shown with
// its words decoded, and no other step is taken (escape repair would break words in Q, and
// the words themselves say what they are). A whole message (mime::SplitMessage) has only its
// header's words decoded, and its body decoded as below, under the body's caption when that
// names a code (else kMailHeaderCaption). Unicode text beyond ASCII is shown as the
// characters it holds, captioned kUtf8Caption: only JIS escapes in it are decoded (after Add
// ESCs' repair when addEscapes), never EUC, which its crossing bytes may look like. Every
// other text is shown as encoding::DecodeForDisplay makes it, its kind checked against its
// bytes (repair::CheckedKind: Shift_JIS half-width katakana are not taken for EUC).
ShownArrival DecodeArrival(std::string_view clipText, bool addEscapes, bool decodeMailHeaders,
                           ArrivalForm form = ArrivalForm::Bytes);

// With Repair mojibake on, what an arriving text becomes before it crosses into Shift_JIS:
// its Unicode form unicode (UTF-8) repaired, or nothing. Raw EUC and JIS reach the program
// through the lossless bridge, where EUC looks exactly like EUC read as Shift_JIS, so a text
// whose crossing bytes classify as JIS, old JIS, EUC or Multiple (after Add ESCs' repair when
// addEscapes) is left to the decoding of the window as it always was; Unicode text is left
// alone only for JIS escapes.
std::optional<repair::Repaired> RepairArrival(std::string_view crossing, std::string_view unicode,
                                              bool addEscapes);

// The check marks of the Options menu that decide what a tick takes and what it becomes.
struct WatchOptions {
    bool ignoreLarge = false;       // Ignorelarge
    bool addEscapes = false;        // ESCadd
    bool decodeMailHeaders = true;  // Mailheaders
    bool repairMojibake = true;     // Repairmojibake
};

class ClipboardWatch final {
  public:
    ClipboardWatch(platform::ClipboardService& clipboard, MainState& state);

    // The steps of a tick up to the display: reads the clipboard (only when it changed since
    // the last read, or when a re-take was asked for), skips the same text, an empty or
    // secret text and, with ignoreLarge, a large one (IgnoredCaption says which); otherwise returns
    // the text to show and its caption: the clipboard text repaired by RepairArrival under
    // repairMojibake (then captioned RepairedCaption), decoded by DecodeArrival.
    std::optional<ShownArrival> TakeArrival(const WatchOptions& options);

    // Empties LastClipText, so that the next tick takes the current clipboard text again.
    void ForgetLastClipText();

    // The caption that says why the clipboard read by the last TakeArrival was not taken
    // (kLargeIgnoredCaption, kSameTextCaption), or empty: taken, nothing read, or a text
    // that needs no word (empty, secret).
    std::string_view IgnoredCaption() const { return ignoredCaption_; }

    // The window is about to put these bytes on the clipboard: when they come back equal to
    // the text taken last, that is no copy of the user's to speak of.
    void ExpectOwnCopy(std::string_view text);

    // Whether the next tick has anything to look at: a change of the clipboard not read yet,
    // or a re-take asked for. While nothing is pending, no tick needs to run.
    bool Pending() const;

  private:
    platform::ClipboardService& clipboard_;
    MainState& state_;
    bool readPending_ = true;  // the first tick reads whatever is there
    std::uint64_t seenChanges_ = 0;
    std::string_view ignoredCaption_;
    std::optional<std::string> ownCopy_;
};

}  // namespace mojikoro::mainwin
