// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwin/soft_breaks.h"

#include <malloc.h>

#include <QAbstractTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <deque>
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

// The box keeps undo for the recent replacements only: every replacement holds the text it
// removed, and a window that shows each clipboard arrival would otherwise grow with every
// one. Past the upper marks the history is built again with the newest steps within the
// lower ones, so the rebuilding comes once in some arrivals, not at each.
constexpr std::size_t kKeptReplacements = 20;
constexpr std::size_t kKeptBytes = 4u << 20;  // of the removed texts, as UTF-16
constexpr std::size_t kMostReplacements = kKeptReplacements * 3 / 2;
constexpr std::size_t kMostBytes = kKeptBytes * 3 / 2;

// The replacements of one box's document, oldest first: the text each removed (the box as it
// was, the user's edits included) and the text it put there.
class Replacements final : public QObject {
  public:
    struct Step {
        QString before;
        QString after;
    };
    explicit Replacements(QTextDocument& document) : QObject(&document) {
        setObjectName(QStringLiteral("mojikoroReplacements"));
    }
    static Replacements& Of(QTextDocument& document) {
        auto* found = document.findChild<Replacements*>(QStringLiteral("mojikoroReplacements"),
                                                        Qt::FindDirectChildrenOnly);
        return found != nullptr ? *found : *new Replacements(document);
    }
    void Add(QString before, QString after) {
        // A text already held (the last one put there, unchanged since) is shared, not copied.
        if (!steps_.empty() && before == steps_.back().after) before = steps_.back().after;
        bytes_ += static_cast<std::size_t>(before.size()) * sizeof(QChar);
        steps_.push_back({std::move(before), std::move(after)});
    }
    bool OverTheMarks() const { return steps_.size() > kMostReplacements || bytes_ > kMostBytes; }
    // Drops the oldest steps until the newest fit the lower marks; what is left, oldest first.
    const std::deque<Step>& Trim() {
        while (!steps_.empty() && (steps_.size() > kKeptReplacements || bytes_ > kKeptBytes)) {
            bytes_ -= static_cast<std::size_t>(steps_.front().before.size()) * sizeof(QChar);
            steps_.pop_front();
        }
        return steps_;
    }

  private:
    std::deque<Step> steps_;
    std::size_t bytes_ = 0;
};

// Replaces the whole document as one undo step (setPlainText would empty the undo stack).
void ReplaceAll(QTextDocument& document, const QString& text) {
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.insertText(text);
    cursor.endEditBlock();
}

// The document's undo history made again from the steps kept: the oldest one's text with no
// undo, then each step (and the user's edits before it, as one step) in turn. Switching undo
// off drops the old history and the removed texts it held.
void RebuildUndo(QTextDocument& document, const std::deque<Replacements::Step>& steps) {
    document.setUndoRedoEnabled(false);
    if (!steps.empty()) ReplaceAll(document, steps.front().before);
    document.setUndoRedoEnabled(true);
    for (const Replacements::Step& step : steps) {
        if (document.toRawText() != step.before) ReplaceAll(document, step.before);
        ReplaceAll(document, step.after);
    }
    // The texts let go were large blocks in the middle of the heap: give their pages back.
    malloc_trim(0);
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
    QTextDocument& document = *box.document();
    Replacements& replacements = Replacements::Of(document);
    QString before = document.toRawText();
    ReplaceAll(document, shown);
    // The document holds the shown text in its own form (a block end where the text had a
    // line end): that form is what the rebuilding compares.
    replacements.Add(std::move(before), document.toRawText());
    if (replacements.OverTheMarks()) RebuildUndo(document, replacements.Trim());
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
