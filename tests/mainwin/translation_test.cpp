// SPDX-License-Identifier: GPL-3.0-or-later
// The Japanese interface: every caption of the menu tree and every text of every dialog has
// a translation in translations/mojikoro_ja.ts, as has every message box text, and a form
// made under it shows it.
#include "platform/qt/translation.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTranslator>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "help/help_state.h"
#include "lookup/dialogs/dictpath.h"
#include "lookup/dialogs/fmr_addlist.h"
#include "mainwin/editstr.h"
#include "mainwin/grow_state.h"
#include "mainwin/jclip.h"
#include "platform/message_texts.h"
#include "tests/doubles/fake_services.h"

namespace mojikoro::mainwin {
namespace {

class TranslationTest : public ::testing::Test {
  protected:
    TranslationTest() {
        state.ProgramDir = dir.path().toStdString() + "/";
        EXPECT_TRUE(japanese.load(QStringLiteral(":/i18n/mojikoro_ja.qm")));
    }
    // Every text of the form that has no translation, as "context: text".
    std::vector<std::string> Missing(QWidget& form) const {
        std::vector<std::string> missing;
        const QByteArray context = form.objectName().toLatin1();
        for (const platform::qt::FormText& text : platform::qt::TranslatedSources(form)) {
            if (japanese.translate(context.constData(), text.source.toUtf8().constData()).isEmpty())
                missing.push_back(context.toStdString() + ": " + text.source.toStdString());
        }
        return missing;
    }
    // The window and the dialogs it makes, as the user reaches them.
    std::vector<QWidget*> Forms() {
        window = std::make_unique<JClip>(state, lookup, settings,
                                         JClip::Services{clipboard, messages, beeper, keys, ime});
        window->Load();
        window->findChild<QAction*>(QStringLiteral("Editstorstr"))->trigger();
        window->findChild<QAction*>(QStringLiteral("Manage"))->trigger();
        picker = std::make_unique<lookup::Dictpath>(
            messages, [](const std::string&, int) {}, [] { return 0.0; }, dir.path(), nullptr);
        creator = std::make_unique<lookup::fmrAddlist>(
            state.ProgramDir, messages, beeper, [](const std::string&, const std::string&) {},
            nullptr);
        std::vector<QWidget*> forms = {window.get(), picker.get(), creator.get()};
        for (const char* name : {"frmOptions", "Editstr", "ManageDict"}) {
            auto* dialog = window->findChild<QDialog*>(QString::fromLatin1(name));
            EXPECT_NE(dialog, nullptr) << name;
            if (dialog != nullptr) forms.push_back(dialog);
        }
        return forms;
    }

    QTemporaryDir dir;
    QTranslator japanese;
    testing::FakeClipboard clipboard;
    testing::FakeMessages messages;
    testing::FakeBeeper beeper;
    testing::FakeKeyState keys;
    testing::FakeInputMethod ime;
    platform::SettingsAccess settings{messages.GuardReporter()};
    MainState state;
    lookup::LookupState lookup;
    std::unique_ptr<JClip> window;
    std::unique_ptr<lookup::Dictpath> picker;
    std::unique_ptr<lookup::fmrAddlist> creator;
};

TEST_F(TranslationTest, EveryCaptionAndMessageHasATranslation) {
    std::vector<std::string> missing;
    for (QWidget* form : Forms()) {
        const std::vector<std::string> more = Missing(*form);
        missing.insert(missing.end(), more.begin(), more.end());
    }
    for (const std::string_view caption : {kGrowCaption, kShrinkCaption}) {
        if (japanese.translate("JClip", std::string(caption).c_str()).isEmpty())
            missing.push_back("JClip: " + std::string(caption));
    }
    // The message boxes' texts and titles, named as the code names them.
    for (const platform::text::NamedText& text : platform::text::kAllMessageTexts) {
        if (japanese.translate(platform::text::kMessageContext, std::string(text.english).c_str())
                .isEmpty()) {
            missing.push_back(std::string(platform::text::kMessageContext) + ": " +
                              std::string(text.name) + ": " + std::string(text.english));
        }
    }
    // Each one named, so that the .ts can be completed from the list.
    for (const std::string& text : missing) ADD_FAILURE() << "no translation: " << text;
}

// Under the translation the forms show it, and the texts the window's callers match stay:
// the objectNames, and the window's encoding captions.
TEST_F(TranslationTest, AFormMadeUnderTheTranslationShowsIt) {
    ASSERT_TRUE(QCoreApplication::installTranslator(&japanese));
    const std::vector<QWidget*> forms = Forms();
    EXPECT_EQ(window->findChild<QAction*>(QStringLiteral("ClrtextJ"))->text(),
              QString::fromUtf8("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE5\x85\xA5\xE5\x8A\x9B"));
    // A caption made with the list's name: its fixed part translated, the name as it is.
    EXPECT_EQ(window->findChild<QAction*>(QStringLiteral("Wordlist"))->text().toStdString(),
              "単語リスト(&W) - MOJIKORO.LST");
    // Every dialog's title is Japanese; the window's own stays its name.
    for (QWidget* form : forms) {
        if (form == window.get()) continue;
        const QString title = form->windowTitle();
        EXPECT_TRUE(std::any_of(title.begin(), title.end(), [](QChar c) {
            return c.unicode() > 0x2FFF;
        })) << title.toStdString();
    }
    clipboard.Set("\x1b$B$\"\x1b(B");
    window->CheckClipboard();
    EXPECT_EQ(window->windowTitle().toStdString(), "Mojikoro  <<JIS>>");
    QCoreApplication::removeTranslator(&japanese);
}

// No translated control is cut: each shown dialog's buttons, check and option buttons and
// labels are as wide as the style needs for their Japanese text (word-wrapped labels as
// high), measured with the CJK font the offscreen platform falls back to.
TEST_F(TranslationTest, NoTranslatedControlIsCut) {
    ASSERT_TRUE(QCoreApplication::installTranslator(&japanese));
    for (QWidget* form : Forms()) {
        if (form == window.get()) continue;  // menus size themselves
        form->show();
        QCoreApplication::processEvents();
        for (const platform::qt::FormText& text : platform::qt::TranslatedSources(*form)) {
            auto* control = qobject_cast<QWidget*>(text.control);
            if (control == nullptr || control == form) continue;
            const auto* label = qobject_cast<QLabel*>(control);
            const bool wraps = label != nullptr && label->wordWrap();
            const std::string name =
                form->objectName().toStdString() + "." + control->objectName().toStdString();
            if (wraps) {
                EXPECT_LE(label->heightForWidth(label->width()), label->height()) << name;
            } else if (auto* push = qobject_cast<QPushButton*>(control)) {
                // The text and the style's margins; a push button's size hint also has a
                // minimum width that no design button here meets.
                const int needed =
                    push->fontMetrics().size(Qt::TextShowMnemonic, push->text()).width() +
                    2 * push->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, push);
                EXPECT_LE(needed, push->width()) << name;
            } else if (label != nullptr || qobject_cast<QAbstractButton*>(control) != nullptr) {
                EXPECT_LE(control->sizeHint().width(), control->width()) << name;
            }
        }
        form->hide();
    }
    QCoreApplication::removeTranslator(&japanese);
}

TEST(WithoutAccessKey, GivesTheCaptionAsASentenceNamesIt) {
    const std::pair<const char*, const char*> cases[] = {
        {"&Copy window", "Copy window"},
        {"Shrin&k", "Shrink"},
        {"Nyuuryoku", "Nyuuryoku"},
        {"Fish && &Chips", "Fish & Chips"},
        {"\xE3\x82\xA6\xE3\x82\xA3\xE3\x83\xB3\xE3\x83\x89\xE3\x82\xA6(&C)",
         "\xE3\x82\xA6\xE3\x82\xA3\xE3\x83\xB3\xE3\x83\x89\xE3\x82\xA6"},
        {"\xE7\xB7\xA8\xE9\x9B\x86(&E)...", "\xE7\xB7\xA8\xE9\x9B\x86..."},
        {"(&)", "()"},
    };
    for (const auto& [caption, plain] : cases) {
        EXPECT_EQ(platform::qt::WithoutAccessKey(QString::fromUtf8(caption)).toStdString(), plain)
            << caption;
    }
}

// The help names each menu and menu item by the caption the window shows: the English one,
// word for word, under the English interface, the Japanese one under the Japanese
// interface, in either language of the help.
TEST_F(TranslationTest, TheHelpNamesTheMenusByTheCaptionsShown) {
    const auto helpText = [this](bool japaneseHelp) {
        QAction* japanese = window->findChild<QAction*>(QStringLiteral("JHelp"));
        if (japanese->isChecked() != japaneseHelp) japanese->trigger();
        window->findChild<QAction*>(QStringLiteral("Convjpn"))->trigger();
        return window->findChild<QPlainTextEdit*>(QStringLiteral("Textbox"))
            ->toPlainText()
            .toStdString();
    };
    const auto makeWindow = [this] {
        window = std::make_unique<JClip>(state, lookup, settings,
                                         JClip::Services{clipboard, messages, beeper, keys, ime});
        window->Load();
    };

    makeWindow();
    // Every caption the help names is one of the menus', as written there.
    for (const std::string& english : help::NamedCaptions())
        EXPECT_EQ(window->ShownCaption(english), english);
    EXPECT_NE(helpText(false).find("choose Nyuuryoku (Ctrl+N) in the Edit menu"),
              std::string::npos);
    EXPECT_NE(helpText(true).find("\xE3\x80\x8C"
                                  "Edit"
                                  "\xE3\x80\x8D"),
              std::string::npos);

    ASSERT_TRUE(QCoreApplication::installTranslator(&japanese));
    makeWindow();
    for (const std::string& english : help::NamedCaptions()) {
        const QString shown = QString::fromStdString(window->ShownCaption(english));
        EXPECT_TRUE(
            std::any_of(shown.begin(), shown.end(), [](QChar c) { return c.unicode() > 0x2FFF; }))
            << english << " -> " << shown.toStdString();
    }
    // 日本語入力, 編集
    EXPECT_NE(helpText(false).find("choose \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE5\x85\xA5"
                                   "\xE5\x8A\x9B (Ctrl+N) in the \xE7\xB7\xA8\xE9\x9B\x86 menu"),
              std::string::npos);
    const std::string japaneseHelp = helpText(true);
    EXPECT_NE(japaneseHelp.find("\xE3\x80\x8C\xE7\xB7\xA8\xE9\x9B\x86\xE3\x80\x8D"),
              std::string::npos);
    for (const std::string& english : help::NamedCaptions()) {
        EXPECT_EQ(japaneseHelp.find("\xE3\x80\x8C" + english + "\xE3\x80\x8D"), std::string::npos)
            << english;
    }
    EXPECT_EQ(japaneseHelp.find("{{"), std::string::npos);
    QCoreApplication::removeTranslator(&japanese);
}

}  // namespace
}  // namespace mojikoro::mainwin
