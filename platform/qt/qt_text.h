// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shift_JIS byte strings at the Qt edge, through the host code page codec. A character
// CP932 cannot hold is carried in the bytes (encoding/cp932.h), so whatever a widget or the
// clipboard holds comes back from the program's Shift_JIS text as itself.

#include <QString>
#include <QStringView>
#include <string>
#include <string_view>

namespace mojikoro::platform::qt {

QString FromSjis(std::string_view bytes);
std::string ToSjis(QStringView text);

}  // namespace mojikoro::platform::qt
