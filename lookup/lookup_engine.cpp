// SPDX-License-Identifier: GPL-3.0-or-later
#include "lookup/lookup_engine.h"

#include <algorithm>
#include <optional>

#include "encoding/encoding.h"
#include "lookup/dict_file.h"
#include "lookup/dict_slots.h"
#include "lookup/word_list.h"

namespace mojikoro::lookup {
namespace {

constexpr std::int64_t kSampleBytes = 200;
constexpr std::int64_t kTailBytes = 500;
constexpr std::int64_t kProbeBytes = 200;
constexpr std::int64_t kWindowBytes = 10000;
// Blocks of the linear method and of long scans. Larger ones measured slower: the kernel's
// copy into a buffer that no longer stays in the cache costs more than the calls saved.
constexpr std::int64_t kLinearBlock = 64 << 10;
// A scan for a separator gives up after this many bytes: a "line" this long is no
// dictionary entry, and an unbounded scan of a file with a gigabyte line takes seconds.
constexpr std::int64_t kMaxSeparatorScan = 4 << 20;

constexpr std::string_view kJisRomanEscape = "\x1b(J";

std::string SlotLine(std::string_view head, int n, std::string_view tail) {
    std::string line(head);
    line += static_cast<char>('0' + n);
    line += tail;
    line += kCrLf;
    return line;
}

// The rules for one sample of bytes.
std::string ClassifySample(std::string_view s) {
    const bool cr = s.find('\r') != std::string_view::npos;
    const bool lf = s.find('\n') != std::string_view::npos;
    if (!cr && !lf) return "NONE";
    if (!lf) return s.find("\r\r") != std::string_view::npos ? "\r\r" : "\r";
    if (!cr) return s.find("\n\n") != std::string_view::npos ? "\n\n" : "\n";
    if (s.find("\r\n\r\n") != std::string_view::npos) return "\r\n\r\n";
    if (s.find("\r\n") != std::string_view::npos) return "\r\n";
    return "ERR";
}

// The sample of the entries from `start`: its bytes, or nothing with whether the file ends
// before a line break comes (`pastEnd`) or a line runs past the scan's bound.
struct Sample {
    std::optional<std::string> bytes;
    bool pastEnd = false;
};

Sample SampleFrom(const DictFile& file, std::int64_t start) {
    std::string sample = file.ReadAt(start, kSampleBytes);
    if (sample.find_first_of("\r\n") != std::string::npos) return {std::move(sample)};
    // Entries longer than the sample: sample again from the next line break, if one comes
    // soon enough.
    const std::int64_t from = start + static_cast<std::int64_t>(sample.size());
    FileCursor cursor(file, kSampleBytes, kLinearBlock);
    const std::int64_t brk = cursor.FindLineBreak(from, from + kMaxSeparatorScan);
    if (brk >= 0) return {file.ReadAt(brk, kSampleBytes)};
    return {std::nullopt, from + kMaxSeparatorScan >= file.Size()};
}

std::string DetectDelimiterIn(const DictFile& file) {
    // The middle is position size / 2 counted from 1; a file of 0 or 1 bytes starts at 0.
    const std::int64_t start = std::max<std::int64_t>(file.Size() / 2 - 1, 0);
    Sample sample = SampleFrom(file, start);
    // One line of megabytes at the middle says nothing of the others: the lines at the
    // start of the file are sampled in its place. No line break after the middle at all
    // stays "NONE".
    if (!sample.bytes && !sample.pastEnd && start > 0) sample = SampleFrom(file, 0);
    return sample.bytes ? ClassifySample(*sample.bytes) : "NONE";
}

struct Entry {
    std::string text;
    std::int64_t nextSep = -1;  // offset of the separator that ends it; -1: none (end of file)
};

// The entry starting at `start`, ended by the first separator found from `searchFrom`.
// Without one before the end of the file the entry runs to the end of the file; either way
// at most kMaxEntryBytes are kept. A cut entry still ends at its separator, where the
// next entry starts.
Entry EntryAt(FileCursor& cursor, std::int64_t start, std::int64_t searchFrom,
              std::string_view sep) {
    const auto cap = static_cast<std::int64_t>(kMaxEntryBytes);
    const std::int64_t s = cursor.Find(sep, searchFrom, start + cap + 1);
    if (s >= 0) return {cursor.Bytes(start, s - start), s};
    std::string cut = cursor.Bytes(start, cap);
    return {std::move(cut), cursor.Find(sep, searchFrom, start + kMaxSeparatorScan)};
}

void AppendHit(std::string& out, int n, std::string_view entry) {
    out += 'D';
    out += static_cast<char>('0' + n);
    out += ": ";
    out += entry;
    out += kCrLf;
}

bool CountHit(LookupState& state) {
    ++state.HitCount;
    return state.HitCount >= state.MaxHits;
}

// Every occurrence of sep + key in file order, wherever it lies against the blocks read.
std::string LinearIn(LookupState& state, const DictFile& file, std::string_view key, int n,
                     std::string_view sep) {
    std::string result;
    const std::string needle = std::string(sep) + std::string(key);
    const auto dlen = static_cast<std::int64_t>(sep.size());
    FileCursor cursor(file, kLinearBlock, kLinearBlock);
    for (std::int64_t at = cursor.Find(needle, 0, file.Size()); at >= 0;
         at = cursor.Find(needle, at + 1, file.Size())) {
        AppendHit(result, n, EntryAt(cursor, at + dlen, at + 1, sep).text);
        if (CountHit(state)) break;
    }
    return result;
}

struct ProbeResult {
    bool lower = false;       // the probe text sorts below the key
    std::int64_t sepAt = -1;  // offset of the separator before the probe text; -1: none
};

// The probe at 1-based position mid: the key's length of the entry after the first
// separator from mid.
ProbeResult Probe(const DictFile& file, std::int64_t mid, std::string_view key,
                  std::string_view sep) {
    const std::int64_t offset = mid - 1;
    const auto klen = static_cast<std::int64_t>(key.size());
    const auto dlen = static_cast<std::int64_t>(sep.size());
    FileCursor cursor(file, kProbeBytes, kLinearBlock);
    const std::int64_t s = cursor.Find(sep, offset, offset + kMaxSeparatorScan);
    std::string probe;
    if (s >= 0) {
        probe = cursor.Bytes(s + dlen, klen);
    } else if (offset + kMaxSeparatorScan >= file.Size()) {
        // No separator before the end of the file: nothing at or after mid can match.
        return {false, -1};
    } else {
        // No separator for megabytes: compared as a probe without one, from position dlen.
        probe = cursor.Bytes(offset + dlen - 1, klen);
    }
    return {std::string_view(probe).compare(key) < 0, s};
}

}  // namespace

std::string SearchSortedDictionary(LookupState& state, const DictFile& file, std::string_view key,
                                   int n, std::string_view sep) {
    // Positions below count from 1, as lo, hi and mid do.
    const std::int64_t size = file.Size();
    const auto klen = static_cast<std::int64_t>(key.size());
    const auto dlen = static_cast<std::int64_t>(sep.size());
    std::int64_t lo = 1;
    // The 500 bytes before the last byte (fewer in a small file).
    const std::int64_t tailStart = std::max<std::int64_t>(size - kTailBytes, 1);
    const std::string tail = file.ReadAt(tailStart - 1, size - tailStart);
    const auto last = tail.rfind(sep);
    const std::int64_t q = last == std::string::npos ? 1 : static_cast<std::int64_t>(last) + 2;
    std::int64_t hi = tailStart + q;
    // The first matching entry's separator starts at or before this offset: the one found
    // by the last probe that was not lower than the key.
    std::int64_t hiSep = hi - 1;
    // A probe equal to the key counts as higher, so lo stays before the first match.
    for (;;) {
        const std::int64_t mid = (hi + lo) / 2;
        const ProbeResult probe = Probe(file, mid, key, sep);
        if (probe.lower) {
            lo = mid;
        } else {
            hi = mid;
            hiSep = probe.sepAt >= 0 ? probe.sepAt : mid - 1;
        }
        if (lo == hi || hi - lo < kWindowBytes) break;
    }
    if (lo == hi) return NoMatchesLine(n);

    const std::int64_t windowLen = std::clamp<std::int64_t>(size - lo, 0, kWindowBytes);
    const std::int64_t windowStart = lo - 1;
    const std::string needle = std::string(sep) + std::string(key);
    // Entries longer than the window can put the first match past it, but never past hiSep.
    const std::int64_t searchEnd = std::max(windowStart + windowLen, hiSep + 1);
    FileCursor cursor(file, kWindowBytes + static_cast<std::int64_t>(needle.size()), kLinearBlock);
    const std::int64_t first = cursor.Find(needle, windowStart, searchEnd);
    if (first < 0) return NoMatchesLine(n);

    // The whole run of matching entries, however far it goes.
    std::string result;
    std::int64_t start = first + dlen;
    for (;;) {
        if (cursor.Bytes(start, klen) != key) break;
        const Entry entry = EntryAt(cursor, start, start, sep);
        AppendHit(result, n, entry.text);
        if (CountHit(state) || entry.nextSep < 0) break;
        start = entry.nextSep + dlen;
    }
    return result;
}

namespace {

constexpr std::string_view kLineBreakBytes = "\r\n";

std::string CutAtLineBreak(std::string_view text) {
    return std::string(text.substr(0, text.find_first_of(kLineBreakBytes)));
}

}  // namespace

bool HoldsLineBreak(std::string_view text) noexcept {
    return text.find_first_of(kLineBreakBytes) != std::string_view::npos;
}

std::string NoDelimitersLine(int n) {
    return SlotLine("*** NO DELIMITERS IN DICTIONARY ", n, ":  LOOKUP ABORTED ***");
}
std::string IrregularDelimitersLine(int n) {
    return SlotLine("*** IRREGULAR DELIMITERS IN DICTIONARY ", n, ":  LOOKUP ABORTED ***");
}
std::string TooManyHitsLine(int n) {
    return SlotLine("*** TOO MANY HITS; DICTIONARY ", n, " NOT SEARCHED ***");
}
std::string NoMatchesLine(int n) { return SlotLine("*** NO MATCHES IN DICT", n, " ***"); }
std::string CannotOpenLine(int n) { return SlotLine("*** CANNOT OPEN DICTIONARY ", n, " ***"); }

std::string LookupCaption(std::string_view phrase) {
    std::string caption = "Mojikoro Lookup:  ";
    if (phrase.size() <= 10) {
        caption += phrase;
    } else {
        caption += encoding::ShiftJisPrefix(phrase, 8);
        caption += "...";
    }
    return caption;
}

std::string HitCountSuffix(int hitCount) {
    return "   " + std::to_string(hitCount) + (hitCount == 1 ? " hit" : " hits");
}

std::int64_t ThresholdBytes(std::int32_t dictThreshold) {
    return static_cast<std::int64_t>(dictThreshold) * 1024;
}

std::string DictionaryKey(std::string_view phrase, std::string_view encoding) {
    if (encoding == "JIS") {
        std::string key = encoding::ShiftJisToJis(phrase);
        if (key.ends_with(kJisRomanEscape)) key.resize(key.size() - kJisRomanEscape.size());
        return key;
    }
    if (encoding == "EUC") return encoding::ShiftJisToEuc(phrase);
    return std::string(phrase);
}

std::string DetectDelimiter(const std::string& path) {
    const auto file = DictFile::Open(path);
    if (!file) return {};
    return DetectDelimiterIn(*file);
}

std::string SearchLinearDictionary(LookupState& state, std::string_view key, int n,
                                   std::string_view sep) {
    const auto file = DictFile::Open(state.Slot(n).Path);
    if (!file) return CannotOpenLine(n);
    return LinearIn(state, *file, key, n, sep);
}

void SearchDictionary(LookupState& state, std::string_view phrase, int n, std::string& out) {
    const std::string& path = state.Slot(n).Path;
    const std::string& encodingName = state.Slot(n).Encoding;
    if (state.Slot(n).Delimiter.empty()) {
        std::string detected = DetectDelimiter(path);
        if (detected.empty()) {
            out += CannotOpenLine(n);
            return;
        }
        state.Slot(n).Delimiter = std::move(detected);
    }
    const std::string sep = state.Slot(n).Delimiter;
    if (sep == "NONE") {
        out += NoDelimitersLine(n);
        return;
    }
    if (sep == "ERR") {
        out += IrregularDelimitersLine(n);
        return;
    }
    if (state.HitCount >= state.MaxHits) {
        out += TooManyHitsLine(n);
        return;
    }
    const std::string key = DictionaryKey(phrase, encodingName);
    const auto file = DictFile::Open(path);
    if (!file) {
        out += CannotOpenLine(n);
        return;
    }
    const std::string result = file->Size() > ThresholdBytes(state.DictThreshold)
                                   ? SearchSortedDictionary(state, *file, key, n, sep)
                                   : LinearIn(state, *file, key, n, sep);
    if (result.empty()) {
        out += NoMatchesLine(n);
    } else if (encodingName == "JIS") {
        out += encoding::JisToShiftJis(result);
    } else if (encodingName == "EUC") {
        out += encoding::EucToShiftJis(result);
    } else {
        out += result;
    }
}

void AdoptLookup(LookupState& shared, const LookupState& before, const LookupState& after) {
    shared.LastPhrase = after.LastPhrase;
    shared.LookedUpText = after.LookedUpText;
    shared.HitCount = after.HitCount;
    for (int n = 1; n <= 9; ++n) {
        const DictSlot& was = before.Slot(n);
        DictSlot& now = shared.Slot(n);
        if (now.Path == was.Path && now.Encoding == was.Encoding && now.Delimiter == was.Delimiter)
            now.Delimiter = after.Slot(n).Delimiter;
    }
}

LookupResult LookupPhrase(LookupState& state, std::string_view windowText,
                          const LookupSelection& selection, const std::string& wordListPath) {
    state.HitCount = 0;
    state.LastPhrase = std::string(windowText);
    state.LookedUpText = state.LastPhrase;
    std::array<bool, kDictionarySlotCount> selected{};
    bool anyDictionary = false;
    for (int n = 1; n <= kDictionarySlotCount; ++n) {
        const auto i = static_cast<std::size_t>(n - 1);
        selected[i] = selection.Extdict[i] && !TrimBlanks(state.Slot(n).Path).empty();
        anyDictionary = anyDictionary || selected[i];
    }
    LookupResult result;
    result.Beep = true;
    if (!selection.WordList && !anyDictionary) {
        result.Text = std::string(kNoDictionariesSelected);
        return result;
    }
    state.LastPhrase = CutAtLineBreak(state.LastPhrase);
    if (TrimBlanks(state.LastPhrase).empty()) return result;

    const std::string phrase = state.LastPhrase;
    std::string text;
    result.Beep = false;
    if (selection.WordList) {
        WordListSearch words = SearchWordList(state, phrase, wordListPath);
        text = std::move(words.Text);
        result.Beep = words.Beep;
    }
    for (int n = 1; n <= kDictionarySlotCount; ++n) {
        if (selected[static_cast<std::size_t>(n - 1)]) SearchDictionary(state, phrase, n, text);
    }
    result.Text = std::move(text);
    result.Caption = LookupCaption(phrase) + HitCountSuffix(state.HitCount);
    result.HitCount = state.HitCount;
    return result;
}

}  // namespace mojikoro::lookup
