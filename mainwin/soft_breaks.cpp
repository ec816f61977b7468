#include "mainwin/soft_breaks.h"

#include <QAbstractTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <string_view>

#include "encoding/cp932.h"
#include "platform/qt/qt_text.h"

namespace mojikoro::mainwin {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kSoftBreak = "\r\r\n";

// A block's layout is built lazily and dropped when the width changes; asking for its
// bounding rectangle builds it at the present width.
const QTextLayout& LaidOut(const QTextDocument& document, const QTextBlock& block) {
    document.documentLayout()->blockBoundingRect(block);
    return *block.layout();
}

// A line separator ends a line inside a block: it is how the box holds a CR CR LF.
std::string EncodeLines(QStringView text) {
    std::string result;
    qsizetype start = 0;
    for (qsizetype end = text.indexOf(QChar::LineSeparator); end >= 0;
         end = text.indexOf(QChar::LineSeparator, start)) {
        result += platform::qt::ToSjis(text.mid(start, end - start));
        result += kSoftBreak;
        start = end + 1;
    }
    result += platform::qt::ToSjis(text.mid(start));
    return result;
}

}  // namespace

void ReplaceTextBoxText(QPlainTextEdit& box, std::string_view text) {
    QString shown = platform::qt::FromSjis(text);
    // Without this a CR CR LF would be two block ends, an empty line at every wrap point.
    shown.replace(QStringLiteral("\r\r\n"), QString(QChar::LineSeparator));
    // One edit block: removing the old text and inserting the new one undo together
    // (setPlainText would empty the undo stack).
    QTextCursor cursor(box.document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.insertText(shown);
    cursor.endEditBlock();
    box.moveCursor(QTextCursor::Start);
}

std::string TextBoxText(const QPlainTextEdit& box, SoftBreaks softBreaks) {
    const QTextDocument& document = *box.document();
    std::string result;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block != document.begin()) {
            result += kLineEnd;
        }
        const QString text = block.text();
        if (softBreaks == SoftBreaks::Unmarked) {
            result += EncodeLines(text);
            continue;
        }
        const QTextLayout& layout = LaidOut(document, block);
        bool wrapped = false;
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            const QStringView piece = QStringView(text).mid(line.textStart(), line.textLength());
            if (wrapped) {
                result += kSoftBreak;
            }
            // A line ending in a line separator has its CR CR LF already; every other line of a
            // block wraps.
            wrapped = !piece.endsWith(QChar::LineSeparator);
            result += EncodeLines(piece);
        }
    }
    return result;
}

int DisplayLineCount(const QPlainTextEdit& box, int atMost) {
    const QTextDocument& document = *box.document();
    int lines = 0;
    for (QTextBlock block = document.begin(); block.isValid() && lines < atMost;
         block = block.next()) {
        lines += LaidOut(document, block).lineCount();
    }
    return std::clamp(lines, 1, std::max(atMost, 1));
}

}  // namespace mojikoro::mainwin
