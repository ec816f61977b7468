// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/jcinfo.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "encoding/cp932.h"
#include "encoding/encoding.h"
#include "help/help_state.h"
#include "help/topic_label.h"
#include "mojikoro_version.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/twips.h"

namespace mojikoro::help {
namespace {

using platform::qt::FromSjis;
using platform::qt::ToSjis;

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// A help window loaded as at start-up, beside a stand-in for the main window that can take
// the activation away from it.
class JCInfoTest : public ::testing::Test {
  protected:
    void SetUp() override {
        main_ = std::make_unique<QWidget>();
        main_->setObjectName("JClipStandIn");
        main_->resize(200, 100);
        main_->show();
        help_ = std::make_unique<JCInfo>(state_, nullptr);
        help_->LoadHidden();
    }

    // Activation arrives from the window system as an event, so this runs the event loop for up to
    // 2000 ms. False means the window did not become active in that time.
    bool WaitActive(QWidget* w) {
        w->activateWindow();
        return QTest::qWaitFor([w] { return w->isActiveWindow(); }, 2000);
    }

    // Keeps the CR LF line ends of the stored text. QPlainTextEdit returns its lines with LF
    // alone, so callers replace them before comparing.
    QString Text(int topic) const { return FromSjis(state_.HelpText(topic)); }

    QStringList LabelCaptions() const {
        QStringList out;
        // The order must match english_ and japanese_, which are compared entry by entry. Each
        // name must exist as an object name, because findChild gives null for an unknown one.
        for (const char* name : {"lblBasic", "lblConvert", "lblStrhandl", "lblOptions",
                                 "lblDictionaries", "lblAbout"}) {
            out << help_->findChild<QLabel*>(name)->text();
        }
        return out;
    }

    const QStringList english_ = {"Basic Info",   "Converting Japanese", "String Handling",
                                  "Options Menu", "Lookup Menu",         "About"};
    const QStringList japanese_ = {U("基本情報"),       U("日本語の変換"),  U("文字列操作"),
                                   U("Options メニュ"), U("Lookup メニュ"), U("Mojikoroについて")};

    // Declared before the window that works on it, so it is destroyed after that window.
    HelpState state_;
    std::unique_ptr<QWidget> main_;
    std::unique_ptr<JCInfo> help_;
};

TEST_F(JCInfoTest, ControlsAreFoundByTheirNames) {
    EXPECT_EQ(help_->objectName(), "JCInfo");
    EXPECT_EQ(help_->findChild<QPushButton*>("cmdClose"), help_->cmdClose);
    EXPECT_EQ(help_->findChild<QPlainTextEdit*>("Textbox"), help_->Textbox);
    EXPECT_EQ(help_->findChild<QLabel*>("lblTitle"), help_->lblTitle);
    EXPECT_TRUE(help_->cmdClose->isDefault());
}

TEST_F(JCInfoTest, LoadsHiddenCentredWithTheFirstTopic) {
    EXPECT_FALSE(help_->isVisible());
    EXPECT_EQ(state_.HelpTopic, 1);
    EXPECT_EQ(help_->Textbox->toPlainText(), Text(1).replace("\r\n", "\n"));
    const QRect screen = help_->screen()->geometry();
    // Half of the space left over, in whole pixels: a screen 1024 wide and a window 400 wide give
    // x = 312.
    EXPECT_EQ(help_->pos(), QPoint((screen.width() - help_->width()) / 2,
                                   (screen.height() - help_->height()) / 2));
    EXPECT_EQ(help_->windowTitle(), "Mojikoro Info");
}

TEST_F(JCInfoTest, AboutInAFreshRun) {
    help_->ShowTopic(kAbout);
    EXPECT_TRUE(help_->isVisible());
    EXPECT_EQ(state_.HelpTopic, 6);
    EXPECT_EQ(help_->windowTitle(), "Mojikoro Info -- About");
    EXPECT_EQ(help_->lblTitle->text(), "About");
    EXPECT_EQ(help_->Textbox->toPlainText(), Text(6).replace("\r\n", "\n"));
    EXPECT_EQ(LabelCaptions(), english_);
    EXPECT_EQ(help_->cmdClose->text(), "Close");
}

TEST_F(JCInfoTest, JapaneseHelpThenBasicInfo) {
    SetHelpBase(state_, true);
    help_->ShowTopic(kBasicInfo);
    EXPECT_EQ(state_.HelpTopic, 7);
    EXPECT_EQ(help_->windowTitle(), U("Mojikoro ヘルプ -- 基本情報"));
    EXPECT_EQ(help_->lblTitle->text(), U("基本情報"));
    EXPECT_EQ(LabelCaptions(), japanese_);
    EXPECT_EQ(help_->cmdClose->text(), U("閉じる"));
    EXPECT_TRUE(help_->Textbox->toPlainText().startsWith(
        QStringLiteral("Mojikoro  v. %1         %2年").arg(kVersion.data()).arg(kReleaseYear)));
}

TEST_F(JCInfoTest, TogglingWhileOpenWaitsForTheNextActivation) {
    help_->ShowTopic(kConvertingJapanese);
    ASSERT_TRUE(WaitActive(help_.get()));
    // The window has to lose the activation first; otherwise activating it further down would be
    // no change and would bring no event.
    ASSERT_TRUE(WaitActive(main_.get()));
    const QString text = help_->Textbox->toPlainText();

    SetHelpBase(state_, true);
    // Runs pending events, so that an update made too early would show in the checks that follow.
    QCoreApplication::processEvents();
    EXPECT_EQ(LabelCaptions(), english_);
    EXPECT_EQ(help_->cmdClose->text(), "Close");
    EXPECT_EQ(help_->windowTitle(), "Mojikoro Info -- Converting Japanese");
    EXPECT_EQ(help_->Textbox->toPlainText(), text);

    // Switching to the window re-captions the labels and the button, nothing else.
    ASSERT_TRUE(WaitActive(help_.get()));
    EXPECT_EQ(LabelCaptions(), japanese_);
    EXPECT_EQ(help_->cmdClose->text(), U("閉じる"));
    EXPECT_EQ(help_->windowTitle(), "Mojikoro Info -- Converting Japanese");
    EXPECT_EQ(help_->Textbox->toPlainText(), text);

    QTest::mouseClick(help_->lblStrhandl, Qt::LeftButton);
    EXPECT_EQ(state_.HelpTopic, 9);
    EXPECT_EQ(help_->windowTitle(), U("Mojikoro ヘルプ -- 文字列操作"));
    EXPECT_EQ(help_->lblTitle->text(), U("文字列操作"));
    EXPECT_EQ(help_->Textbox->toPlainText(), Text(9).replace("\r\n", "\n"));
}

TEST_F(JCInfoTest, ClickOnALabelOfTheInactiveWindowActivatesItFirst) {
    help_->ShowTopic(kBasicInfo);
    ASSERT_TRUE(WaitActive(main_.get()));
    SetHelpBase(state_, true);

    // The labels are still English here and the main window is active. One click has to activate
    // the window, which re-captions the labels, and also show topic 2 + 6 = 8.
    QTest::mouseClick(help_->lblConvert, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return help_->isActiveWindow(); }, 2000));
    EXPECT_EQ(LabelCaptions(), japanese_);
    EXPECT_EQ(state_.HelpTopic, 8);
    EXPECT_EQ(help_->windowTitle(), U("Mojikoro ヘルプ -- 日本語の変換"));
}

TEST_F(JCInfoTest, RightHandLabelsEndAtTheSameDistanceFromTheEdgeInBothLanguages) {
    // A twip is 1/1440 inch, so 100 twips at 96 dpi come to about 6.7 pixels before rounding.
    const int margin = platform::qt::TwipsToPixels(100, platform::qt::DpiOf(help_.get()).x);
    const int leftColumn = help_->lblBasic->x();
    for (bool japanese : {false, true}) {
        SetHelpBase(state_, japanese);
        help_->ShowTopic(kBasicInfo);
        for (TopicLabel* label : {help_->lblOptions, help_->lblDictionaries, help_->lblAbout}) {
            // The width follows the caption, so x must be worked out again after a language
            // change: a window 400 wide, a label 90 wide and a margin of 7 give x = 303.
            EXPECT_EQ(label->x(), help_->width() - label->width() - margin)
                << label->objectName().toStdString();
            EXPECT_EQ(label->width(), label->sizeHint().width())
                << label->objectName().toStdString();
        }
        for (TopicLabel* label : {help_->lblConvert, help_->lblStrhandl}) {
            EXPECT_EQ(label->x(), leftColumn);
            EXPECT_EQ(label->width(), label->sizeHint().width());
        }
    }
}

// WCAG's contrast ratio of two colours, 1 to 21.
double Contrast(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colours follow the desktop's palette, light or dark: none of the window's own colours
// is fixed, and a label pressed changes colour and comes back.
TEST_F(JCInfoTest, ColoursComeFromThePaletteAndStayReadableWhenDark) {
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x24, 0x24, 0x24));
    dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    dark.setColor(QPalette::Text, QColor(0xff, 0xff, 0xff));
    dark.setColor(QPalette::Link, QColor(0x8a, 0xb4, 0xf8));
    dark.setColor(QPalette::LinkVisited, QColor(0xc5, 0x8a, 0xf9));
    const QPalette before = QApplication::palette();
    for (const QPalette& palette : {before, dark}) {
        QApplication::setPalette(palette);
        QCoreApplication::processEvents();  // the change reaches the widgets as events
        help_->ShowTopic(kBasicInfo);
        const QPalette& shown = help_->palette();
        EXPECT_EQ(shown.color(QPalette::Window), palette.color(QPalette::Window));
        EXPECT_EQ(help_->Textbox->palette().color(QPalette::Base), palette.color(QPalette::Base));
        EXPECT_EQ(help_->Textbox->palette().color(QPalette::Text), palette.color(QPalette::Text));
        EXPECT_TRUE(help_->lblTitle->autoFillBackground());
        EXPECT_EQ(help_->lblTitle->backgroundRole(), QPalette::Base);
        EXPECT_EQ(help_->lblTitle->foregroundRole(), QPalette::Text);

        TopicLabel* label = help_->lblDictionaries;
        const QColor normal = label->palette().color(label->foregroundRole());
        EXPECT_EQ(normal, palette.color(QPalette::Link));
        EXPECT_GE(Contrast(normal, shown.color(QPalette::Window)), 4.5)
            << normal.name().toStdString();
        QTest::mousePress(label, Qt::LeftButton);
        EXPECT_NE(label->palette().color(label->foregroundRole()), normal);
        QTest::mouseRelease(label, Qt::LeftButton);
        EXPECT_EQ(label->palette().color(label->foregroundRole()), normal);
        EXPECT_EQ(state_.HelpTopic, 5);
    }
    QApplication::setPalette(before);
    QCoreApplication::processEvents();
}

TEST_F(JCInfoTest, ReleaseAwayFromTheLabelIsNoClick) {
    help_->ShowTopic(kBasicInfo);
    QTest::mousePress(help_->lblAbout, Qt::LeftButton);
    QTest::mouseRelease(help_->lblAbout, Qt::LeftButton, {}, QPoint(-40, 30));
    EXPECT_EQ(state_.HelpTopic, 1);
    EXPECT_EQ(help_->lblAbout->foregroundRole(), QPalette::Link);
}

TEST_F(JCInfoTest, CloseHidesAndTheNextShowKeepsThePlace) {
    help_->ShowTopic(kBasicInfo);
    help_->move(40, 30);  // where the user dragged it
    const QPoint place = help_->pos();
    help_->cmdClose->click();
    EXPECT_FALSE(help_->isVisible());

    help_->ShowTopic(kStringHandling);
    EXPECT_TRUE(help_->isVisible());
    EXPECT_EQ(help_->pos(), place);
    EXPECT_EQ(help_->Textbox->toPlainText(), Text(3).replace("\r\n", "\n"));
}

// Beside the main window in whichever corner it sits, inside the screen's free area; and
// after Close, back where the user left it unless the main window has since come under it.
TEST_F(JCInfoTest, OpensBesideTheMainWindowNeverOverIt) {
    const QRect area = main_->screen()->availableGeometry();
    main_->resize(300, 150);
    const QSize frame = main_->frameGeometry().size();
    const QPoint corners[] = {
        area.topLeft(),
        {area.right() + 1 - frame.width(), area.top()},
        {area.left(), area.bottom() + 1 - frame.height()},
        {area.right() + 1 - frame.width(), area.bottom() + 1 - frame.height()},
    };
    for (const QPoint& corner : corners) {
        main_->move(corner);
        JCInfo help(state_, main_.get());
        help.LoadHidden();
        help.ShowTopic(kBasicInfo);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&help));
        EXPECT_FALSE(help.frameGeometry().intersects(main_->frameGeometry()))
            << corner.x() << "," << corner.y();
        EXPECT_TRUE(area.contains(help.frameGeometry())) << corner.x() << "," << corner.y();

        const QPoint away = help.pos();
        help.cmdClose->click();
        help.ShowTopic(kAbout);
        EXPECT_EQ(help.pos(), away);
        help.cmdClose->click();
        main_->move(help.frameGeometry().topLeft());  // the main window now under it
        help.ShowTopic(kAbout);
        EXPECT_FALSE(help.frameGeometry().intersects(main_->frameGeometry()))
            << corner.x() << "," << corner.y();
    }
}

// Made larger, the window gives the room to the text box and the title and keeps the
// right-hand labels at its right edge; it never gets smaller than its design, and Close and
// a new Show keep the size.
TEST_F(JCInfoTest, ResizedWindowKeepsItsLayoutAndItsSize) {
    help_->ShowTopic(kBasicInfo);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help_.get()));
    const QSize design = help_->size();
    EXPECT_EQ(help_->minimumSize(), design);
    const QRect box = help_->Textbox->geometry();
    const QRect title = help_->lblTitle->geometry();
    const int margin = help_->width() - help_->lblAbout->geometry().right() - 1;

    help_->resize(design + QSize(200, 150));
    ASSERT_TRUE(QTest::qWaitFor([&] { return help_->size() == design + QSize(200, 150); }));
    EXPECT_EQ(help_->Textbox->geometry(), box.adjusted(0, 0, 200, 150));
    EXPECT_EQ(help_->lblTitle->geometry(), title.adjusted(0, 0, 200, 0));
    for (TopicLabel* label : {help_->lblOptions, help_->lblDictionaries, help_->lblAbout}) {
        EXPECT_EQ(help_->width() - label->geometry().right() - 1, margin)
            << label->objectName().toStdString();
    }

    help_->cmdClose->click();
    help_->ShowTopic(kAbout);
    EXPECT_EQ(help_->size(), design + QSize(200, 150));
    help_->resize(design / 2);
    EXPECT_EQ(help_->size(), design);
}

TEST_F(JCInfoTest, EnterPressesTheDefaultCloseButton) {
    help_->ShowTopic(kBasicInfo);
    ASSERT_TRUE(WaitActive(help_.get()));
    help_->Textbox->setFocus();
    // The key goes to the text box, which has the focus, and must get from there to the window's
    // default button.
    QTest::keyClick(help_->Textbox, Qt::Key_Return);
    EXPECT_FALSE(help_->isVisible());
}

TEST_F(JCInfoTest, TextBoxIsReadOnlyButItsTextCanBeSelectedAndCopied) {
    help_->ShowTopic(kLookupMenu);
    ASSERT_TRUE(WaitActive(help_.get()));
    QPlainTextEdit* box = help_->Textbox;
    box->setFocus();
    const QString before = box->toPlainText();
    EXPECT_TRUE(box->isReadOnly());

    QTest::keyClicks(box, "typed");
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->toPlainText(), before);

    // Emptied first, so that text already on the clipboard cannot pass for a copy.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), before);
    EXPECT_EQ(box->toPlainText(), before);
}

// The samples selected and copied out of the text box as a person would, read back as the
// main window reads the clipboard (host code page) and decoded as it decodes.
struct SampleCase {
    // Copies the sample from topic 8 instead of topic 2.
    bool japanese;
    bool euc;
    bool addEscapes;
    // Selects by triple click, which takes in the line end, instead of Shift+End, which stops
    // before it.
    bool tripleClick;
};

class SampleRoundTrip : public JCInfoTest, public ::testing::WithParamInterface<SampleCase> {};

TEST_P(SampleRoundTrip, CopiedSampleDecodesToTheSentence) {
    const SampleCase& c = GetParam();
    const std::string sample = c.euc ? SampleSentenceEuc() : SampleSentenceJis();
    SetHelpBase(state_, c.japanese);
    help_->ShowTopic(kConvertingJapanese);

    QTextBlock block = help_->Textbox->document()->begin();
    while (block.isValid() && block.text() != FromSjis(sample)) block = block.next();
    ASSERT_TRUE(block.isValid()) << "sample line not shown";
    QPlainTextEdit* box = help_->Textbox;
    box->setFocus();
    box->setTextCursor(QTextCursor(block));
    box->ensureCursorVisible();
    if (c.tripleClick) {
        // Selects the line with its line end, as the help suggests.
        const QPoint onLine = box->cursorRect().center() + QPoint(20, 0);
        QTest::mouseDClick(box->viewport(), Qt::LeftButton, {}, onLine);
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, onLine);
    } else {
        QTest::keyClick(box, Qt::Key_End, Qt::ShiftModifier);
    }
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);

    const std::string lineEnd = c.tripleClick ? "\n" : "";
    const std::string copied = ToSjis(QGuiApplication::clipboard()->text());
    EXPECT_EQ(copied, sample + lineEnd);
    const encoding::DisplayText shown = encoding::DecodeForDisplay(copied, c.addEscapes);
    EXPECT_EQ(shown.kind, c.euc ? encoding::EncodingKind::Euc : encoding::EncodingKind::Jis);
    EXPECT_EQ(encoding::KindCaption(shown.kind), c.euc ? "Mojikoro  <<EUC>>" : "Mojikoro  <<JIS>>");
    EXPECT_EQ(shown.text, encoding::Utf8ToCp932("これが仮名漢字混じりの日本語です") + lineEnd);
}

// Four rows cover both samples in both languages; two more turn on addEscapes and the last two use
// the triple click.
INSTANTIATE_TEST_SUITE_P(
    BothSamplesBothLanguages, SampleRoundTrip,
    ::testing::Values(SampleCase{false, false, false, false}, SampleCase{false, true, false, false},
                      SampleCase{true, false, false, false}, SampleCase{true, true, false, false},
                      SampleCase{false, false, true, false}, SampleCase{true, true, true, false},
                      SampleCase{false, false, false, true}, SampleCase{true, true, false, true}),
    [](const ::testing::TestParamInfo<SampleCase>& info) {
        const SampleCase& c = info.param;
        return std::string(c.japanese ? "Japanese" : "English") + (c.euc ? "Euc" : "Jis") +
               (c.addEscapes ? "WithAddEscs" : "") + (c.tripleClick ? "ByTripleClick" : "");
    });

}  // namespace
}  // namespace mojikoro::help
