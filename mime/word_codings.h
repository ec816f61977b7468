// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two codings of an encoded word's text: Base64 ("B") and the header form of
// quoted-printable ("Q", where "_" stands for a blank).

#include <string>
#include <string_view>

namespace mojikoro::mime {

std::string Base64Encode(std::string_view bytes);
// The length of Base64Encode's result for `size` bytes.
constexpr std::size_t Base64Length(std::size_t size) { return (size + 2) / 3 * 4; }

// Both decodings append to out; on false, out is as it was.
// False for a character outside the alphabet, a padding "=" before the end, or a length
// that leaves a lone sextet. Missing padding is tolerated, as mail readers do.
bool Base64Decode(std::string_view text, std::string& out);

// False for an "=" not followed by two hexadecimal digits.
bool QDecode(std::string_view text, std::string& out);

}  // namespace mojikoro::mime
