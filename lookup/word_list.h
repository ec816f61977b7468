// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The user's word list: a Shift_JIS text file in the program directory whose first line is
// the header "Mojikoro Word List:", one entry per line after it.

#include <optional>
#include <string>
#include <string_view>

#include "lookup/lookup_state.h"
#include "platform/services.h"

namespace mojikoro::lookup {

inline constexpr std::string_view kWordListHeader = "Mojikoro Word List:";
using platform::ini::kDefaultWordListName;
inline constexpr std::string_view kWordListUpdated = "Word List Updated";

struct WordListSearch {
    std::string Text;   // the "WL: " lines, or the no-match / cannot-open line (with CR LF)
    bool Beep = false;  // nothing found (or the file could not be opened)
};

// SearchWordList: lines end at CR or CR LF (the line break is not part of the line); every
// line whose first bytes equal the phrase is a hit, the header included. Reading stops after
// any line once state.HitCount >= state.MaxHits.
WordListSearch SearchWordList(LookupState& state, std::string_view phrase,
                              const std::string& wordListPath);

// The text Add to word list writes for the window text: cut before the first CR, then
// before the first LF, blanks trimmed. Empty result: the window text was empty (nothing
// to do). A text of blanks only gives an empty entry (an empty line is appended).
std::optional<std::string> WordListEntry(std::string_view windowText);

struct AddToWordListResult {
    enum class Outcome { Nothing, Added, Failed };
    // Nothing also when the list was left alone on purpose (platform::FileWriteResult::told).
    Outcome outcome = Outcome::Nothing;
    // Failed: the message to show (exclamation icon); the file is left as it was.
    platform::Message message;
};

// AddToWordList: appends WordListEntry(windowText) + CR LF to ProgramDir + WordListName
// (the file is replaced atomically with its old bytes followed by the entry). A list file
// that has disappeared is created again with the header line first, so it stays a list.
// On Added the caller captions the window kWordListUpdated, beeps and re-asserts on-top.
AddToWordListResult AddToWordList(const LookupState& state, const std::string& programDir,
                                  std::string_view windowText);

// Creates ProgramDir + "MOJIKORO.LST" holding the header line + CR LF. False on failure.
bool CreateDefaultWordList(const std::string& programDir);

// Start-up steps of the word list: creates the default list when "MOJIKORO.LST" is
// missing, then, when no file named state.WordListName exists in the program directory,
// falls back to "MOJIKORO.LST" and returns the message to show (exclamation icon):
// kWordListNotFound with the name.
std::optional<platform::Message> StartupWordList(LookupState& state, const std::string& programDir);

}  // namespace mojikoro::lookup
