// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/guess.h"

#include <algorithm>

namespace mojikoro::cli {
namespace enc = mojikoro::encoding;
namespace {

// Control bytes that no text holds. Bell and backspace (a formatted manual page's
// overstrikes), tab, the line ends, form feed, ESC (JIS) and 0x1A (the end mark of DOS
// files) are text; SO and SI are JIS's half-width katakana shifts.
bool ControlOfNoText(unsigned char c) {
    return c < 0x20 && (c < '\a' || c > '\r') && c != 0x1B && c != 0x1A && c != 0x0E && c != 0x0F;
}

// A text may hold a few such controls as separators (gettext catalogs hold 0x1F); data
// holds them throughout. More than one in this many bytes is data.
constexpr std::size_t kBytesPerStrayControl = 1024;

}  // namespace

std::string_view EncodingName(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Ascii:
            return "ASCII";
        case TextEncoding::Utf8:
            return "UTF-8";
        case TextEncoding::Jis:
            return "ISO-2022-JP";
        case TextEncoding::Euc:
            return "EUC-JP";
        case TextEncoding::ShiftJis:
            return "Shift_JIS";
        case TextEncoding::Binary:
            break;
    }
    return "binary";
}

std::string GuessLine(std::string_view name, const TextGuess& guess) {
    std::string line(name);
    line += ": ";
    line += EncodingName(guess.encoding);
    switch (guess.ends) {
        case LineEnds::None:
            break;
        case LineEnds::Lf:
            line += " (LF)";
            break;
        case LineEnds::CrLf:
            line += " (CRLF)";
            break;
        case LineEnds::Cr:
            line += " (CR)";
            break;
        case LineEnds::Mixed:
            line += " (mixed)";
            break;
    }
    line += '\n';
    return line;
}

const unsigned char* Guesser::Part(const unsigned char* p, const unsigned char* end, bool last) {
    const unsigned char* stop = reading_.Part(p, end, last);
    // The bytes from scanned_ on are new; the rest the reading asked for again.
    Scan(p + scanned_, end);
    scanned_ = static_cast<std::size_t>(end - stop);
    return stop;
}

void Guesser::Scan(const unsigned char* p, const unsigned char* end) {
    bytes_ += static_cast<std::size_t>(end - p);
    for (; p < end; ++p) {
        const unsigned char c = *p;
        if (c == '\n') {
            ++(crBefore_ ? crLf_ : lf_);
            if (crBefore_) --cr_;
        } else if (c == '\r') {
            ++cr_;
        } else if (c == 0x1B) {
            escape_ = true;
        } else if (c == 0x0E || c == 0x0F) {
            shiftOut_ = true;
        } else if (c == 0) {
            nul_ = true;
        } else if (ControlOfNoText(c)) {
            ++controls_;
        }
        crBefore_ = c == '\r';
    }
}

TextGuess Guesser::Guess() const {
    TextGuess guess;
    if (nul_ || controls_ * kBytesPerStrayControl > bytes_ || (shiftOut_ && !escape_)) {
        guess.encoding = TextEncoding::Binary;
        return guess;
    }
    const int kinds = (lf_ != 0) + (crLf_ != 0) + (cr_ != 0);
    guess.ends = kinds > 1    ? LineEnds::Mixed
                 : lf_ != 0   ? LineEnds::Lf
                 : crLf_ != 0 ? LineEnds::CrLf
                 : cr_ != 0   ? LineEnds::Cr
                              : LineEnds::None;
    const repair::TextReading reading = reading_.Reading();
    if (reading.utf8) {
        guess.encoding = TextEncoding::Utf8;
        return guess;
    }
    switch (reading.kind) {
        case enc::EncodingKind::OldJis:
        case enc::EncodingKind::Jis:
        case enc::EncodingKind::Multiple:
            guess.encoding = TextEncoding::Jis;
            break;
        case enc::EncodingKind::ShiftJis:
        case enc::EncodingKind::ShiftJisOrEuc:
            guess.encoding = TextEncoding::ShiftJis;
            break;
        case enc::EncodingKind::Euc:
            guess.encoding = TextEncoding::Euc;
            break;
        case enc::EncodingKind::Ascii:
            guess.encoding = TextEncoding::Ascii;
            break;
    }
    return guess;
}

TextGuess GuessText(std::string_view text) {
    Guesser guesser;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    guesser.Part(p, p + text.size(), true);
    return guesser.Guess();
}

}  // namespace mojikoro::cli
