// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lookup engine: searches the word list and the selected dictionaries for entries that
// begin with a phrase and builds the window text, the caption and the hit count. It knows
// no window: the caller applies the result (text, caption, beep) to its own controls.
//
// Every text is a Shift_JIS byte string; result lines end in CR LF. Dictionary files are
// read with fixed-size reads at positions, opened and closed within one search.
//
// The engine keeps no static state. The main window runs its lookups on a copy of the
// state on another thread, so its events go on during a search (AdoptLookup brings the
// results back); it refuses a second lookup and defers clipboard arrivals while one runs.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lookup/lookup_state.h"

namespace mojikoro::lookup {

class DictFile;

// Which sources the menus select: the Wordlist check mark and the Extdict check marks
// (index n - 1 for dictionary n). A dictionary is searched only when its mark is set and
// its slot has a path.
struct LookupSelection {
    bool WordList = false;
    std::array<bool, kDictionarySlotCount> Extdict{};
};

struct LookupResult {
    // The new text of Text1; empty when the window text stays as it was (blank phrase).
    std::optional<std::string> Text;
    // The new main-window caption; empty when the caption stays as it was.
    std::optional<std::string> Caption;
    // LookupPhrase's own beep (nothing selected, blank phrase, no match in the word list).
    // The Lookup phrase command beeps once more when HitCount is 0.
    bool Beep = false;
    std::int16_t HitCount = 0;  // also left in LookupState::HitCount
};

// Fixed texts of the result.
inline constexpr std::string_view kCrLf = "\r\n";
inline constexpr std::string_view kNoDictionariesSelected = "*** NO DICTIONARIES SELECTED ***";
inline constexpr std::string_view kNoMatchesInWordList = "*** NO MATCHES IN WORD LIST ***";
// Shown, with CR LF, when the word-list file cannot be opened; the dictionaries are still
// searched.
inline constexpr std::string_view kCannotOpenWordList = "*** CANNOT OPEN WORD LIST ***";

// The in-band lines of dictionary n (1 to 9), each ended by CR LF.
std::string NoDelimitersLine(int n);  // "*** NO DELIMITERS IN DICTIONARY n:  LOOKUP ABORTED ***"
std::string IrregularDelimitersLine(
    int n);  // "*** IRREGULAR DELIMITERS IN DICTIONARY n:  LOOKUP ABORTED ***"
std::string TooManyHitsLine(int n);  // "*** TOO MANY HITS; DICTIONARY n NOT SEARCHED ***"
std::string NoMatchesLine(int n);    // "*** NO MATCHES IN DICTn ***"
std::string CannotOpenLine(int n);   // "*** CANNOT OPEN DICTIONARY n ***" (file gone or unreadable)

// The phrase part of the lookup caption: "Mojikoro Lookup:  " + the phrase (at most 10
// bytes) or its first 8 bytes (7 when that would split a two-byte character) + "...".
std::string LookupCaption(std::string_view phrase);
// "   " + count + " hit" / " hits".
std::string HitCountSuffix(int hitCount);

// A text that holds a CR or an LF (the line end X11 programs copy) is several lines: Auto
// lookup leaves it alone, and a lookup takes its phrase from the first line.
bool HoldsLineBreak(std::string_view text) noexcept;

// LookupPhrase: windowText is the full text of Text1; wordListPath the word-list file
// (ProgramDir + WordListName in the program). Sets LastPhrase, LookedUpText, HitCount and the
// slots' Delimiter caches in state.
LookupResult LookupPhrase(LookupState& state, std::string_view windowText,
                          const LookupSelection& selection, const std::string& wordListPath);

// For a lookup run on a copy of the state, away from the window: `before` is the copy as it
// was taken, `after` the same copy once LookupPhrase ran on it, and `shared` the window's
// state, which its events may have changed meanwhile. Takes over LastPhrase, LookedUpText,
// HitCount and the separators found, the latter only for slots that did not change during
// the lookup.
void AdoptLookup(LookupState& shared, const LookupState& before, const LookupState& after);

// Searches slot n (1 to 9) for the unconverted Shift_JIS phrase and appends its lines
// (already converted to Shift_JIS) to out; counts hits in state.HitCount.
void SearchDictionary(LookupState& state, std::string_view phrase, int n, std::string& out);

// The record separator of a file (CR, LF, CR CR, LF LF, CR LF or CR LF CR LF), or "NONE"
// or "ERR". An empty result means the file could not be opened.
std::string DetectDelimiter(const std::string& path);

// The binary-search method over an open sorted file, taken to be as long as when it was
// opened (reads past a shrunk end come back short): the result lines for the converted key
// (possibly just the nothing-found line), counting hits in state.HitCount. The result is
// in the dictionary's encoding; SearchDictionary converts it.
std::string SearchSortedDictionary(LookupState& state, const DictFile& file, std::string_view key,
                                   int n, std::string_view sep);

// The linear method (files up to the threshold), same contract as SearchSortedDictionary
// but without the nothing-found line: empty when nothing matched.
std::string SearchLinearDictionary(LookupState& state, std::string_view key, int n,
                                   std::string_view sep);

// The key in the dictionary's encoding: JIS (without a closing ESC ( J), EUC, or the
// phrase itself for "SJIS", "ASCII" and anything else.
std::string DictionaryKey(std::string_view phrase, std::string_view encoding);

// DictThreshold x 1024, computed in 64 bits (a file larger than this is searched sorted).
std::int64_t ThresholdBytes(std::int32_t dictThreshold);

// Entries longer than this are reported cut to this many bytes.
inline constexpr std::size_t kMaxEntryBytes = 25600;

}  // namespace mojikoro::lookup
