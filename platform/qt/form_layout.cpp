// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/form_layout.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QWidget>
#include <algorithm>
#include <map>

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
    // Position and size are rounded apart, so a right edge can be a pixel off: at 96 DPI left 7
    // and width 7 give 0 + 0, while 14 twips round to 1.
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
    // With an area 0 to 1000 wide, a frame of 400 and `over` at 800 with width 200, left is 700
    // and is pulled back to 600. The outer max is what lets the left and top edges win.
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

namespace {

// The part of a group box its controls may use, below its title, in its own coordinates.
QRect GroupContents(const QGroupBox* box) {
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.lineWidth = 1;
    option.midLineWidth = 0;
    option.textAlignment = box->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame;
    if (!box->title().isEmpty()) option.subControls |= QStyle::SC_GroupBoxLabel;
    if (box->isFlat()) option.features |= QStyleOptionFrame::Flat;
    return box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxContents,
                                        box);
}

bool GrowsToItsHint(const QWidget* control) {
    return qobject_cast<const QLineEdit*>(control) != nullptr ||
           qobject_cast<const QCheckBox*>(control) != nullptr ||
           qobject_cast<const QRadioButton*>(control) != nullptr;
}

int FitGroup(QGroupBox* box);

// Grows the children of `parent` that need it and moves down what lies below each; returns
// how much taller the children's rows became.
int FitChildren(QWidget* parent) {
    std::map<int, int> growths;  // the design bottom of a grown control -> how much it grew
    for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow()) continue;
        const int bottom = child->y() + child->height();
        int extra = 0;
        if (auto* box = qobject_cast<QGroupBox*>(child)) {
            extra = FitGroup(box);
        } else if (GrowsToItsHint(child) && child->sizeHint().height() > child->height()) {
            extra = child->sizeHint().height() - child->height();
            child->resize(child->width(), child->height() + extra);
        }
        if (extra > 0) growths[bottom] = std::max(growths[bottom], extra);
    }
    int total = 0;
    for (const auto& [bottom, extra] : growths) total += extra;
    if (total == 0) return 0;
    for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow()) continue;
        int shift = 0;
        for (const auto& [bottom, extra] : growths) {
            if (child->y() >= bottom) shift += extra;
        }
        child->move(child->x(), child->y() + shift);
    }
    return total;
}

// Returns how much taller the box became.
int FitGroup(QGroupBox* box) {
    const QRect contents = GroupContents(box);
    const int frameBelow = box->height() - (contents.y() + contents.height());
    const auto children = box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    if (children.isEmpty()) return 0;
    int top = box->height();
    for (const QWidget* child : children) top = std::min(top, child->y());
    if (top < contents.y()) {
        for (QWidget* child : children) child->move(child->x(), child->y() + contents.y() - top);
    }
    FitChildren(box);
    int bottom = 0;
    for (const QWidget* child : children) bottom = std::max(bottom, child->y() + child->height());
    const int extra = bottom + frameBelow - box->height();
    if (extra <= 0) return 0;
    box->resize(box->width(), box->height() + extra);
    return extra;
}

}  // namespace

void FitDesignToStyle(QWidget* form) {
    const int extra = FitChildren(form);
    if (extra == 0) return;
    if (form->minimumHeight() == form->maximumHeight()) {
        form->setFixedSize(form->width(), form->height() + extra);
    } else {
        form->setMinimumHeight(form->minimumHeight() + extra);
        form->resize(form->width(), form->height() + extra);
    }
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
