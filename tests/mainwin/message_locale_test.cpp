// SPDX-License-Identifier: GPL-3.0-or-later
// The message boxes in the user's language, through the Qt edge as the program shows them:
// run once under a Japanese locale and once under C and English ones (tests/mainwin's
// CMakeLists.txt sets each run's locale).
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <algorithm>
#include <string>

#include "platform/message_texts.h"
#include "platform/qt/qt_services.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/translation.h"

namespace mojikoro::platform {
namespace {

struct Box {
    QString title;
    QString text;
};

// What the box showed, read while it is open and then closed as the user's OK would.
Box ShowAndRead(const Message& message, std::string_view title = text::kProgramTitle) {
    Box seen;
    QTimer::singleShot(0, [&seen] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(window);
            if (box == nullptr || !box->isVisible()) continue;
            seen = {box->windowTitle(), box->text()};
            box->done(QMessageBox::Ok);
        }
    });
    qt::QtMessages messages;
    messages.ShowMessage(message, MessageIcon::Exclamation, title);
    return seen;
}

bool HasJapanese(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0x2FFF; });
}

// Arguments that look like format: they must come out as they are.
const std::vector<std::string> kArgs = {"a%2b.LST", "%1"};

TEST(JapaneseLocale, EveryMessageBoxShowsJapanese) {
    ASSERT_TRUE(qt::LocaleIsJapanese());
    ASSERT_TRUE(qt::InstallJapaneseTranslations());
    for (const text::NamedText& entry : text::kAllMessageTexts) {
        if (entry.english == text::kProgramTitle) continue;  // the name stays as it is
        const Box box = ShowAndRead({entry.english, kArgs});
        EXPECT_TRUE(HasJapanese(box.text)) << entry.name << ": " << box.text.toStdString();
        EXPECT_EQ(box.title, QStringLiteral("Mojikoro")) << entry.name;
        if (entry.english.find("%1") != std::string_view::npos) {
            EXPECT_TRUE(box.text.contains(QStringLiteral("a%2b.LST"))) << entry.name;
        }
    }
    EXPECT_TRUE(HasJapanese(ShowAndRead({text::kSettingsGuard}, text::kSettingsGuardTitle).title));
    // Only the format is translated; the arguments go in once, as they are.
    EXPECT_EQ(ShowAndRead({text::kWordListNotSaved, kArgs}).text.toStdString(),
              "単語リスト a%2b.LST を保存できませんでした: %1");
    // A reason is translated in turn and goes in as the mark after the arguments'.
    const Message refused{text::kSaveRefused, {}, {{text::kReadOnlyFile, {"/h/MOJIKORO.INI"}}}};
    EXPECT_EQ(ShowAndRead(refused).text.toStdString(),
              "/h/MOJIKORO.INI は読み取り専用なので、そのままにしました。"
              "変更は保存できるようになるまで保持します。");
    // An argument in Shift_JIS shows as its characters.
    EXPECT_EQ(ShowAndRead({text::kFileNotFound, {"/d/\x8E\xAB\x8F\x91.txt"}}).text.toStdString(),
              "ファイル /d/辞書.txt が見つかりません");
}

// Under the C and English locales nothing is translated: each box shows the English text
// exactly as it is written, arguments put in once.
TEST(EnglishLocale, MessageBoxesShowTheEnglishTexts) {
    ASSERT_FALSE(qt::LocaleIsJapanese());
    EXPECT_FALSE(qt::InstallJapaneseTranslations());
    for (const text::NamedText& entry : text::kAllMessageTexts) {
        const Message message{entry.english, kArgs};
        const Box box = ShowAndRead(message);
        EXPECT_EQ(box.text, qt::FromSjis(EnglishText(message))) << entry.name;
        EXPECT_EQ(box.title, QStringLiteral("Mojikoro")) << entry.name;
    }
    EXPECT_EQ(ShowAndRead({text::kWordListNotSaved, kArgs}).text.toStdString(),
              "Could not save word list a%2b.LST: %1");
    EXPECT_EQ(ShowAndRead({text::kSettingsGuard}, text::kSettingsGuardTitle).title.toStdString(),
              "IniFile Logic Error");
    const Message refused{text::kSaveRefused, {}, {{text::kReadOnlyFile, {"/h/MOJIKORO.INI"}}}};
    EXPECT_EQ(ShowAndRead(refused).text.toStdString(),
              "/h/MOJIKORO.INI is read-only, so it was left as it is; the changes are kept until "
              "the program can save them.");
}

}  // namespace
}  // namespace mojikoro::platform
