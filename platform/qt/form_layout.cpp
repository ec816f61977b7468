#include "platform/qt/form_layout.h"

#include <QScreen>
#include <QWidget>
#include <algorithm>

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

QPoint CentredTopLeft(const QRect& over, const QSize& frame, const QRect& area) {
    const int left = over.left() + (over.width() - frame.width()) / 2;
    const int top = over.top() + (over.height() - frame.height()) / 2;
    return {std::max(area.left(), std::min(left, area.left() + area.width() - frame.width())),
            std::max(area.top(), std::min(top, area.top() + area.height() - frame.height()))};
}

QPoint BesideTopLeft(const QRect& owner, const QSize& frame, const QRect& area, int gap) {
    const auto clampX = [&](int x) {
        return std::max(area.left(), std::min(x, area.left() + area.width() - frame.width()));
    };
    const auto clampY = [&](int y) {
        return std::max(area.top(), std::min(y, area.top() + area.height() - frame.height()));
    };
    struct Side {
        QPoint topLeft;
        int room;  // pixels the side has for the frame
        int need;
    };
    const Side sides[] = {
        {{owner.left() + owner.width() + gap, clampY(owner.top())},
         area.left() + area.width() - (owner.left() + owner.width() + gap),
         frame.width()},
        {{owner.left() - gap - frame.width(), clampY(owner.top())},
         owner.left() - gap - area.left(),
         frame.width()},
        {{clampX(owner.left()), owner.top() + owner.height() + gap},
         area.top() + area.height() - (owner.top() + owner.height() + gap),
         frame.height()},
        {{clampX(owner.left()), owner.top() - gap - frame.height()},
         owner.top() - gap - area.top(),
         frame.height()},
    };
    const Side* best = &sides[0];
    for (const Side& side : sides) {
        if (side.room >= side.need) return side.topLeft;
        if (side.room - side.need > best->room - best->need) best = &side;
    }
    return {clampX(best->topLeft.x()), clampY(best->topLeft.y())};
}

void CentreOnParent(QWidget* form) {
    const QWidget* owner =
        form->parentWidget() != nullptr ? form->parentWidget()->window() : nullptr;
    const QScreen* screen = owner != nullptr ? owner->screen() : form->screen();
    if (screen == nullptr) return;
    const QRect area = screen->availableGeometry();
    form->move(CentredTopLeft(owner != nullptr ? owner->frameGeometry() : area,
                              form->frameGeometry().size(), area));
}

void ShowModeless(QWidget& window) {
    window.show();
    window.raise();
    window.activateWindow();
}

}  // namespace mojikoro::platform::qt
