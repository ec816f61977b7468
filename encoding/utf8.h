#pragma once
// Whether bytes are UTF-8: the one check the host codec, the repair module and mojiconv
// share.

#include <string_view>

namespace mojikoro::encoding {

// Well-formed UTF-8 throughout: no stray continuation byte, no overlong form, no surrogate,
// nothing past U+10FFFF, no sequence cut off at the end.
bool IsUtf8(std::string_view text) noexcept;

// IsUtf8 over a text that comes in parts (encoding/parts.h): Part() for each in order, then
// Valid() tells of the whole. Part() returns where the next part should start: before a
// sequence cut at the part's end, so that it is checked whole with the next.
class Utf8Check final {
  public:
    const unsigned char* Part(const unsigned char* p, const unsigned char* end, bool last) noexcept;
    bool Valid() const noexcept { return valid_; }

  private:
    bool valid_ = true;
};

// The byte order mark that editors such as Notepad put at the start of a UTF-8 file: a
// signature of the encoding, not a character of the text (CP932 has no such character).
inline constexpr std::string_view kUtf8Signature = "\xEF\xBB\xBF";

// The text after its signature, or the whole text when it has none.
constexpr std::string_view WithoutUtf8Signature(std::string_view text) noexcept {
    return text.starts_with(kUtf8Signature) ? text.substr(kUtf8Signature.size()) : text;
}

}  // namespace mojikoro::encoding
