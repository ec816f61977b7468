#include "cli/utf8_passthrough.h"

#include "encoding/utf8.h"

namespace mojikoro::cli {

bool MayBeUtf8(encoding::EncodingKind kind) {
    switch (kind) {
        case encoding::EncodingKind::ShiftJis:
        case encoding::EncodingKind::Euc:
        case encoding::EncodingKind::ShiftJisOrEuc:
            return true;
        default:
            return false;
    }
}

bool DecodesAsUtf8(encoding::EncodingKind kind, std::string_view text) {
    return MayBeUtf8(kind) && encoding::IsUtf8(text);
}

}  // namespace mojikoro::cli
