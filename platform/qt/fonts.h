// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The design fonts of the forms on this desktop. "System", the Japanese system's own font,
// maps to a Japanese-capable family through fontconfig (Noto Sans CJK JP where installed).

#include <QFont>
#include <QString>

namespace mojikoro::platform::qt {

QFont DesignFont(const QString& name, double points, bool bold);

}  // namespace mojikoro::platform::qt
