// SPDX-License-Identifier: GPL-3.0-or-later
// The clipboard's text targets as this program reads and offers them.

#include "platform/x11/selection_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mojikoro::platform::x11 {
namespace {

using namespace std::string_literals;

struct ChoiceCase {
    std::vector<std::string> offered;
    std::string chosen;  // empty: no text
    TargetBytes bytes;
};

TEST(SelectionRules, ChoosesTheOwnersOwnBytesThenUtf8ThenUntypedText) {
    const std::vector<ChoiceCase> cases = {
        // A Qt or GTK program's plain text.
        {{"TARGETS", "MULTIPLE", "TIMESTAMP", "STRING", "TEXT", "text/plain", "UTF8_STRING",
          "text/plain;charset=utf-8"},
         "UTF8_STRING",
         TargetBytes::Utf8OrBytes},
        // A Japanese charset beats UTF-8, in any spelling of its name.
        {{"UTF8_STRING", "text/plain;charset=EUC-JP"},
         "text/plain;charset=EUC-JP",
         TargetBytes::AsTheyAre},
        {{"UTF8_STRING", "text/plain; charset=\"iso-2022-jp\""},
         "text/plain; charset=\"iso-2022-jp\"",
         TargetBytes::AsTheyAre},
        {{"text/plain;charset=Shift_JIS"}, "text/plain;charset=Shift_JIS", TargetBytes::AsTheyAre},
        {{"STRING", "text/plain;charset=windows-31j"},
         "text/plain;charset=windows-31j",
         TargetBytes::AsTheyAre},
        // Other charsets are no text of ours; UTF-8 by MIME name; the untyped ones last.
        {{"text/plain;charset=ISO-8859-1", "text/plain;charset=UTF-8"},
         "text/plain;charset=UTF-8",
         TargetBytes::Utf8OrBytes},
        {{"TEXT", "STRING", "text/plain"}, "text/plain", TargetBytes::Utf8OrBytes},
        {{"TEXT", "STRING"}, "STRING", TargetBytes::Utf8OrBytes},
        {{"TEXT"}, "TEXT", TargetBytes::Utf8OrBytes},
        // A picture only.
        {{"TARGETS", "image/png", "text/plain;charset=GB2312"}, "", TargetBytes::Utf8OrBytes},
        {{}, "", TargetBytes::Utf8OrBytes},
    };
    for (const ChoiceCase& c : cases) {
        const std::optional<TextTarget> chosen = ChooseTextTarget(c.offered);
        ASSERT_EQ(chosen.has_value(), !c.chosen.empty()) << c.chosen;
        if (!chosen) continue;
        EXPECT_EQ(chosen->name, c.chosen);
        EXPECT_EQ(chosen->bytes, c.bytes) << c.chosen;
    }
}

struct BytesCase {
    std::string bytes;
    TargetBytes how;
    std::string sjis;
    bool unicode;  // the UTF-8 form goes along
};

TEST(SelectionRules, ValidUtf8IsTextAndAnythingElseStaysBytes) {
    const std::vector<BytesCase> cases = {
        {"\xe6\x97\xa5\xe6\x9c\xac", TargetBytes::Utf8OrBytes, "\x93\xfa\x96\x7b", true},  // 日本
        {"plain", TargetBytes::Utf8OrBytes, "plain", true},
        {"\x1b$B$3$s\x1b(B", TargetBytes::Utf8OrBytes, "\x1b$B$3$s\x1b(B", true},  // JIS is 7-bit
        // EUC and Shift_JIS bytes put under UTF8_STRING or STRING (xclip < mail.txt).
        {"\xa4\xa2\xa4\xa4", TargetBytes::Utf8OrBytes, "\xa4\xa2\xa4\xa4", false},
        {"\x93\xfa\x96\x7b", TargetBytes::Utf8OrBytes, "\x93\xfa\x96\x7b", false},
        // One bad byte at the end makes the whole text bytes.
        {"\xe6\x97\xa5\xa4", TargetBytes::Utf8OrBytes, "\xe6\x97\xa5\xa4", false},
        // A charset target's bytes are never read as UTF-8, even when they would pass.
        {"\xe6\x97\xa5", TargetBytes::AsTheyAre, "\xe6\x97\xa5", false},
    };
    for (const BytesCase& c : cases) {
        const ClipboardText text = TargetBytesToText(c.bytes, c.how);
        EXPECT_EQ(text.text, c.sjis) << c.bytes;
        EXPECT_EQ(text.unicode, c.unicode ? c.bytes : "") << c.bytes;
    }
}

std::string Data(const Offer& offer, const std::string& target) {
    const std::optional<Reply> reply = ReplyFor(offer, target);
    return reply ? std::string(reply->data) : "<refused>";
}

// The signature of a UTF-8 file is no character of the text; CP932 would make it "?".
TEST(SelectionRules, Utf8SignatureIsNoPartOfTheText) {
    const ClipboardText text =
        TargetBytesToText("\xef\xbb\xbf\xe6\x97\xa5\xe6\x9c\xac", TargetBytes::Utf8OrBytes);
    EXPECT_EQ(text.text, "\x93\xfa\x96\x7b");
    EXPECT_EQ(text.unicode, "\xe6\x97\xa5\xe6\x9c\xac");
    // Only at the start: inside the text it stays the character it is, carried.
    EXPECT_EQ(TargetBytesToText("a\xef\xbb\xbf", TargetBytes::Utf8OrBytes).text,
              "a\xff\xef\xbb\xbf");
}

// What CP932 cannot hold arrives carried in the window's text and leaves as itself: a copy
// of the window gives back the text that arrived, never "?".
TEST(SelectionRules, TextsBeyondCp932ComeBackAsThemselves) {
    const std::string texts[] = {
        "M\u00fcller\u69d8 caf\u00e9 \U0001f600",  // Müller様 café 😀
        "\u68ee\u9dd7\u5916",                      // 森鷗外
        "na\u00efve \u2460",                       // naïve ①
    };
    for (const std::string& utf8 : texts) {
        const ClipboardText text = TargetBytesToText(utf8, TargetBytes::Utf8OrBytes);
        EXPECT_EQ(text.text.find('?'), std::string::npos) << utf8;
        const auto offer = MakeOffer(text.text, ClipboardCharset::None);
        EXPECT_EQ(Data(*offer, "UTF8_STRING"), utf8);
    }
    // Latin-1 text is still offered as STRING.
    const auto offer = MakeOffer(TargetBytesToText("caf\u00e9", TargetBytes::Utf8OrBytes).text,
                                 ClipboardCharset::None);
    EXPECT_EQ(Data(*offer, "STRING"), "caf\xe9");
}

TEST(SelectionRules, SecretHint) {
    EXPECT_TRUE(MarksSecret("secret"));
    EXPECT_TRUE(MarksSecret("secret\n"));
    EXPECT_FALSE(MarksSecret("public"));
    EXPECT_FALSE(MarksSecret(""));
}

TEST(SelectionRules, AnEucCopyOffersItsTextAndItsBytes) {
    const std::string euc = "\xa4\xa2\xa4\xa4\r\r\nab";  // あい, a soft break, ab
    const auto offer = MakeOffer(euc, ClipboardCharset::EucJp);
    EXPECT_EQ(offer->sjis, euc);
    const std::vector<std::string> targets = OfferedTargets(*offer);
    EXPECT_NE(std::find(targets.begin(), targets.end(), "text/plain;charset=EUC-JP"),
              targets.end());
    EXPECT_EQ(std::find(targets.begin(), targets.end(), "text/plain;charset=ISO-2022-JP"),
              targets.end());
    // The bytes as they are under the charset, never as STRING, which is Latin-1 text ...
    EXPECT_EQ(Data(*offer, "text/plain;charset=EUC-JP"), euc);
    EXPECT_EQ(Data(*offer, "STRING"), "<refused>");
    EXPECT_EQ(std::find(targets.begin(), targets.end(), "STRING"), targets.end());
    // ... and the form it always had: the bytes read as the host code page (its line end as
    // LF); the program reads its own copy back as the same bytes.
    const std::string utf8 = Data(*offer, "UTF8_STRING");
    EXPECT_EQ(utf8, "\xef\xbd\xa4\xef\xbd\xa2\xef\xbd\xa4\xef\xbd\xa4\nab");
    EXPECT_EQ(OwnCopyText(*offer).text, euc);
    EXPECT_EQ(OwnCopyText(*offer).unicode, "");
    EXPECT_EQ(Data(*offer, "TEXT"), utf8);
    EXPECT_EQ(ReplyFor(*offer, "TEXT")->type, "UTF8_STRING");
    EXPECT_EQ(Data(*offer, "text/plain;charset=ISO-2022-JP"), "<refused>");
    EXPECT_EQ(Data(*offer, "image/png"), "<refused>");
}

TEST(SelectionRules, AJisCopyOffersItsBytesUnderItsCharset) {
    const std::string jis = "\x1b$B$3$s\x1b(B";
    const auto offer = MakeOffer(jis, ClipboardCharset::Iso2022Jp);
    EXPECT_EQ(Data(*offer, "text/plain;charset=ISO-2022-JP"), jis);
    EXPECT_EQ(Data(*offer, "text/plain;charset=iso-2022-jp"), jis);
    EXPECT_EQ(Data(*offer, "STRING"), jis);
    EXPECT_EQ(Data(*offer, "UTF8_STRING"), jis);
    EXPECT_EQ(Data(*offer, "text/plain;charset=EUC-JP"), "<refused>");
}

// Other programs get LF line ends in every text form; the charset target and the program's
// own reading back keep the window's CR LF and its wrap mark CR CR LF.
TEST(SelectionRules, TextFormsEndLinesWithLfAndTheBytesKeepTheirs) {
    struct Row {
        const char* name;
        std::string bytes;
        ClipboardCharset charset;
        std::string text;  // UTF8_STRING, text/plain and, here all Latin-1, STRING
    };
    const Row rows[] = {
        {"CR LF", "one\r\ntwo\r\n", ClipboardCharset::None, "one\ntwo\n"},
        {"wrap mark", "ab\r\r\ncd", ClipboardCharset::None, "ab\ncd"},
        {"LF and a lone CR stay", "a\nb\rc\r", ClipboardCharset::None, "a\nb\rc\r"},
        {"CR CR alone stays", "a\r\rb", ClipboardCharset::None, "a\r\rb"},
        {"JIS", "\x1b$B$3\x1b(B\r\r\nx\r\ny", ClipboardCharset::Iso2022Jp, "\x1b$B$3\x1b(B\nx\ny"},
    };
    for (const Row& r : rows) {
        const auto offer = MakeOffer(r.bytes, r.charset);
        for (const char* target : {"UTF8_STRING", "text/plain", "TEXT", "STRING"})
            EXPECT_EQ(Data(*offer, target), r.text) << r.name << " " << target;
        if (r.charset != ClipboardCharset::None) {
            EXPECT_EQ(Data(*offer, offer->charset), r.bytes) << r.name;
        }
        EXPECT_EQ(OwnCopyText(*offer).text, r.bytes) << r.name;
    }
    // A plain copy read back carries its exact Unicode, CR LF included.
    EXPECT_EQ(OwnCopyText(*MakeOffer("\x93\xfa\r\n", ClipboardCharset::None)).unicode,
              "\xe6\x97\xa5\r\n");
}

TEST(SelectionRules, APlainCopyGivesStringOnlyWhereLatin1HoldsIt) {
    const auto japanese = MakeOffer("\x93\xfa\x96\x7b", ClipboardCharset::None);
    EXPECT_EQ(Data(*japanese, "UTF8_STRING"), "\xe6\x97\xa5\xe6\x9c\xac");
    EXPECT_EQ(Data(*japanese, "text/plain;charset=utf-8"), "\xe6\x97\xa5\xe6\x9c\xac");
    // Refused rather than "??".
    EXPECT_EQ(Data(*japanese, "STRING"), "<refused>");
    const std::vector<std::string> targets = OfferedTargets(*japanese);
    EXPECT_EQ(std::find(targets.begin(), targets.end(), "STRING"), targets.end());
    const auto ascii = MakeOffer("plain text", ClipboardCharset::None);
    EXPECT_EQ(Data(*ascii, "STRING"), "plain text");
    const std::vector<std::string> asciiTargets = OfferedTargets(*ascii);
    EXPECT_NE(std::find(asciiTargets.begin(), asciiTargets.end(), "STRING"), asciiTargets.end());
}

}  // namespace
}  // namespace mojikoro::platform::x11
