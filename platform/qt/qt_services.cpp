// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/qt_services.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <utility>

#include "platform/message_texts.h"
#include "platform/qt/qt_text.h"
#include "platform/wayland/wayland_selection.h"
#include "platform/x11/x11_selection.h"

// Last: Xlib's macros (None, Bool, ...) would clash with Qt's names.
#include <X11/Xlib.h>

namespace mojikoro::platform::qt {
namespace {

// The display Qt opened the windows on; empty ($DISPLAY) on a platform other than xcb.
std::string WindowDisplay() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || x11 == nullptr ||
        x11->display() == nullptr) {
        return {};
    }
    return XDisplayString(x11->display());
}

}  // namespace

X11Clipboard::X11Clipboard(QObject* parent) : QObject(parent) {
    const auto toGuiThread = [this](Source source) {
        return [this, source](ClipboardText text) {
            // Queued to the GUI thread; an event still on its way when the clipboard is gone
            // is dropped with it.
            QMetaObject::invokeMethod(
                this,
                [this, source, text = std::move(text)]() mutable {
                    Arrived(source, std::move(text));
                },
                Qt::QueuedConnection);
        };
    };
    thread_ = std::make_unique<x11::SelectionThread>(WindowDisplay(), toGuiThread(Source::X11),
                                                     [this](Message notice) {
                                                         QMetaObject::invokeMethod(
                                                             this,
                                                             [this, notice = std::move(notice)] {
                                                                 if (onNotice_) onNotice_(notice);
                                                             },
                                                             Qt::QueuedConnection);
                                                     });
    // In a Wayland session ($WAYLAND_DISPLAY) a native program's copy may reach XWayland only
    // once one of our windows has the focus; the compositor's own clipboard is watched beside
    // it. A text that comes both ways is the same text twice, which the watch takes once.
    wayland_ =
        std::make_unique<wayland::SelectionWatch>(std::string(), toGuiThread(Source::Wayland));
}

X11Clipboard::~X11Clipboard() = default;

std::string X11Clipboard::Problem() const {
    return thread_->Running() ? std::string() : thread_->Problem();
}

void X11Clipboard::PutText(std::string_view text, ClipboardCharset charset) {
    thread_->Put(text, charset);
}

void X11Clipboard::LimitTextSize(std::size_t bytes) {
    thread_->SetTextLimit(bytes);
    wayland_->SetTextLimit(bytes);
}

// The compositor's own clipboard has no selection to watch: PRIMARY reaches the X11 thread
// through XWayland.
void X11Clipboard::WatchSelection(bool on) { thread_->WatchPrimary(on); }

void X11Clipboard::HandOverToManager() { thread_->HandOverToManager(); }

void X11Clipboard::Arrived(Source source, ClipboardText text) {
    // While the compositor's clipboard is read, XWayland's answers of no text for it (given
    // while none of its windows has the focus) say nothing: taken as the newest change, one
    // would hide a text that came from the compositor a moment before.
    if (source == Source::X11 && text.text.empty() && wayland_ != nullptr && wayland_->Running())
        return;
    // Text selected in one of our own windows (Qt owns PRIMARY for it) is no arrival: taken,
    // it would put a part of the window's text in place of the whole.
    if (text.selected && QGuiApplication::clipboard()->ownsSelection()) return;
    if (source == Source::X11 && qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
        text.mayBeEcho = true;
    current_ = std::move(text);
    ++changes_;
    if (onChange_) onChange_();
}

QString TranslatedMessage(const Message& message) {
    const std::string format(message.format);
    const QString translated = QCoreApplication::translate(text::kMessageContext, format.c_str());
    std::vector<std::string> args = message.args;
    for (const Message& reason : message.reasons) args.push_back(ToSjis(TranslatedMessage(reason)));
    // '%' and the digits are never part of a Shift_JIS pair, so the arguments go in as bytes.
    return FromSjis(FillIn(ToSjis(translated), args));
}

void QtMessages::ShowMessage(const Message& text, MessageIcon icon, std::string_view title) {
    if (dismissed_) return;
    QMessageBox::Icon boxIcon = QMessageBox::Warning;
    if (icon == MessageIcon::Stop) boxIcon = QMessageBox::Critical;
    if (icon == MessageIcon::Information) boxIcon = QMessageBox::Information;
    // A box before the window's first show cannot be centred on it, and being its transient
    // parent would create the window's X window before the window is placed: Qt then takes
    // the corner for the client area, and the title bar lands off the screen.
    QWidget* const parent = parent_ != nullptr && parent_->isVisible() ? parent_ : nullptr;
    QMessageBox box(boxIcon, TranslatedMessage({title}), TranslatedMessage(text), QMessageBox::Ok,
                    parent);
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
