#include "platform/qt/form_layout.h"

#include <QScreen>
#include <QWidget>

#include "platform/qt/twips.h"

namespace mojikoro::platform::qt {

QPoint TwipsPoint(const QWidget* widget, int left, int top) {
    const ScreenDpi dpi = DpiOf(widget);
    return {TwipsToPixels(left, dpi.x), TwipsToPixels(top, dpi.y)};
}

QSize TwipsSize(const QWidget* widget, int width, int height) {
    const ScreenDpi dpi = DpiOf(widget);
    return {TwipsToPixels(width, dpi.x), TwipsToPixels(height, dpi.y)};
}

void PlaceTwips(QWidget* control, int left, int top, int width, int height) {
    control->setGeometry(QRect(TwipsPoint(control, left, top), TwipsSize(control, width, height)));
}

void MoveTwips(QWidget* control, int left, int top) {
    control->move(TwipsPoint(control, left, top));
}

void FixSizeTwips(QWidget* form, int width, int height) {
    form->setFixedSize(TwipsSize(form, width, height));
}

void PlaceOnScreen(QWidget* form, double divisor) {
    const QScreen* screen = form->screen();
    if (screen == nullptr) return;
    const QRect area = screen->availableGeometry();
    form->move(area.left() + static_cast<int>((area.width() - form->width()) / divisor),
               area.top() + static_cast<int>((area.height() - form->height()) / divisor));
}

void ShowModeless(QWidget& window) {
    window.show();
    window.raise();
    window.activateWindow();
}

}  // namespace mojikoro::platform::qt
