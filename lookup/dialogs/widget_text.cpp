// SPDX-License-Identifier: GPL-3.0-or-later
#include "lookup/dialogs/widget_text.h"

#include <QFile>
#include <QKeyEvent>
#include <QPainter>
#include <algorithm>

#include "lookup/dialogs/dialog_rules.h"
#include "platform/qt/form_layout.h"
#include "platform/qt/qt_text.h"

namespace mojikoro::lookup {

QString PathToWidget(std::string_view path) {
    return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

std::string PathFromWidget(const QString& path) { return QFile::encodeName(path).toStdString(); }

FixedDialog::FixedDialog(const char* name, const char* caption, int widthTwips, int heightTwips,
                         QWidget* parent)
    : QDialog(parent) {
    setObjectName(name);
    setWindowTitle(caption);
    setWindowFlags(platform::qt::kFixedDialogFlags);
    // Closing deletes the dialog, so it must be created with new and watched through a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    platform::qt::FixSizeTwips(this, widthTwips, heightTwips);
    platform::qt::CentreOnParent(this);
}

void FixedDialog::keyPressEvent(QKeyEvent* event) {
    // Escape with a modifier goes on to QDialog.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void FixedDialog::showEvent(QShowEvent* event) {
    if (!fitted_) {
        fitted_ = true;
        platform::qt::FitDesignToStyle(this);
    }
    QDialog::showEvent(event);
}

void PathLabel::paintEvent(QPaintEvent* event) {
    const QRect area = contentsRect();
    if (fontMetrics().horizontalAdvance(text()) <= area.width()) return QLabel::paintEvent(event);
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(area, static_cast<int>(alignment()),
                     fontMetrics().elidedText(text(), Qt::ElideMiddle, area.width()));
}

ByteLimitValidator::ByteLimitValidator(std::size_t maxBytes, QObject* parent)
    : QValidator(parent), maxBytes_(maxBytes) {}

// Shortens only the text before the cursor, so what follows it survives. With a limit of 30 and 32
// bytes, 10 of them after the cursor, FitHeadToLimit gets the 22-byte head, the tail size 10 and
// the limit 30. False means nothing changed.
bool FitToByteLimit(QString& text, int& pos, std::size_t maxBytes) {
    const std::string whole = platform::qt::ToSjis(text);
    if (whole.size() <= maxBytes) return false;
    const qsizetype cursor = std::clamp<qsizetype>(pos, 0, text.size());
    const QString tail = text.mid(cursor);
    const std::size_t tailBytes = platform::qt::ToSjis(tail).size();
    const QString head = platform::qt::FromSjis(
        FitHeadToLimit(platform::qt::ToSjis(text.left(cursor)), tailBytes, maxBytes));
    text = head + tail;
    pos = static_cast<int>(head.size());
    return true;
}

QValidator::State ByteLimitValidator::validate(QString& input, int& pos) const {
    if (input.contains(QLatin1Char('\n')) || input.contains(QLatin1Char('\r'))) return Invalid;
    FitToByteLimit(input, pos, maxBytes_);
    return Acceptable;
}

ListNameValidator::ListNameValidator(std::function<void()> refused, QObject* parent)
    : QValidator(parent), refused_(std::move(refused)) {}

QValidator::State ListNameValidator::validate(QString& input, int& pos) const {
    const auto name = NormaliseListName(platform::qt::ToSjis(input));
    if (!name) {
        if (refused_) refused_();
        return Invalid;
    }
    // Dropped blanks before the cursor move it back.
    int dropped = 0;
    // Counted before input is replaced, while the blanks are still there. "A B" with the cursor at
    // 3 drops one blank, so "AB" gets the cursor at 2.
    for (int i = 0; i < pos && i < input.size(); ++i) {
        if (input[i] == QLatin1Char(' ')) ++dropped;
    }
    input = QString::fromLatin1(name->data(), static_cast<qsizetype>(name->size()));
    pos = std::min<int>(pos - dropped, static_cast<int>(input.size()));
    return Acceptable;
}

}  // namespace mojikoro::lookup
