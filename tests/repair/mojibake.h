// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Makes mojibake the way other programs do, with the system's iconv: the text written in one
// encoding and those bytes read as another. Independent of the repair module's own tables.
#include <iconv.h>

#include <array>
#include <optional>
#include <string>
#include <utility>

namespace mojikoro::repair::testing {

// Whole-text conversion; nothing when a byte or character does not convert.
inline std::optional<std::string> Iconv(const char* from, const char* to, const std::string& text) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string out(text.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    const bool ok = iconv(cd, &in, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1);
    iconv_close(cd);
    if (!ok) return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
}

// The text written in the encoding, when it comes back from there unchanged.
inline std::optional<std::string> Written(const char* encoding, const std::string& text) {
    std::optional<std::string> bytes = Iconv("UTF-8", encoding, text);
    if (bytes && Iconv(encoding, "UTF-8", *bytes) != text) bytes.reset();
    return bytes;
}

// A one-byte code page reading bytes; a byte it leaves undefined shows as the C1 control of
// the same number, as most decoders write them.
class ByteReader {
  public:
    explicit ByteReader(const char* name) {
        for (int b = 0; b < 256; ++b) {
            const std::string byte(1, static_cast<char>(b));
            const std::optional<std::string> u = Iconv(name, "UTF-8", byte);
            table_[b] = u ? *u : *Iconv("ISO-8859-1", "UTF-8", byte);
        }
    }
    std::string Read(const std::string& bytes) const {
        std::string out;
        for (const char b : bytes) out += table_[static_cast<unsigned char>(b)];
        return out;
    }

  private:
    std::array<std::string, 256> table_;
};

// A CP932 decoder that writes replacement for each byte it cannot decode, as Python's
// decode("cp932", errors="replace") does with U+FFFD and Windows with "・": a lead byte whose
// pair is no character is replaced alone, and the byte after it is read again. Like theirs,
// it maps 0x80, 0xA0 and 0xFD..0xFF to U+0080, U+F8F0 and U+F8F1..U+F8F3.
class LosingCp932Reader {
  public:
    explicit LosingCp932Reader(std::string replacement)
        : replacement_(std::move(replacement)), cd_(iconv_open("UTF-8", "CP932")) {}
    ~LosingCp932Reader() { iconv_close(cd_); }
    LosingCp932Reader(const LosingCp932Reader&) = delete;
    LosingCp932Reader& operator=(const LosingCp932Reader&) = delete;

    std::string Read(const std::string& bytes) const {
        std::string out;
        for (std::size_t i = 0; i < bytes.size();) {
            const auto b = static_cast<unsigned char>(bytes[i]);
            if (b == 0x80 || b == 0xA0 || b >= 0xFD) {
                const char32_t cp = b == 0x80 ? 0x80 : b == 0xA0 ? 0xF8F0 : 0xF8F1 + (b - 0xFD);
                out +=
                    *Iconv("UTF-32LE", "UTF-8", std::string(reinterpret_cast<const char*>(&cp), 4));
                ++i;
                continue;
            }
            const bool lead = (b >= 0x81 && b <= 0x9F) || b >= 0xE0;
            const std::string one = Convert(bytes.substr(i, lead ? 2 : 1));
            if (one.empty()) {
                out += replacement_;
                ++i;
                continue;
            }
            out += one;
            i += lead ? 2 : 1;
        }
        return out;
    }

  private:
    // The one character bytes are, or nothing.
    std::string Convert(const std::string& bytes) const {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* in = const_cast<char*>(bytes.data());
        std::size_t inLeft = bytes.size();
        char buffer[8];
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        if (bytes.size() == 0 ||
            iconv(cd_, &in, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) ||
            inLeft != 0) {
            return {};
        }
        return std::string(buffer, outPtr);
    }

    std::string replacement_;
    iconv_t cd_;
};

// utf8 written as writer, those bytes read as the one-byte code page reader.
inline std::string Break(const std::string& utf8, const char* writer, const char* reader) {
    return ByteReader(reader).Read(*Iconv("UTF-8", writer, utf8));
}

}  // namespace mojikoro::repair::testing
