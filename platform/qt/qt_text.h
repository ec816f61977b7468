#pragma once
// Shift_JIS byte strings at the Qt edge, through the host code page codec.

#include <QString>
#include <string>
#include <string_view>

namespace mojikoro::platform::qt {

QString FromSjis(std::string_view bytes);
std::string ToSjis(const QString& text);

}  // namespace mojikoro::platform::qt
