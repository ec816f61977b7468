// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/form_layout.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <string_view>

namespace mojikoro::platform::qt {
namespace {

TEST(CentredTopLeft, CentresOnTheOwnerAndStaysInsideTheArea) {
    const QRect area(0, 30, 1000, 700);  // a panel takes the top 30 pixels
    struct Case {
        const char* name;
        QRect over;
        QSize frame;
        QPoint expected;
    };
    // Centring comes first, then the shift into the area. In the third case x is 900 + (100 - 300)
    // / 2 = 800, moved back to 1000 - 300 = 700, and y is 590, moved back to 730 - 200 = 530. A
    // frame larger than the area keeps its top left corner inside and runs over at the right and
    // bottom.
    const Case cases[] = {
        {"centred", {100, 100, 400, 300}, {200, 100}, {200, 200}},
        {"larger than the owner", {400, 300, 100, 100}, {300, 200}, {300, 250}},
        {"past the right and bottom", {900, 650, 100, 80}, {300, 200}, {700, 530}},
        {"under the panel", {0, 0, 100, 40}, {200, 100}, {0, 30}},
        {"larger than the area", {0, 30, 1000, 700}, {1200, 800}, {0, 30}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CentredTopLeft(c.over, c.frame, area), c.expected) << c.name;
}

TEST(BesideTopLeft, BesideTheOwnerOnTheFirstSideWithRoom) {
    const QRect area(0, 30, 1000, 700);  // a panel takes the top 30 pixels
    struct Case {
        const char* name;
        QRect owner;
        QSize frame;
        QPoint expected;
    };
    const Case cases[] = {
        {"right, level with its top", {100, 100, 300, 200}, {400, 300}, {410, 100}},
        {"left, from the bottom right corner", {700, 530, 300, 200}, {400, 300}, {290, 430}},
        {"left of a top right owner, under the panel", {700, 30, 300, 200}, {400, 300}, {290, 30}},
        {"below a wide owner", {0, 30, 900, 200}, {400, 300}, {0, 240}},
        {"above a wide low owner", {100, 530, 900, 200}, {400, 300}, {100, 220}},
        {"no room: the roomier side, inside the area", {150, 30, 600, 700}, {400, 300}, {600, 30}},
    };
    for (const Case& c : cases) {
        const QPoint at = BesideTopLeft(c.owner, c.frame, area, 10);
        EXPECT_EQ(at, c.expected) << c.name;
        if (std::string_view(c.name).rfind("no room", 0) == 0) continue;
        EXPECT_FALSE(QRect(at, c.frame).intersects(c.owner)) << c.name;
        EXPECT_TRUE(area.contains(QRect(at, c.frame))) << c.name;
    }
}

// A style that needs more room than the design: a group box whose title (in a large font)
// covers its first row, a line edit shorter than its text. Both make room, what lies below
// moves down by as much, the form grows with them; what fits keeps its design.
TEST(FitDesignToStyle, MakesRoomWhereTheStyleNeedsItAndMovesWhatIsBelow) {
    QDialog form;
    form.setFixedSize(300, 200);
    auto* box = new QGroupBox("Encoding", &form);
    QFont large = box->font();
    large.setPixelSize(30);
    box->setFont(large);
    box->setGeometry(10, 10, 280, 40);
    auto* option = new QRadioButton("JIS", box);
    option->setGeometry(5, 8, 80, 20);
    auto* edit = new QLineEdit(&form);
    edit->setGeometry(10, 60, 200, 4);  // far shorter than any style's line edit
    auto* label = new QLabel("Below", &form);
    label->setGeometry(10, 70, 100, 4);  // a label keeps its design, short or not
    auto* beside = new QLabel("Beside", &form);
    beside->setGeometry(220, 20, 60, 20);

    FitDesignToStyle(&form);

    EXPECT_GE(option->y(), 30) << "the option button is under the title";
    EXPECT_GE(option->height(), std::min(20, option->sizeHint().height()));
    const int boxGrew = box->height() - 40;
    EXPECT_GT(boxGrew, 0);
    EXPECT_LE(option->y() + option->height(), box->height());
    const int editGrew = edit->height() - 4;
    EXPECT_EQ(edit->height(), edit->sizeHint().height());
    EXPECT_EQ(edit->y(), 60 + boxGrew);
    EXPECT_EQ(label->geometry(), QRect(10, 70 + boxGrew + editGrew, 100, 4));
    EXPECT_EQ(beside->geometry(), QRect(220, 20, 60, 20));
    EXPECT_EQ(form.size(), QSize(300, 200 + boxGrew + editGrew));
    EXPECT_EQ(form.minimumSize(), form.maximumSize());  // still a fixed dialog

    // Fitting again finds nothing more to do.
    FitDesignToStyle(&form);
    EXPECT_EQ(form.size(), QSize(300, 200 + boxGrew + editGrew));
}

TEST(CentreOnParent, DialogCentresOnItsParentWindowNotTheScreen) {
    QWidget owner;
    owner.setGeometry(40, 60, 300, 200);
    QDialog dialog(&owner);
    dialog.setFixedSize(100, 80);
    CentreOnParent(&dialog);
    EXPECT_EQ(dialog.frameGeometry().center(), owner.frameGeometry().center());
}

TEST(CentreOnParent, WithoutParentCentresOnTheAvailableArea) {
    QDialog dialog;
    dialog.setFixedSize(100, 80);
    CentreOnParent(&dialog);
    EXPECT_EQ(dialog.frameGeometry().center(), dialog.screen()->availableGeometry().center());
}

}  // namespace
}  // namespace mojikoro::platform::qt
