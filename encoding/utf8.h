#pragma once
// Whether bytes are UTF-8: the one check the host codec, the repair module and mojiconv
// share.

#include <string_view>

namespace mojikoro::encoding {

// Well-formed UTF-8 throughout: no stray continuation byte, no overlong form, no surrogate,
// nothing past U+10FFFF, no sequence cut off at the end.
bool IsUtf8(std::string_view text) noexcept;

}  // namespace mojikoro::encoding
