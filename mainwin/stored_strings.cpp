// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwin/stored_strings.h"

#include <algorithm>

#include "encoding/encoding.h"

namespace mojikoro::mainwin {

// A gap is filled before the end of the list: with strings at 1 and 3, the answer is 2.
int StoredStrings::FirstFree() const {
    for (int n = 1; n <= kStoredStringCount; ++n) {
        if ((*this)[n].empty()) return n;
    }
    return 0;
}

int StoredStrings::LastUsed() const {
    for (int n = kStoredStringCount; n >= 1; --n) {
        if (!(*this)[n].empty()) return n;
    }
    return 0;
}

LoadedStoredStrings ParseStoredStrings(std::string_view text) {
    LoadedStoredStrings loaded;
    // A text shorter than the separator is handled too: substr returns what there is, the
    // comparison fails and count stays 0.
    if (text.substr(0, StoredStringSeparator.size()) != StoredStringSeparator) return loaded;
    text.remove_prefix(StoredStringSeparator.size());
    for (int n = 1; n <= kStoredStringCount; ++n) {
        // Counted before the search because the last record has no separator after it. With
        // records "a" and "b", the first pass cuts out "a", the second finds no separator, takes
        // "b" whole and leaves count at 2.
        loaded.count = n;
        const std::size_t cut = text.find(StoredStringSeparator);
        if (cut == std::string_view::npos) {
            loaded.strings[n] = std::string(text);
            break;
        }
        loaded.strings[n] = std::string(text.substr(0, cut));
        text.remove_prefix(cut + StoredStringSeparator.size());
    }
    return loaded;
}

LoadedStoredStrings LoadStoredStrings(const std::string& path) {
    auto text = platform::ReadWholeFile(path);
    // A file that cannot be read gives the same result as one that is not a stored-strings file,
    // so the caller cannot tell them apart.
    if (!text) return {};
    return ParseStoredStrings(*text);
}

std::string FormatStoredStrings(const StoredStrings& strings) {
    std::string text;
    // An empty list still writes one separator, which reads back as count 1 with string 1 empty.
    const int last = std::max(1, strings.LastUsed());
    for (int n = 1; n <= last; ++n) text.append(StoredStringSeparator).append(strings[n]);
    return text;
}

platform::FileWriteResult SaveStoredStrings(const std::string& path, const StoredStrings& strings) {
    return platform::TellFailedSave(
        path, platform::WriteFileAtomically(path, FormatStoredStrings(strings)));
}

bool CanStoreString(std::string_view text) {
    // The search takes the first three ESCs it meets. "ab" and an ESC before another record makes
    // four in a row, so "ab" would lose its ESC and the next string would gain it. The empty test
    // comes first because back() needs a character.
    return text.find(StoredStringSeparator) == std::string_view::npos &&
           (text.empty() || text.back() != '\x1b');
}

AddResult AddStoredString(StoredStrings& strings, std::string_view windowText,
                          const std::string& path, platform::MessageService& messages,
                          bool fileBehind) {
    if (windowText.empty()) return {AddOutcome::EmptyText};
    const int position = strings.FirstFree();
    if (position == 0) return {AddOutcome::NoFreePosition};
    if (!CanStoreString(windowText)) {
        messages.ShowMessage({kUnstorableStringMessage}, platform::MessageIcon::Exclamation);
        return {AddOutcome::Refused};
    }
    strings[position] = std::string(windowText);
    std::string record(StoredStringSeparator);
    record.append(windowText);
    const platform::FileWriteResult written =
        fileBehind ? SaveStoredStrings(path, strings)
                   : platform::TellFailedSave(path, platform::AppendToFile(path, record));
    return {AddOutcome::Added, position, written.ok};
}

RestoredString RestoreStoredString(const StoredStrings& strings, int n, std::string_view windowText,
                                   bool shiftDown) {
    const std::string& text = strings[n];
    // With "ab" in the window and "cd" stored, Shift gives the window "abcd" and the clipboard
    // "cd".
    return {shiftDown ? std::string(windowText) + text : text, text};
}

StoredMenu StoredMenuAtDesign() {
    StoredMenu menu;
    // "&" appended to, not prepended: GCC 12 at -O3 warns falsely (-Wrestrict) on "&" + text.
    for (int n = 1; n <= kStoredStringCount; ++n) {
        menu.Item(n) = {false, std::string("&").append(std::to_string(n))};
    }
    return menu;
}

StoredMenu StoredMenuAfterLoad(const LoadedStoredStrings& loaded) {
    StoredMenu menu = StoredMenuAtDesign();
    if (!loaded.strings[1].empty()) {
        menu.separatorVisible = true;
        // Empty records up to count show as well, unlike in StoredMenuAfterEdit; items beyond
        // count stay hidden as designed.
        for (int n = 1; n <= loaded.count; ++n)
            menu.Item(n) = {true, StoredMenuCaption(n, loaded.strings[n])};
    }
    // Add fills the lowest free position, so in a list without gaps position 9 is the last to fill
    // and its state alone decides.
    menu.addEnabled = loaded.strings[kStoredStringCount].empty();
    return menu;
}

// Call this after the string is in the list, because the caption and the Add state are read from
// there. Other items keep their state.
void ShowAddedInStoredMenu(StoredMenu& menu, const StoredStrings& strings, int position) {
    menu.separatorVisible = true;
    menu.Item(position) = {true, StoredMenuCaption(position, strings[position])};
    menu.addEnabled = strings[kStoredStringCount].empty();
}

StoredMenu StoredMenuAfterEdit(const StoredStrings& strings) {
    // Starting from the design state hides the items whose strings the dialog deleted.
    StoredMenu menu = StoredMenuAtDesign();
    for (int n = 1; n <= kStoredStringCount; ++n) {
        if (!strings[n].empty()) menu.Item(n) = {true, StoredMenuCaption(n, strings[n])};
    }
    menu.addEnabled = strings[kStoredStringCount].empty();
    menu.separatorVisible = !strings[1].empty();
    return menu;
}

int StoredListCount(const StoredStrings& strings) { return std::max(1, strings.LastUsed()); }

std::string StoredListLine(std::string_view text) {
    // The limit equals 32 bytes plus the three dots, so a shortened line is never longer than 35
    // bytes.
    if (text.size() <= 35) return std::string(text);
    return std::string(encoding::ShiftJisPrefix(text, 32)) + "...";
}

StoredStrings ApplyStoredEdit(const StoredStrings& opened, const StoredOrderMap& orderMap,
                              const StoredStrings& current) {
    StoredStrings result;
    int next = 1;
    // Skipping empty texts closes the gaps, and the bound on next keeps a map with repeated
    // numbers from running past position 9.
    auto put = [&](const std::string& text) {
        if (!text.empty() && next <= kStoredStringCount) result[next++] = text;
    };
    // With "A", "B", "C" opened and a map of 3, 0, 1, the result starts "C", "A"; a "D" added
    // meanwhile at position 4 then lands at 3. Entries 0 and 10 of the map are not read.
    for (int p = 1; p <= kStoredStringCount; ++p) {
        const int from = orderMap.at(static_cast<std::size_t>(p));
        if (from >= 1 && from <= kStoredStringCount) put(opened[from]);
    }
    // Additions only filled positions that were free at opening, so they always fit.
    for (int q = 1; q <= kStoredStringCount; ++q) {
        if (opened[q].empty()) put(current[q]);
    }
    return result;
}

}  // namespace mojikoro::mainwin
