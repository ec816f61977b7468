// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The interface in the user's language: the program's own translation and Qt's (standard
// buttons, the text box's menu), loaded at start under a Japanese locale; and the texts of a
// form, put through the translation where they are made. Without a translation loaded every
// text stays the English one it was written as.

#include <QString>
#include <vector>

class QObject;
class QWidget;

namespace mojikoro::platform::qt {

// Whether the user's locale asks for Japanese (LANGUAGE, LC_ALL, LC_MESSAGES, LANG as Qt
// reads them).
bool LocaleIsJapanese();

// Under a Japanese locale, installs the program's translation (a resource) and Qt's own
// (qtbase_ja from Qt's translations folder) in the application. False when the program's
// could not be loaded; nothing is installed under any other locale.
bool InstallJapaneseTranslations();

// A text of a form as it was written: the control (or the form itself, for its title) and
// the English source text.
struct FormText {
    QObject* control;
    QString source;
};

// The texts of the form and of every control, menu and action in it that a translation
// covers: window title, labels, buttons, check and option buttons, group titles, menu and
// action captions. Texts without a letter (numbers, the user's own entries set later) are
// left out.
std::vector<FormText> TranslatableTexts(QWidget& form);

// Puts each of TranslatableTexts through the translation, with the form's objectName as the
// context. Run once, at the end of the form's making.
void TranslateForm(QWidget& form);

// The English texts TranslateForm put through the translation, as it found them when the
// form was made (texts set later, such as a file's path, are not among them).
std::vector<FormText> TranslatedSources(QWidget& form);

// One caption set later by the program (Grow and Shrink), translated in the form's context.
QString TranslatedCaption(const QWidget& form, const char* source);

// A caption as a sentence names it, without its access key: "&Copy window" and
// "ウィンドウをコピー(&C)" become "Copy window" and "ウィンドウをコピー"; "&&" is one "&".
QString WithoutAccessKey(const QString& caption);

}  // namespace mojikoro::platform::qt
