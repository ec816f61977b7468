// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading the main window's text box as the program holds texts: a Shift_JIS byte string
// with CR LF line ends, optionally with CR CR LF at every place where the box wraps a line
// at its present width (what Copy as JIS and Copy as EUC send), and the box's count of
// display lines (what the fit test compares).

#include <string>
#include <string_view>

class QPlainTextEdit;

namespace mojikoro::mainwin {

enum class SoftBreaks { Unmarked, Marked };

// Replaces the whole text of the box with a Shift_JIS text as one step of its undo stack.
// Undo goes back over the last 20 replacements at most, and over no more of them than hold
// 4 MB of removed text (then at times up to half as many again, before the oldest are let go).
// A CR CR LF, the mark of a wrap point that Copy as JIS and Copy as EUC send, is shown as
// one line end (a line separator inside the line) and read back as CR CR LF, so a copy
// that comes back through the clipboard is shown and copied again as it was.
void ReplaceTextBoxText(QPlainTextEdit& box, std::string_view text);

// The box's text encoded to Shift_JIS, each line end as CR LF; with SoftBreaks::Marked each
// wrap point of the current layout is marked with CR CR LF. Each display line is encoded on
// its own, so a mark falls exactly between the bytes of the characters around the wrap.
std::string TextBoxText(const QPlainTextEdit& box, SoftBreaks softBreaks);

// Display lines of the box as it wraps its text now, counted up to atMost: laying out a
// long text is what costs, and the fit and grow decisions need no more (an empty box has one).
int DisplayLineCount(const QPlainTextEdit& box, int atMost);

}  // namespace mojikoro::mainwin
