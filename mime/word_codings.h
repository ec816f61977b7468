// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two codings of an encoded word's text: Base64 ("B") and the header form of
// quoted-printable ("Q", where "_" stands for a blank).

#include <optional>
#include <string>
#include <string_view>

namespace mojikoro::mime {

std::string Base64Encode(std::string_view bytes);
// The length of Base64Encode's result for `size` bytes.
constexpr std::size_t Base64Length(std::size_t size) { return (size + 2) / 3 * 4; }

// nullopt for a character outside the alphabet, a padding "=" before the end, or a length
// that leaves a lone sextet. Missing padding is tolerated, as mail readers do.
std::optional<std::string> Base64Decode(std::string_view text);

// nullopt for an "=" not followed by two hexadecimal digits.
std::optional<std::string> QDecode(std::string_view text);

}  // namespace mojikoro::mime
