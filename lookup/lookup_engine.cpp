#include "lookup/lookup_engine.h"

#include <algorithm>

#include "encoding/encoding.h"
#include "lookup/dict_file.h"
#include "lookup/dict_slots.h"
#include "lookup/word_list.h"

namespace mojikoro::lookup {
namespace {

constexpr std::int64_t kSampleBytes = 200;
constexpr std::int64_t kTailBytes = 500;
constexpr std::int64_t kLinearChunk = 25600;
constexpr std::int64_t kProbeBytes = 200;
constexpr std::int64_t kBackOff = 5000;
constexpr std::int64_t kWindowBytes = 10000;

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

std::string DetectDelimiterIn(const DictFile& file) {
    // The middle is position size / 2 counted from 1; a file of 0 or 1 bytes starts at 0.
    const std::int64_t start = std::max<std::int64_t>(file.Size() / 2 - 1, 0);
    std::string sample = file.ReadAt(start, kSampleBytes);
    if (sample.find_first_of("\r\n") == std::string::npos) {
        // Entries longer than the sample: sample again from the next line break, if any.
        const std::int64_t brk =
            file.FindLineBreak(start + static_cast<std::int64_t>(sample.size()));
        if (brk < 0) return "NONE";
        sample = file.ReadAt(brk, kSampleBytes);
    }
    return ClassifySample(sample);
}

// Bytes of a file of which one stretch [base, base + buf.size()) has been read already.
class Span {
  public:
    Span(const DictFile& file, std::int64_t base, std::string_view buf)
        : file_(file), base_(base), buf_(buf) {}

    std::string Bytes(std::int64_t offset, std::int64_t n) const {
        const std::int64_t end = base_ + static_cast<std::int64_t>(buf_.size());
        if (n <= 0) return {};
        if (offset >= base_ && offset + n <= end) {
            return std::string(
                buf_.substr(static_cast<std::size_t>(offset - base_), static_cast<std::size_t>(n)));
        }
        return file_.ReadAt(offset, n);
    }

    // First occurrence of needle starting in [from, limit); looks past the buffer in the file.
    std::int64_t Find(std::string_view needle, std::int64_t from, std::int64_t limit) const {
        const std::int64_t end = base_ + static_cast<std::int64_t>(buf_.size());
        const auto len = static_cast<std::int64_t>(needle.size());
        if (from < end && from >= base_) {
            auto hit = buf_.find(needle, static_cast<std::size_t>(from - base_));
            if (hit != std::string_view::npos) {
                const std::int64_t at = base_ + static_cast<std::int64_t>(hit);
                return at < limit ? at : -1;
            }
            from = std::max(from, end - len + 1);
        }
        if (from >= limit) return -1;
        return file_.Find(needle, from, limit);
    }

  private:
    const DictFile& file_;
    std::int64_t base_;
    std::string_view buf_;
};

struct Entry {
    std::string text;
    std::int64_t nextSep = -1;  // offset of the separator that ends it; -1: none (end of file)
};

// The entry starting at `start`, ended by the first separator found from `searchFrom`.
// Without one before the end of the file the entry runs to the end of the file; either way
// at most kMaxEntryBytes are kept.
Entry EntryAt(const Span& span, std::int64_t start, std::int64_t searchFrom, std::string_view sep) {
    const auto cap = static_cast<std::int64_t>(kMaxEntryBytes);
    const std::int64_t s = span.Find(sep, searchFrom, start + cap + 1);
    if (s >= 0) return {span.Bytes(start, s - start), s};
    return {span.Bytes(start, cap), -1};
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

std::string LinearIn(LookupState& state, const DictFile& file, std::string_view key, int n,
                     std::string_view sep) {
    std::string result;
    const std::string needle = std::string(sep) + std::string(key);
    const auto dlen = static_cast<std::int64_t>(sep.size());
    for (std::int64_t base = 0; base < file.Size(); base += kLinearChunk) {
        const std::string chunk = file.ReadAt(base, kLinearChunk);
        if (chunk.empty()) break;
        const Span span(file, base, chunk);
        // Matches lie wholly inside the chunk; only the entry's end may lie beyond it.
        for (auto m = chunk.find(needle); m != std::string::npos; m = chunk.find(needle, m + 1)) {
            const std::int64_t at = base + static_cast<std::int64_t>(m);
            AppendHit(result, n, EntryAt(span, at + dlen, at + 1, sep).text);
            if (CountHit(state)) return result;
        }
    }
    return result;
}

// -1, 0 or 1 as the probe text at 1-based position mid compares with the key.
int Probe(const DictFile& file, std::int64_t mid, std::string_view key, std::string_view sep) {
    const std::int64_t offset = mid - 1;
    const std::string head = file.ReadAt(offset, kProbeBytes);
    const Span span(file, offset, head);
    const std::int64_t s = span.Find(sep, offset, file.Size());
    // No separator before the end of the file: nothing at or after mid can match.
    if (s < 0) return 1;
    const std::string probe = span.Bytes(s + static_cast<std::int64_t>(sep.size()),
                                         static_cast<std::int64_t>(key.size()));
    const int c = std::string_view(probe).compare(key);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::string SortedIn(LookupState& state, const DictFile& file, std::string_view key, int n,
                     std::string_view sep, const YieldHook& yield) {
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
    for (;;) {
        const std::int64_t mid = (hi + lo) / 2;
        const int c = Probe(file, mid, key, sep);
        if (c == 0) {
            lo = mid <= kBackOff ? 1 : mid - kBackOff;
            break;
        }
        (c < 0 ? lo : hi) = mid;
        if (lo == hi || hi - lo < kWindowBytes) break;
        if (yield) yield();
    }
    if (lo == hi) return NoMatchesLine(n);

    const std::int64_t windowLen = std::clamp<std::int64_t>(size - lo, 0, kWindowBytes);
    const std::int64_t windowStart = lo - 1;
    const std::int64_t windowEnd = windowStart + windowLen;
    const std::string needle = std::string(sep) + std::string(key);
    // Read the needle's length beyond the window, so a match that starts inside is whole.
    const std::string buf =
        file.ReadAt(windowStart, windowLen + static_cast<std::int64_t>(needle.size()) - 1);
    const Span span(file, windowStart, buf);
    const std::int64_t first = span.Find(needle, windowStart, windowEnd);
    if (first < 0) return NoMatchesLine(n);

    std::string result;
    // Each entry whose leading separator starts inside the window is read whole.
    std::int64_t start = first + dlen;
    for (;;) {
        if (span.Bytes(start, klen) != key) break;
        const Entry entry = EntryAt(span, start, start, sep);
        AppendHit(result, n, entry.text);
        if (CountHit(state)) break;
        if (entry.nextSep < 0 || entry.nextSep >= windowEnd) break;
        start = entry.nextSep + dlen;
    }
    return result;
}

std::string CutAtLineBreak(std::string_view text) {
    const auto cut = text.find_first_of("\r\n");
    return std::string(text.substr(0, cut));
}

}  // namespace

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
        caption += phrase.substr(0, 8);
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

std::string SearchSortedDictionary(LookupState& state, std::string_view key, int n,
                                   std::string_view sep, const YieldHook& yield) {
    const auto file = DictFile::Open(state.Slot(n).Path);
    if (!file) return CannotOpenLine(n);
    return SortedIn(state, *file, key, n, sep, yield);
}

void SearchDictionary(LookupState& state, std::string_view phrase, int n, std::string& out,
                      const YieldHook& yield) {
    // Copies: the yield hook may run code that changes the slots.
    const std::string path = state.Slot(n).Path;
    const std::string encodingName = state.Slot(n).Encoding;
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
                                   ? SortedIn(state, *file, key, n, sep, yield)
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

LookupResult LookupPhrase(LookupState& state, std::string_view windowText,
                          const LookupSelection& selection, const std::string& wordListPath,
                          const YieldHook& yield) {
    state.HitCount = 0;
    state.LastPhrase = std::string(windowText);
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

    // A copy: the yield hook may run code that changes LastPhrase.
    const std::string phrase = state.LastPhrase;
    std::string text;
    result.Beep = false;
    if (selection.WordList) {
        WordListSearch words = SearchWordList(state, phrase, wordListPath);
        text = std::move(words.Text);
        result.Beep = words.Beep;
    }
    for (int n = 1; n <= kDictionarySlotCount; ++n) {
        if (selected[static_cast<std::size_t>(n - 1)])
            SearchDictionary(state, phrase, n, text, yield);
    }
    result.Text = std::move(text);
    result.Caption = LookupCaption(phrase) + HitCountSuffix(state.HitCount);
    result.HitCount = state.HitCount;
    return result;
}

}  // namespace mojikoro::lookup
