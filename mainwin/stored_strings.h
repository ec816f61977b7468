// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The stored strings: nine texts the user keeps and puts back with one menu choice, their
// file MOJIKORO.STR and what the Stored menu shows. Qt-free; the main window applies the
// menu state to its actions and the dialog Editstr reorders and deletes.
//
// File: records one after the other, each the separator (three ESC bytes) and the string's
// bytes, nothing before the first record and nothing after the last.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "mainwin/captions.h"
#include "platform/atomic_file.h"
#include "platform/message_texts.h"
#include "platform/services.h"

namespace mojikoro::mainwin {

inline constexpr std::string_view StoredStringSeparator{"\x1b\x1b\x1b", 3};
inline constexpr int kStoredStringCount = 9;
inline constexpr std::string_view kStoredStringsFileName = "MOJIKORO.STR";

// Nine texts at positions 1 to 9; the empty text marks a free position.
class StoredStrings {
  public:
    const std::string& operator[](int n) const {
        return texts_.at(static_cast<std::size_t>(n - 1));
    }
    std::string& operator[](int n) { return texts_.at(static_cast<std::size_t>(n - 1)); }
    // The first empty position, 0 when all nine are used.
    int FirstFree() const;
    // The last position that holds a string, 0 when none does.
    int LastUsed() const;
    bool operator==(const StoredStrings&) const = default;

  private:
    std::array<std::string, kStoredStringCount> texts_;
};

struct LoadedStoredStrings {
    StoredStrings strings;
    int count = 0;  // records read, at most nine (0: no file, or not a stored-strings file)
};

// The file's text read as records: a text that does not begin with the separator holds none;
// records after the ninth are ignored.
LoadedStoredStrings ParseStoredStrings(std::string_view fileText);
LoadedStoredStrings LoadStoredStrings(const std::string& path);

// The file's text for the strings: a record for string 1 even when it is empty, then one for
// each following position up to the last string that is not empty. (An empty string between
// two others keeps its record, so the strings after it are not lost.)
std::string FormatStoredStrings(const StoredStrings& strings);
// Replaces the file atomically: it holds the old list or the new one at every moment. A
// failed save is told once (platform::TellFailedSave) and leaves the strings in memory.
platform::FileWriteResult SaveStoredStrings(const std::string& path, const StoredStrings& strings);

// Shown, and the text not stored, when the file could not give it back as it is: three ESC
// bytes in a row would split it into two strings, and an ESC at its end would join the next
// record's separator.
inline constexpr std::string_view kUnstorableStringMessage = platform::text::kUnstorableString;
bool CanStoreString(std::string_view text);

enum class AddOutcome { Added, EmptyText, NoFreePosition, Refused };
struct AddResult {
    AddOutcome outcome;
    int position = 0;    // where the text went, when added
    bool saved = false;  // the file holds it
};
// Add of the Stored menu: the window's text goes to the first free position and its record is
// appended to the file (created when missing; the append is atomic). A text the file cannot
// hold is refused with kUnstorableStringMessage (exclamation icon). When the file is behind
// the strings (an earlier save failed: fileBehind), the whole list is written instead, so
// that what that save lacked is not lost or put in the wrong place. A failed write is told
// once (platform::TellFailedSave); the string stays in memory for the next save.
AddResult AddStoredString(StoredStrings& strings, std::string_view windowText,
                          const std::string& path, platform::MessageService& messages,
                          bool fileBehind = false);

// Restore of item n: the window gets the string (appended to its text with Shift held) and
// the clipboard gets the string alone.
struct RestoredString {
    std::string windowText;
    std::string clipboardText;
};
RestoredString RestoreStoredString(const StoredStrings& strings, int n, std::string_view windowText,
                                   bool shiftDown);

// ---- the Stored menu ----

// The Stored menu's items are captioned by the same rule as the history's items.
inline std::string StoredMenuCaption(int n, std::string_view text) {
    return NumberedItemCaption(n, text);
}

struct StoredMenuItem {
    bool visible = false;
    std::string caption;
    bool operator==(const StoredMenuItem&) const = default;
};
struct StoredMenu {
    bool separatorVisible = false;                             // Dummy3
    bool addEnabled = true;                                    // Addstorstr
    std::array<StoredMenuItem, kStoredStringCount + 1> items;  // Storedstr 1 to 9 (0 unused)
    const StoredMenuItem& Item(int n) const { return items.at(static_cast<std::size_t>(n)); }
    StoredMenuItem& Item(int n) { return items.at(static_cast<std::size_t>(n)); }
    bool operator==(const StoredMenu&) const = default;
};

// As designed: the separator and the nine items hidden ("&1" to "&9"), Add enabled.
StoredMenu StoredMenuAtDesign();
// After loading: when string 1 is not empty the separator and items 1 to count show.
StoredMenu StoredMenuAfterLoad(const LoadedStoredStrings& loaded);
// After Add put a string at `position`.
void ShowAddedInStoredMenu(StoredMenu& menu, const StoredStrings& strings, int position);
// After the dialog's Done: exactly the strings that are not empty show.
StoredMenu StoredMenuAfterEdit(const StoredStrings& strings);

// ---- the Stored String Edit dialog's logic ----

// OrderMap: position p (1 to 10) holds the number of the string shown in line p, 0 = none.
using StoredOrderMap = std::array<int, 11>;

// Lines the dialog lists: string 1 even when empty, then every position up to the last
// string that is not empty.
int StoredListCount(const StoredStrings& strings);
// A line shows the whole string when it is 35 bytes or shorter, else 32 bytes (31 when
// that would split a two-byte character) and "...".
std::string StoredListLine(std::string_view text);

// Done: the strings in the dialog's order, without gaps, taken from the strings as they were
// when the dialog opened (`opened`); then the strings added in the main window meanwhile
// (positions empty in `opened` and filled in `current`), so Done never drops an addition.
StoredStrings ApplyStoredEdit(const StoredStrings& opened, const StoredOrderMap& orderMap,
                              const StoredStrings& current);

}  // namespace mojikoro::mainwin
