// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Decisions of the Dictionaries, Dictionary Path and Create Word List dialogs that need no
// widgets: the word-list combo entries, the picker's path rule, the rules for a new word
// list's name and description, and the editor command (the encoding guess and names are
// in lookup/dict_encoding.h, shared with mojiconv).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lookup/dict_encoding.h"
#include "lookup/lookup_state.h"
#include "platform/services.h"

namespace mojikoro::lookup {

// The combo entry of a word-list file: nothing unless the first line begins with the header;
// else the base name (the file name without its last 4 characters, blanks trimmed) padded
// with blanks to 8 bytes, three blanks, and the rest of the header line, blanks trimmed and
// cut to 30 bytes.
std::optional<std::string> WordListComboEntry(std::string_view fileName,
                                              std::string_view firstLine);
// The first line of a file's text: up to the first CR or LF; nothing for an empty text.
std::optional<std::string> FirstLine(std::string_view text);

// The picker's full path of `fileName` in `directory`: a root directory already ends in
// the separator, so none is added after it.
std::string JoinPickerPath(std::string_view directory, std::string_view fileName);

// What a path typed into the picker names: blanks trimmed; "~" and "~/..." from the home
// directory; a relative path from the directory shown. Empty for blank text.
std::string TypedPickerPath(std::string_view typed, std::string_view directory,
                            std::string_view home);

using Slots = std::array<DictSlot, kDictionarySlotCount>;

// The file in whose directory the picker opens: the selected slot's (1 to 9); else the one
// last picked in this dialog; else the file of the last registered slot. Empty when there is
// none (the picker then opens in the home directory).
std::string PickerStartFile(const Slots& work, int selected, std::string_view lastPicked);

// The slots (1 to 9) a commit registers a new dictionary in: a path where there was none or
// another one. Their Lookup menu items are checked, so what was just added is searched.
std::vector<int> NewlyRegisteredSlots(const Slots& before, const Slots& after);

// Create Word List: a name is 1 to 8 of A-Z, 0-9, "_" and "-", so it is always a plain file
// name in the program directory. Typed text is upper-cased and blanks are dropped.
inline constexpr std::size_t kListNameMax = 8;
inline constexpr std::size_t kListDescriptionMax = 60;
bool IsListNameChar(char c);
// Upper-cases letters and drops blanks and line breaks; nothing when a character is left
// that cannot be part of a name, or the result is longer than 8.
std::optional<std::string> NormaliseListName(std::string_view typed);

// Why a new list cannot be created, in the user's words; nothing when it can.
// `existing` holds the file names in the program directory.
std::optional<platform::Message> NewListProblem(std::string_view name,
                                                const std::vector<std::string>& existing);

// A box with a byte limit keeps what fits of an insertion: `head` is the text up to the
// cursor (the end of what was inserted), `tailBytes` the length of the text after it. The
// head is cut to the bytes the tail leaves, never inside a two-byte character.
std::string FitHeadToLimit(std::string_view head, std::size_t tailBytes, std::size_t maxBytes);

// The header line (without CR LF) of a list made by the Create Word List dialog.
std::string NewListHeader(std::string_view description);

// What Edit... starts: `$MOJIKORO_EDITOR` when set and not empty, else the desktop opener;
// the list file is the single argument (no shell is involved).
struct ProgramCommand {
    std::string program;
    std::vector<std::string> args;
};
ProgramCommand EditorCommand(const char* editorVariable, const std::string& file);

// Word-list file text and the text box: lines end in CR LF in the file and in "\n" in the
// box. A lone CR or LF in the file also starts a new line.
std::string FileTextToBoxText(std::string_view fileText);
// What a save writes: the box text with CR LF line ends, and one CR LF more at the end.
std::string BoxTextToFileText(std::string_view boxText);

// What leaving a list shown in the Dictionaries dialog writes to its file, or nothing.
// A list the user did not edit in the box is never written. An edited one is written from
// the box; when the file changed since the dialog read it (Add to word list, the editor of
// Edit...), the lines it gained meanwhile are appended to the box's text, so neither the
// user's edit nor the outside change is lost. `fileNow` is the file as it is now (nothing
// when it is gone).
std::optional<std::string> WordListSaveText(bool edited, std::string_view boxText,
                                            std::string_view readText,
                                            const std::optional<std::string>& fileNow);

// Word lists larger than this are refused by the dialog.
inline constexpr std::int64_t kWordListMaxBytes = 65535;

}  // namespace mojikoro::lookup
