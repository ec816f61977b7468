// SPDX-License-Identifier: GPL-3.0-or-later
// Decoding header values: RFC 2047 encoded words, with the RFC 2231 language suffix.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "encoding/cp932.h"
#include "mime/charsets.h"
#include "mime/header.h"
#include "mime/word_codings.h"

namespace mojikoro::mime {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A line end followed by blanks is a fold: the line end and the blanks after it become one
// blank, as mail readers show a folded header (and as folding put it there).
std::string Unfold(std::string_view header) {
    std::string out;
    out.reserve(header.size());
    for (std::size_t i = 0; i < header.size(); ++i) {
        std::size_t after = header.compare(i, 2, "\r\n") == 0 ? i + 2
                            : header[i] == '\n'               ? i + 1
                                                              : i;
        if (after != i && after < header.size() && IsBlank(header[after])) {
            while (after < header.size() && IsBlank(header[after])) ++after;
            out += ' ';
            i = after - 1;
            continue;
        }
        out += header[i];
    }
    return out;
}

// A stretch of the unfolded header: plain text, or a well-formed encoded word with its
// bytes.
struct Piece {
    std::string_view raw;
    std::optional<Charset> charset;  // set for a decodable word only
    std::string bytes;
};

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

// The word's charset and bytes, or a piece without charset when it cannot be decoded.
Piece ReadWord(std::string_view word) {
    Piece piece{word, std::nullopt, {}};
    const std::size_t q1 = word.find('?', 2);
    const std::string_view charsetName = word.substr(2, q1 - 2);
    const char coding = word[q1 + 1];
    const std::string_view text = word.substr(q1 + 3, word.size() - q1 - 5);
    std::optional<std::string> bytes =
        coding == 'B' || coding == 'b' ? Base64Decode(text) : QDecode(text);
    if (!bytes) return piece;
    piece.charset = CharsetNamed(charsetName);
    piece.bytes = std::move(*bytes);
    return piece;
}

std::vector<Piece> Split(std::string_view text) {
    std::vector<Piece> pieces;
    std::size_t plainStart = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = text[i] == '=' ? WordLength(text.substr(i)) : 0;
        if (length == 0) {
            ++i;
            continue;
        }
        if (i > plainStart) pieces.push_back({text.substr(plainStart, i - plainStart), {}, {}});
        pieces.push_back(ReadWord(text.substr(i, length)));
        i += length;
        plainStart = i;
    }
    if (plainStart < text.size()) pieces.push_back({text.substr(plainStart), {}, {}});
    return pieces;
}

bool IsBlankRun(std::string_view text) {
    return !text.empty() && text.find_first_not_of(" \t") == std::string_view::npos;
}

// The index of the next decodable word after pieces[i] when only blanks lie between.
std::optional<std::size_t> NextAdjacentWord(const std::vector<Piece>& pieces, std::size_t i) {
    std::size_t j = i + 1;
    if (j < pieces.size() && !pieces[j].charset && IsBlankRun(pieces[j].raw)) ++j;
    if (j < pieces.size() && pieces[j].charset) return j;
    return std::nullopt;
}

// Adjacent words in one charset, their bytes joined so that a character cut between two
// words comes whole again.
struct Run {
    std::size_t first;
    std::size_t last;
    std::optional<std::string> utf8;  // nullopt: not text in its charset
};

std::optional<std::string> ToUtf8(const Charset& charset, std::string_view bytes) {
    if (std::string utf8; CharsetToUtf8(charset, bytes, utf8)) return utf8;
    return std::nullopt;
}

std::vector<Run> Runs(const std::vector<Piece>& pieces) {
    std::vector<Run> runs;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (!pieces[i].charset) continue;
        const Charset& charset = *pieces[i].charset;
        std::string bytes = pieces[i].bytes;
        Run run{i, i, std::nullopt};
        for (std::optional<std::size_t> next;
             (next = NextAdjacentWord(pieces, run.last)) && pieces[*next].charset == charset;) {
            run.last = *next;
            bytes += pieces[*next].bytes;
        }
        run.utf8 = ToUtf8(charset, bytes);
        if (!run.utf8 && run.last > run.first) {
            // Not text together: each word on its own, so that a bad one keeps only itself.
            for (std::size_t k = run.first; k <= run.last; ++k) {
                if (pieces[k].charset) runs.push_back({k, k, ToUtf8(charset, pieces[k].bytes)});
            }
        } else {
            runs.push_back(run);
        }
        i = run.last;
    }
    return runs;
}

}  // namespace

std::string HeaderSafeText(std::string_view utf8) {
    constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c == '\r' || c == '\n') {
            out += ' ';
        } else if ((c < 0x20 && c != '\t') || c == 0x7F) {
            out += kReplacement;
        } else if (c == 0xC2 && i + 1 < utf8.size() &&
                   static_cast<unsigned char>(utf8[i + 1]) < 0xA0) {
            out += kReplacement;  // C1 controls, U+0080 to U+009F
            ++i;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

DecodedHeader DecodeHeader(std::string_view header, TextForm to) {
    if (header.find("=?") == std::string_view::npos) return {std::string(header), false};
    const std::string unfolded = Unfold(header);
    const std::vector<Piece> pieces = Split(unfolded);
    const std::vector<Run> runs = Runs(pieces);
    // Which decoded run each piece belongs to, if any.
    std::vector<const Run*> runOf(pieces.size(), nullptr);
    for (const Run& run : runs) {
        if (!run.utf8) continue;
        for (std::size_t i = run.first; i <= run.last; ++i) runOf[i] = &run;
    }
    if (std::all_of(runOf.begin(), runOf.end(), [](const Run* r) { return r == nullptr; }))
        return {std::string(header), false};
    DecodedHeader result{{}, true};
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (const Run* run = runOf[i]) {
            if (i == run->first) {
                const std::string text = HeaderSafeText(*run->utf8);
                result.text += to == TextForm::Utf8
                                   ? text
                                   : encoding::Utf8ToCp932(text, encoding::Unheld::Carried);
            }
            continue;
        }
        // Blanks between two decoded words go, whether the words are in one charset or two.
        const bool betweenWords = i > 0 && i + 1 < pieces.size() && runOf[i - 1] && runOf[i + 1];
        if (!(betweenWords && IsBlankRun(pieces[i].raw))) result.text += pieces[i].raw;
    }
    return result;
}

}  // namespace mojikoro::mime
