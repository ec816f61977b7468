#pragma once
// Which texts decode passes through as UTF-8, already Unicode, rather than reading their
// bytes as Shift_JIS or EUC.

#include <string_view>

#include "encoding/encoding.h"

namespace mojikoro::cli {

// A text of `kind` that decode passes through as UTF-8: its only sign is high bytes (no
// JIS kanji-in, which only a JIS text holds) and it is well-formed UTF-8. Shift_JIS or EUC
// Japanese is that only by accident: EUC kana and most kanji begin with a byte that UTF-8
// uses only inside a sequence, and Shift_JIS that reads as UTF-8 is the known mojibake of
// UTF-8 read as Shift_JIS.
bool DecodesAsUtf8(encoding::EncodingKind kind, std::string_view text);
// Whether a text of `kind` is taken as UTF-8 when it is well-formed UTF-8.
bool MayBeUtf8(encoding::EncodingKind kind);

}  // namespace mojikoro::cli
