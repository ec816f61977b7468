// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the X clipboard's text targets mean to this program, without X itself: which of the
// targets an owner lists is read, what the bytes read become (the program's Shift_JIS), and
// what the program offers while it owns the clipboard. The selection thread
// (x11_selection.h) applies these rules.

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services.h"

namespace mojikoro::platform::x11 {

// How the bytes of a target become the program's text.
enum class TargetBytes {
    AsTheyAre,    // a Japanese legacy charset: JIS, EUC or Shift_JIS bytes, classified later
    Utf8OrBytes,  // UTF-8 when valid UTF-8; anything else is legacy bytes put there as they are
};

struct TextTarget {
    std::string name;
    TargetBytes bytes = TargetBytes::Utf8OrBytes;
};

// The target an owner's TARGETS list is read through: a Japanese charset of
// text/plain;charset=... first (the owner's own bytes), then the UTF-8 targets, then the
// untyped text targets. Nothing when the owner offers no text.
std::optional<TextTarget> ChooseTextTarget(std::span<const std::string> targets);

// The targets tried one after the other when an owner does not answer TARGETS.
std::vector<TextTarget> FallbackTextTargets();

// The usual spellings of every target the program reads or offers, so that the selection
// thread can know them by their atoms without asking the server for each name an owner lists.
// A spelling not here is still read, within a bounded number of names looked up.
std::vector<std::string> KnownTargetNames();

// The most bytes a target may hold when the text it gives may have at most textLimit bytes
// of Shift_JIS: a legacy target's bytes are the text; no UTF-8 character becomes fewer than a
// quarter of its bytes (and a signature none), and bytes that are not UTF-8 stay as they are.
std::size_t MaxTargetBytes(std::size_t textLimit, TargetBytes how);

// The password managers' mark of a secret text, and whether its value says so.
inline constexpr std::string_view kSecretHintTarget = "x-kde-passwordManagerHint";
bool MarksSecret(std::string_view hintValue);

// The program's text from the bytes of a target, with its UTF-8 form when it came as UTF-8.
ClipboardText TargetBytesToText(std::string bytes, TargetBytes how);

// What the program offers while it owns the clipboard: the text as UTF-8 (a JIS or EUC copy
// keeps the form it always had, its bytes read as the host code page), for such a copy the
// bytes themselves under their charset, and STRING as the Latin-1 form of the text where
// Latin-1 holds it (never raw EUC bytes, which a program asking for plain text would show as
// Latin-1 garbage). The text forms end their lines with LF, as X11 programs expect; the
// charset target and the program's own reading back (sjis) keep the CR LF of the window.
struct Offer {
    std::string sjis;     // what reading the clipboard back gives (with utf8 as its Unicode)
    std::string utf8;     // UTF8_STRING, text/plain;charset=utf-8, text/plain, TEXT
    std::string legacy;   // the charset target, for a JIS or EUC copy
    std::string charset;  // its target name; empty for a plain copy
    std::optional<std::string> latin1;  // STRING, when Latin-1 holds the text
};

std::shared_ptr<const Offer> MakeOffer(std::string_view bytes, ClipboardCharset charset);

// The program's own copy read back: its bytes as they were put (a JIS or EUC copy as from
// its charset target, line ends as in the window), with their Unicode for a plain copy.
ClipboardText OwnCopyText(const Offer& offer);

// The data targets of an offer (TARGETS, TIMESTAMP and MULTIPLE are the thread's own).
std::vector<std::string> OfferedTargets(const Offer& offer);

struct Reply {
    std::string type;  // the property type written with the data
    std::string_view data;
};

// The answer to a request for a target; nothing when the offer has no such target.
std::optional<Reply> ReplyFor(const Offer& offer, std::string_view target);

}  // namespace mojikoro::platform::x11
