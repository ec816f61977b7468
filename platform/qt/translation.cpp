// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/translation.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QTranslator>
#include <QWidget>
#include <algorithm>

namespace mojikoro::platform::qt {
namespace {

// Where TranslateForm keeps the English text it translated.
constexpr const char* kSource = "mojikoroSourceText";
constexpr const char* kTitleSource = "mojikoroSourceTitle";

bool HasLetter(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}

// The window a control or action shows in: a dialog made by the form is a form of its own.
const QWidget* WindowOf(const QObject* control) {
    for (const QObject* o = control; o != nullptr; o = o->parent()) {
        // A menu is a popup window of its own, shown for the form that holds it.
        if (qobject_cast<const QMenu*>(o) != nullptr) continue;
        if (const auto* widget = qobject_cast<const QWidget*>(o)) return widget->window();
    }
    return nullptr;
}

QString TextOf(QObject* control) {
    if (auto* action = qobject_cast<QAction*>(control)) return action->text();
    if (auto* button = qobject_cast<QAbstractButton*>(control)) return button->text();
    if (auto* label = qobject_cast<QLabel*>(control)) return label->text();
    if (auto* group = qobject_cast<QGroupBox*>(control)) return group->title();
    if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->placeholderText();
    return {};
}

void SetTextOf(QObject* control, const QString& text) {
    if (auto* action = qobject_cast<QAction*>(control)) action->setText(text);
    if (auto* button = qobject_cast<QAbstractButton*>(control)) button->setText(text);
    if (auto* label = qobject_cast<QLabel*>(control)) label->setText(text);
    if (auto* group = qobject_cast<QGroupBox*>(control)) group->setTitle(text);
    if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->setPlaceholderText(text);
}

QString Translate(const QWidget& form, const QString& source) {
    const QByteArray context = form.objectName().toLatin1();
    const QByteArray text = source.toUtf8();
    return QCoreApplication::translate(context.constData(), text.constData());
}

}  // namespace

bool LocaleIsJapanese() { return QLocale().language() == QLocale::Japanese; }

bool InstallJapaneseTranslations() {
    if (!LocaleIsJapanese()) return false;
    auto* qtBase = new QTranslator(QCoreApplication::instance());
    if (qtBase->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qtBase);
    auto* own = new QTranslator(QCoreApplication::instance());
    if (!own->load(QStringLiteral(":/i18n/mojikoro_ja.qm"))) return false;
    return QCoreApplication::installTranslator(own);
}

std::vector<FormText> TranslatableTexts(QWidget& form) {
    std::vector<FormText> texts;
    const auto add = [&texts, &form](QObject* control) {
        if (WindowOf(control) != &form) return;
        const QString text = TextOf(control);
        if (HasLetter(text)) texts.push_back({control, text});
    };
    if (HasLetter(form.windowTitle())) texts.push_back({&form, form.windowTitle()});
    // A menu's title is its menu action's text, an action among its children.
    for (QObject* child : form.findChildren<QObject*>()) add(child);
    return texts;
}

void TranslateForm(QWidget& form) {
    for (const FormText& text : TranslatableTexts(form)) {
        text.control->setProperty(text.control == &form ? kTitleSource : kSource, text.source);
        const QString translated = Translate(form, text.source);
        if (translated == text.source) continue;
        if (text.control == &form) {
            form.setWindowTitle(translated);
        } else {
            SetTextOf(text.control, translated);
        }
    }
}

std::vector<FormText> TranslatedSources(QWidget& form) {
    std::vector<FormText> texts;
    if (const QVariant title = form.property(kTitleSource); title.isValid())
        texts.push_back({&form, title.toString()});
    for (QObject* child : form.findChildren<QObject*>()) {
        const QVariant source = child->property(kSource);
        if (source.isValid() && WindowOf(child) == &form)
            texts.push_back({child, source.toString()});
    }
    return texts;
}

QString TranslatedCaption(const QWidget& form, const char* source) {
    return Translate(form, QString::fromLatin1(source));
}

QString WithoutAccessKey(const QString& caption) {
    QString plain;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        const QChar c = caption[i];
        // The Japanese form: the key in brackets after the caption, "(&C)".
        if (c == u'(' && i + 3 < caption.size() && caption[i + 1] == u'&' &&
            caption[i + 3] == u')') {
            i += 3;
            continue;
        }
        if (c == u'&') {
            if (i + 1 < caption.size() && caption[i + 1] == u'&') plain += caption[++i];
            continue;
        }
        plain += c;
    }
    return plain;
}

}  // namespace mojikoro::platform::qt
