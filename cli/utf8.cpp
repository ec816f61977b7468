#include "cli/utf8.h"

#include "encoding/utf8.h"

namespace mojikoro::cli {

bool DecodesAsUtf8(encoding::EncodingKind kind, std::string_view text) {
    switch (kind) {
        case encoding::EncodingKind::ShiftJis:
        case encoding::EncodingKind::Euc:
        case encoding::EncodingKind::ShiftJisOrEuc:
            return encoding::IsUtf8(text);
        default:
            return false;
    }
}

}  // namespace mojikoro::cli
