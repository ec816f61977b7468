// SPDX-License-Identifier: GPL-3.0-or-later
// Decoding header values: RFC 2047 encoded words, with the RFC 2231 language suffix.
//
// One pass over the header, appending to the output as it goes: plain text is unfolded as it
// is copied, and encoded words that only blanks part are gathered into a group, which is
// decoded once the next word cannot join it. A word holds no blank or line end, so words are
// found in the header as it is, folds and all.
#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "encoding/cp932.h"
#include "encoding/parallel.h"
#include "mime/charsets.h"
#include "mime/header.h"
#include "mime/word_codings.h"

namespace mojikoro::mime {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Where the fold (a line end followed by blanks) that starts at text[i] ends, or 0 when none
// starts there.
std::size_t FoldEnd(std::string_view text, std::size_t i) {
    std::size_t after = text[i] == '\n'                                                 ? i + 1
                        : text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n' ? i + 2
                                                                                        : 0;
    if (after == 0 || after >= text.size() || !IsBlank(text[after])) return 0;
    while (after < text.size() && IsBlank(text[after])) ++after;
    return after;
}

// Appends text with every fold made one blank, as mail readers show a folded header (and as
// folding put it there).
void AppendUnfolded(std::string_view text, std::string& out) {
    for (std::size_t from = 0;;) {
        const std::size_t lf = text.find('\n', from);
        if (lf == std::string_view::npos) {
            out.append(text, from);
            return;
        }
        const std::size_t lineEnd = lf > from && text[lf - 1] == '\r' ? lf - 1 : lf;
        const std::size_t fold = FoldEnd(text, lineEnd);
        if (fold == 0) {
            out.append(text, from, lf + 1 - from);
            from = lf + 1;
        } else {
            out.append(text, from, lineEnd - from);
            out += ' ';
            from = fold;
        }
    }
}

// Whether the text between two words is nothing, or blanks and folds alone: then the words
// are adjacent.
bool IsBlankGap(std::string_view gap) {
    for (std::size_t i = 0; i < gap.size(); ++i) {
        if (IsBlank(gap[i])) continue;
        const std::size_t fold = FoldEnd(gap, i);
        if (fold == 0) return false;
        i = fold - 1;
    }
    return true;
}

bool IsWordChar(char c) { return c > ' ' && c < 0x7F && c != '?'; }

// Length of the encoded word at the start of `text`, or 0 when there is none there.
std::size_t WordLength(std::string_view text) {
    if (!text.starts_with("=?")) return 0;
    std::size_t i = 2;
    while (i < text.size() && IsWordChar(text[i])) ++i;
    if (i == 2 || i + 3 > text.size() || text[i] != '?' || text[i + 2] != '?') return 0;
    const char coding = text[i + 1];
    if (coding != 'B' && coding != 'b' && coding != 'Q' && coding != 'q') return 0;
    i += 3;
    while (i < text.size() && IsWordChar(text[i])) ++i;
    if (text.compare(i, 2, "?=") != 0) return 0;
    return i + 2;
}

// Appends the bytes of a well-formed word and returns its charset, or nullopt (bytes as they
// were) when its text does not decode.
std::optional<Charset> ReadWord(std::string_view word, std::string& bytes) {
    const std::size_t q1 = word.find('?', 2);
    const char coding = word[q1 + 1];
    const std::string_view text = word.substr(q1 + 3, word.size() - q1 - 5);
    const bool read =
        coding == 'B' || coding == 'b' ? Base64Decode(text, bytes) : QDecode(text, bytes);
    if (!read) return std::nullopt;
    return CharsetNamed(word.substr(2, q1 - 2));
}

void AppendHeaderSafe(std::string_view utf8, std::string& out) {
    constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    std::size_t copied = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        std::string_view instead;
        std::size_t taken = 1;
        if (c == '\r' || c == '\n') {
            instead = " ";
        } else if ((c < 0x20 && c != '\t') || c == 0x7F) {
            instead = kReplacement;
        } else if (c == 0xC2 && i + 1 < utf8.size() &&
                   static_cast<unsigned char>(utf8[i + 1]) < 0xA0) {
            instead = kReplacement;  // C1 controls, U+0080 to U+009F
            taken = 2;
        } else {
            continue;
        }
        out.append(utf8, copied, i - copied);
        out += instead;
        i += taken - 1;
        copied = i + 1;
    }
    out.append(utf8, copied);
}

// A decodable word of a group.
struct Word {
    std::size_t begin;  // where it is in the header
    std::size_t end;
    std::size_t bytesEnd;  // its bytes in Scratch::bytes end here and start where the word
                           // before it ends them
    Charset charset;       // views the header
    bool decoded = false;
};

// Kept from one header to the next on each thread, so that a block of headers decodes
// without allocating for every word.
struct Scratch {
    std::vector<Word> group;
    std::string bytes;  // the bytes of the group's words, one after another
    std::string utf8;   // a run of words as UTF-8
    std::string safe;   // the same as HeaderSafeText writes it, for the window's form
};

// A long header leaves its scratch no larger than this.
constexpr std::size_t kKeptScratch = std::size_t{1} << 20;

template <class Buffer>
void Trim(Buffer& buffer) {
    if (buffer.capacity() * sizeof(buffer[0]) > kKeptScratch) Buffer().swap(buffer);
}

void AppendDecoded(std::string_view utf8, TextForm to, Scratch& scratch, std::string& out) {
    if (to == TextForm::Utf8) {
        AppendHeaderSafe(utf8, out);
        return;
    }
    scratch.safe.clear();
    AppendHeaderSafe(utf8, scratch.safe);
    out += encoding::Utf8ToCp932(scratch.safe, encoding::Unheld::Carried);
}

// Appends the group's words: each run of adjacent words in one charset decoded from their
// bytes joined, so that a character cut between two words comes whole again; a run that is
// not text together decoded word by word, so that a bad word keeps only itself. Blanks
// between two decoded words go, whether the words are in one charset or two. Returns whether
// any word was decoded.
bool AppendGroup(std::string_view header, TextForm to, Scratch& scratch, std::string& out) {
    std::vector<Word>& group = scratch.group;
    const std::string_view bytes = scratch.bytes;
    auto bytesFrom = [&](std::size_t first, std::size_t last) {
        const std::size_t begin = first == 0 ? 0 : group[first - 1].bytesEnd;
        return bytes.substr(begin, group[last].bytesEnd - begin);
    };
    auto appendGapBefore = [&](std::size_t k) {
        if (k == 0 || (group[k - 1].decoded && group[k].decoded)) return;
        AppendUnfolded(header.substr(group[k - 1].end, group[k].begin - group[k - 1].end), out);
    };
    bool decodedAny = false;
    for (std::size_t first = 0; first < group.size();) {
        const Charset& charset = group[first].charset;
        std::size_t last = first;
        while (last + 1 < group.size() && group[last + 1].charset == charset) ++last;
        scratch.utf8.clear();
        if (CharsetToUtf8(charset, bytesFrom(first, last), scratch.utf8)) {
            for (std::size_t k = first; k <= last; ++k) group[k].decoded = true;
            appendGapBefore(first);
            AppendDecoded(scratch.utf8, to, scratch, out);
            decodedAny = true;
        } else {
            for (std::size_t k = first; k <= last; ++k) {
                scratch.utf8.clear();
                group[k].decoded =
                    last > first && CharsetToUtf8(charset, bytesFrom(k, k), scratch.utf8);
                appendGapBefore(k);
                if (group[k].decoded) {
                    AppendDecoded(scratch.utf8, to, scratch, out);
                    decodedAny = true;
                } else {
                    out.append(header, group[k].begin, group[k].end - group[k].begin);
                }
            }
        }
        first = last + 1;
    }
    return decodedAny;
}

}  // namespace

std::string HeaderSafeText(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    AppendHeaderSafe(utf8, out);
    return out;
}

namespace {

// Whether a field (a header line and the folded lines after it) ends after the LF at i: the
// next line does not start with a blank.
bool EndsField(std::string_view text, std::size_t i) {
    return i + 1 == text.size() || !IsBlank(text[i + 1]);
}

// Where the field that holds text[i] begins, at from or after it.
std::size_t FieldStart(std::string_view text, std::size_t from, std::size_t i) {
    while (i > from) {
        const auto* hit = static_cast<const char*>(::memrchr(text.data() + from, '\n', i - from));
        if (hit == nullptr) return from;
        const auto lf = static_cast<std::size_t>(hit - text.data());
        if (EndsField(text, lf)) return lf + 1;
        i = lf;
    }
    return from;
}

// One field that holds "=?" at i, decoded; unchanged when none of its words decodes.
bool DecodeField(std::string_view header, std::size_t i, TextForm to, std::string& out) {
    const std::size_t start = out.size();
    thread_local Scratch scratch;
    scratch.group.clear();
    scratch.bytes.clear();
    bool decodedAny = false;
    std::size_t plain = 0;  // where the text not yet appended begins
    auto endGroup = [&] {
        if (scratch.group.empty()) return;
        decodedAny = AppendGroup(header, to, scratch, out) || decodedAny;
        plain = scratch.group.back().end;
        scratch.bytes.erase(0, scratch.group.back().bytesEnd);
        scratch.group.clear();
    };
    for (; i != std::string_view::npos; i = header.find("=?", i)) {
        const std::size_t length = WordLength(header.substr(i));
        if (length == 0) {
            ++i;
            continue;
        }
        const std::optional<Charset> charset = ReadWord(header.substr(i, length), scratch.bytes);
        if (charset) {
            const bool joins =
                !scratch.group.empty() &&
                IsBlankGap(header.substr(scratch.group.back().end, i - scratch.group.back().end));
            if (!joins) {
                endGroup();
                AppendUnfolded(header.substr(plain, i - plain), out);
            }
            scratch.group.push_back({i, i + length, scratch.bytes.size(), *charset});
            plain = i + length;
        }
        // A word that does not decode is plain text.
        i += length;
    }
    endGroup();
    AppendUnfolded(header.substr(plain), out);
    Trim(scratch.group);
    Trim(scratch.bytes);
    Trim(scratch.utf8);
    Trim(scratch.safe);
    if (!decodedAny) {
        out.resize(start);
        out += header;
    }
    return decodedAny;
}

}  // namespace

bool DecodeHeader(std::string_view header, TextForm to, std::string& out) {
    bool decodedAny = false;
    for (std::size_t from = 0; from < header.size();) {
        const std::size_t word = header.find("=?", from);
        if (word == std::string_view::npos) {
            out.append(header, from);
            break;
        }
        // Fields without a word go out as they are; so does a field none of whose words
        // decodes, folds and all: whether a field is unfolded never depends on another.
        const std::size_t begin = FieldStart(header, from, word);
        // After its last line end: the place where header lines may be cut.
        const std::size_t end = encoding::NextCut(header, word + 1, encoding::CutRule::HeaderLine);
        out.append(header, from, begin - from);
        decodedAny =
            DecodeField(header.substr(begin, end - begin), word - begin, to, out) || decodedAny;
        from = end;
    }
    return decodedAny;
}

DecodedHeader DecodeHeader(std::string_view header, TextForm to) {
    DecodedHeader result;
    result.decodedAny = DecodeHeader(header, to, result.text);
    return result;
}

}  // namespace mojikoro::mime
