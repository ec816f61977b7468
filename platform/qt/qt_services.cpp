#include "platform/qt/qt_services.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMimeData>
#include <utility>

#include "platform/qt/qt_text.h"

namespace mojikoro::platform::qt {

QtClipboard::QtClipboard(QObject* parent) : QObject(parent) {
    connect(QGuiApplication::clipboard(), &QClipboard::changed, this,
            [this](QClipboard::Mode mode) {
                if (mode == QClipboard::Clipboard) ++changes_;
            });
}

ClipboardText QtClipboard::GetText() {
    ClipboardText result;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (data == nullptr || !data->hasText()) return result;
    const QString text = data->text();
    result.text = ToSjis(text);
    result.unicode = text.toStdString();
    result.secret = data->data(QString::fromLatin1(kPasswordHintType)).trimmed() ==
                    QByteArray(kPasswordHintSecret);
    return result;
}

void QtClipboard::PutText(std::string_view text) {
    QGuiApplication::clipboard()->setText(FromSjis(text), QClipboard::Clipboard);
}

void QtMessages::ShowMessage(std::string_view text, MessageIcon icon, std::string_view title) {
    if (dismissed_) return;
    QMessageBox::Icon boxIcon = QMessageBox::Warning;
    if (icon == MessageIcon::Stop) boxIcon = QMessageBox::Critical;
    if (icon == MessageIcon::Information) boxIcon = QMessageBox::Information;
    QMessageBox box(boxIcon, FromSjis(title), FromSjis(text), QMessageBox::Ok, parent_);
    QMessageBox* const outer = std::exchange(open_, &box);
    box.exec();
    open_ = outer;
    // A box opened while another was open: dismissing closes both, the inner one first.
    if (dismissed_ && open_ != nullptr) open_->done(QMessageBox::Ok);
}

void QtMessages::Dismiss() {
    dismissed_ = true;
    if (open_ != nullptr) open_->done(QMessageBox::Ok);
}

void QtBeeper::Beep() { QApplication::beep(); }

bool QtKeyState::ShiftDown() const {
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

void SetWaitPointer() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }

void SetDefaultPointer() {
    while (QGuiApplication::overrideCursor() != nullptr) QGuiApplication::restoreOverrideCursor();
}

}  // namespace mojikoro::platform::qt
