// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/fonts.h"

namespace mojikoro::platform::qt {

QFont DesignFont(const QString& name, double points, bool bold) {
    // fontconfig substitutes another Japanese family where Noto Sans CJK JP is missing.
    const bool system = name.compare(QLatin1String("System"), Qt::CaseInsensitive) == 0;
    QFont font(system ? QStringLiteral("Noto Sans CJK JP") : name);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

}  // namespace mojikoro::platform::qt
