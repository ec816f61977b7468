#include "platform/qt/fonts.h"

#include <QStringList>

namespace mojikoro::platform::qt {

QFont DesignFont(const QString& name, double points, bool bold) {
    QFont font;
    if (name.compare(QLatin1String("System"), Qt::CaseInsensitive) == 0) {
        font.setFamilies({QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Noto Sans JP"),
                          QStringLiteral("IPAGothic"), QStringLiteral("VL Gothic"),
                          QStringLiteral("sans-serif")});
    } else {
        font.setFamilies({name, QStringLiteral("Noto Sans CJK JP"), QStringLiteral("sans-serif")});
    }
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

}  // namespace mojikoro::platform::qt
