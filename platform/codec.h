#pragma once
// The host code page (CP932) at the edges of the program: Shift_JIS byte strings to and
// from Unicode. Decoding carries every byte that is not valid CP932 losslessly, so
// Encode(Decode(bytes)) == bytes for every byte string. Encoding accepts both the JIS and
// the Microsoft forms of the characters that differ between the two tables; characters
// CP932 cannot hold become "?".

#include <string>
#include <string_view>

namespace mojikoro::platform {

std::u16string Cp932ToUtf16(std::string_view bytes);
std::string Utf16ToCp932(std::u16string_view text);

std::string Cp932ToUtf8(std::string_view bytes);
std::string Utf8ToCp932(std::string_view utf8);

}  // namespace mojikoro::platform
