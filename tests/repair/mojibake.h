#pragma once
// Makes mojibake the way other programs do, with the system's iconv: the text written in one
// encoding and those bytes read as another. Independent of the repair module's own tables.
#include <iconv.h>

#include <array>
#include <optional>
#include <string>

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

// utf8 written as writer, those bytes read as the one-byte code page reader.
inline std::string Break(const std::string& utf8, const char* writer, const char* reader) {
    return ByteReader(reader).Read(*Iconv("UTF-8", writer, utf8));
}

}  // namespace mojikoro::repair::testing
