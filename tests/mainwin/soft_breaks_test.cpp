// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwin/soft_breaks.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <cmath>
#include <string>

#include "encoding/cp932.h"
#include "encoding/encoding.h"

namespace mojikoro::mainwin {
namespace {

using namespace std::string_literals;

// A text box whose lines hold just four and a half kanji, so the wrap points are known:
// "漢字変換" fills line one and breaks before the next kanji; "日 ab " is followed by a word
// too long for the rest of line two.
class SoftBreaksTest : public ::testing::Test {
  protected:
    // The scroll bar is always on so that the width left for text does not change with the number
    // of lines. Showing the box and running the event loop lets Qt lay it out before a test
    // measures it.
    void SetUp() override {
        QFont font(QStringLiteral("Noto Sans CJK JP"));
        font.setPixelSize(20);
        box.setFont(font);
        box.setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        box.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        box.resize(300, 200);
        box.show();
        QApplication::processEvents();
    }
    // Gives the text lines of the given width in ems of the box's font.
    void SetLineWidthInEms(double ems) {
        // The advance of one kanji serves as the em, so the wrap points follow the font actually
        // in use.
        const double em = QFontMetricsF(box.font()).horizontalAdvance(QChar(0x6F22));
        const int chrome = box.width() - box.viewport()->width();
        const double margins = 2 * box.document()->documentMargin() + 1;
        // The widget must be wider than the text by the frame, the scroll bar and the margins.
        // With an em of 20 pixels and a document margin of 4, a width of 4.5 gives 90 + 9 = 99
        // pixels of viewport.
        box.resize(chrome + static_cast<int>(std::ceil(ems * em + margins)), box.height());
        QApplication::processEvents();
    }

    QPlainTextEdit box;
};

// "漢字変換" + "日 ab cdefg" as one paragraph.
const QString kThreeLineText = QStringLiteral(u"漢字変換日 ab cdefg");

TEST_F(SoftBreaksTest, MarksEachWrapPointWithCrCrLf) {
    box.setPlainText(kThreeLineText);
    SetLineWidthInEms(4.5);
    ASSERT_EQ(DisplayLineCount(box, 1000), 3);
    // Four kanji make eight bytes before the first mark. The blank after "ab" stays in front of
    // the second mark, so wrapping loses no character.
    EXPECT_EQ(TextBoxText(box, SoftBreaks::Marked),
              "\x8a\xbf\x8e\x9a\x95\xcf\x8a\xb7\r\r\n\x93\xfa ab \r\r\ncdefg"s);
}

TEST_F(SoftBreaksTest, CopiedAsJisTheKanjiWrapLeavesAndReentersKanjiMode) {
    box.setPlainText(kThreeLineText);
    SetLineWidthInEms(4.5);
    ASSERT_EQ(DisplayLineCount(box, 1000), 3);
    // The first wrap falls between kanji, so the converter leaves kanji mode, writes a plain CR LF
    // and enters it again. The second falls after single-byte text and stays CR CR LF.
    EXPECT_EQ(encoding::ShiftJisToJis(TextBoxText(box, SoftBreaks::Marked)),
              "\x1b$B4A;zJQ49\x1b(B\r\n\x1b$BF|\x1b(J ab \r\r\ncdefg"s);
}

TEST_F(SoftBreaksTest, CopiedAsEucBothWrapPointsStayCrCrLf) {
    box.setPlainText(kThreeLineText);
    SetLineWidthInEms(4.5);
    ASSERT_EQ(DisplayLineCount(box, 1000), 3);
    EXPECT_EQ(encoding::ShiftJisToEuc(TextBoxText(box, SoftBreaks::Marked)),
              "\xb4\xc1\xbb\xfa\xca\xd1\xb4\xb9\r\r\n\xc6\xfc ab \r\r\ncdefg"s);
}

TEST_F(SoftBreaksTest, UnmarkedTextHasNoAddedLineEnd) {
    box.setPlainText(kThreeLineText);
    SetLineWidthInEms(4.5);
    EXPECT_EQ(TextBoxText(box, SoftBreaks::Unmarked),
              "\x8a\xbf\x8e\x9a\x95\xcf\x8a\xb7\x93\xfa ab cdefg"s);
}

TEST_F(SoftBreaksTest, HardLineEndsAreCrLfAndOnlyWrapsAreMarked) {
    box.setPlainText(QStringLiteral(u"漢字変換日本\nab\n\n終"));
    SetLineWidthInEms(4.5);
    // The first paragraph wraps into two lines; "ab", the empty line and the last kanji add three.
    ASSERT_EQ(DisplayLineCount(box, 1000), 5);
    EXPECT_EQ(TextBoxText(box, SoftBreaks::Marked),
              "\x8a\xbf\x8e\x9a\x95\xcf\x8a\xb7\r\r\n\x93\xfa\x96\x7b\r\nab\r\n\r\n\x8f\x49"s);
    EXPECT_EQ(TextBoxText(box, SoftBreaks::Unmarked),
              "\x8a\xbf\x8e\x9a\x95\xcf\x8a\xb7\x93\xfa\x96\x7b\r\nab\r\n\r\n\x8f\x49"s);
}

TEST_F(SoftBreaksTest, FollowsTheWidthOfTheMoment) {
    box.setPlainText(kThreeLineText);
    SetLineWidthInEms(4.5);
    ASSERT_EQ(DisplayLineCount(box, 1000), 3);
    SetLineWidthInEms(40);
    EXPECT_EQ(DisplayLineCount(box, 1000), 1);
    EXPECT_EQ(TextBoxText(box, SoftBreaks::Marked), TextBoxText(box, SoftBreaks::Unmarked));
}

TEST_F(SoftBreaksTest, AWrapMarkComingBackIsOneLineEndAndIsCopiedAsItCame) {
    ReplaceTextBoxText(box, "ab\r\r\ncd\r\nef");
    SetLineWidthInEms(40);
    // The mark breaks the line inside its block: two blocks, but three display lines. It belongs
    // to the text now, so the unmarked form keeps it too.
    EXPECT_EQ(box.document()->blockCount(), 2);
    EXPECT_EQ(DisplayLineCount(box, 1000), 3);
    EXPECT_EQ(TextBoxText(box, SoftBreaks::Marked), "ab\r\r\ncd\r\nef");
    EXPECT_EQ(TextBoxText(box, SoftBreaks::Unmarked), "ab\r\r\ncd\r\nef");
}

TEST_F(SoftBreaksTest, ACopyShownAgainCopiesUnchanged) {
    box.setPlainText(QStringLiteral(u"漢字変換日 ab cdefg\n終"));
    SetLineWidthInEms(4.5);
    const std::string copied = TextBoxText(box, SoftBreaks::Marked);
    ASSERT_EQ(copied, "\x8a\xbf\x8e\x9a\x95\xcf\x8a\xb7\r\r\n\x93\xfa ab \r\r\ncdefg\r\n\x8f\x49"s);
    ReplaceTextBoxText(box, copied);
    // Three lines from the first paragraph and one from the second, as before the copy. The breaks
    // that came in with the text fall where the box would wrap, so no further marks are added.
    EXPECT_EQ(DisplayLineCount(box, 1000), 4);
    EXPECT_EQ(TextBoxText(box, SoftBreaks::Marked), copied);
}

// Every clipboard arrival is a replacement: undo reaches back over the recent ones only, by
// count and by the size of what they removed, and each step it keeps is exact.
TEST_F(SoftBreaksTest, UndoKeepsTheRecentReplacementsOnly) {
    struct Row {
        int replacements;
        std::size_t size;  // of each text, in characters
        int fewestSteps, mostSteps;
    } rows[] = {
        {100, 10, 20, 30},     // by count
        {12, 500'000, 4, 6},   // by size: 1 MB of UTF-16 each
        {3, 3'500'000, 0, 1},  // 7 MB each, over the bounds: no step back to it
    };
    for (const Row& r : rows) {
        QPlainTextEdit fresh;
        for (int i = 0; i < r.replacements; ++i) {
            std::string text = std::to_string(i) + " ";
            text.resize(r.size, static_cast<char>('a' + i % 26));
            ReplaceTextBoxText(fresh, text);
        }
        int steps = 0;
        while (fresh.document()->isUndoAvailable() && steps <= r.replacements) {
            fresh.undo();
            ++steps;
            ASSERT_TRUE(fresh.toPlainText().startsWith(QString::number(r.replacements - 1 - steps) +
                                                       QLatin1Char(' ')))
                << steps << " back of " << r.replacements << " of " << r.size;
        }
        EXPECT_GE(steps, r.fewestSteps) << r.replacements << " of " << r.size;
        EXPECT_LE(steps, r.mostSteps) << r.replacements << " of " << r.size;
    }
}

// The history made again keeps what the user typed between two arrivals as a step of its own.
TEST_F(SoftBreaksTest, TheUsersEditBetweenReplacementsSurvivesTheTrimming) {
    for (int i = 1; i <= 25; ++i) ReplaceTextBoxText(box, "t" + std::to_string(i));
    box.moveCursor(QTextCursor::End);
    box.insertPlainText(QStringLiteral("!"));
    for (int i = 26; i <= 35; ++i) ReplaceTextBoxText(box, "t" + std::to_string(i));
    for (int i = 0; i < 10; ++i) box.undo();
    EXPECT_EQ(box.toPlainText(), QStringLiteral("t25!"));
    box.undo();
    EXPECT_EQ(box.toPlainText(), QStringLiteral("t25"));
    // Wrap marks and line ends come back as they were.
    QPlainTextEdit marked;
    for (int i = 0; i < 25; ++i) ReplaceTextBoxText(marked, std::to_string(i));
    ReplaceTextBoxText(marked, "ab\r\r\ncd\r\nef");
    for (int i = 0; i < 10; ++i) ReplaceTextBoxText(marked, std::to_string(i));
    for (int i = 0; i < 10; ++i) marked.undo();
    EXPECT_EQ(TextBoxText(marked, SoftBreaks::Unmarked), "ab\r\r\ncd\r\nef");
}

TEST_F(SoftBreaksTest, AReplacementIsOneUndoStep) {
    // Setting plain text clears the undo history, so the two replacements below are the only steps
    // to undo.
    box.setPlainText(QStringLiteral(u"typed"));
    ReplaceTextBoxText(box, "new\r\ntext");
    // Replacing with nothing is a step as well: the first undo must bring back "new" and "text",
    // not "typed".
    ReplaceTextBoxText(box, "");
    box.undo();
    EXPECT_EQ(TextBoxText(box, SoftBreaks::Unmarked), "new\r\ntext");
    box.undo();
    EXPECT_EQ(box.toPlainText(), QStringLiteral(u"typed"));
    box.redo();
    EXPECT_EQ(TextBoxText(box, SoftBreaks::Unmarked), "new\r\ntext");
}

TEST_F(SoftBreaksTest, TheCountStopsWhereItWasAskedTo) {
    box.setPlainText(QStringLiteral(u"漢字変換日本\nab\n\n終"));
    SetLineWidthInEms(4.5);
    // The second argument is an upper limit: the text has five lines, and a limit of 2 gives 2.
    EXPECT_EQ(DisplayLineCount(box, 5), 5);
    EXPECT_EQ(DisplayLineCount(box, 2), 2);  // the first block already wraps into two
    EXPECT_EQ(DisplayLineCount(box, 3), 3);
}

TEST_F(SoftBreaksTest, AnEmptyBoxHasOneLine) {
    EXPECT_EQ(DisplayLineCount(box, 1000), 1);
    EXPECT_EQ(TextBoxText(box, SoftBreaks::Marked), "");
}

TEST_F(SoftBreaksTest, BytesThatAreNotCp932ComeBackUnchanged) {
    // A lone 0x80 and 0xFD are carried through the display and read back as they came.
    box.setPlainText(QString::fromStdU16String(encoding::Cp932ToUtf16("\x80x\xfd")));
    EXPECT_EQ(TextBoxText(box, SoftBreaks::Marked), "\x80x\xfd"s);
}

}  // namespace
}  // namespace mojikoro::mainwin
