// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/qt_text.h"

#include "encoding/cp932.h"

namespace mojikoro::platform::qt {

QString FromSjis(std::string_view bytes) {
    const std::u16string text = encoding::Cp932ToUtf16(bytes, encoding::Unheld::Carried);
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

std::string ToSjis(QStringView text) {
    return encoding::Utf16ToCp932(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                            static_cast<std::size_t>(text.size())),
        encoding::Unheld::Carried);
}

}  // namespace mojikoro::platform::qt
